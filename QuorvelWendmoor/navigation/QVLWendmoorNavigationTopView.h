#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/gfx/Image.h"
#include "Platform/ui/View.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTurnByTurnDirectionsModel.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVLIndoorMapNavigationView;

// The turn-by-turn banner: one direction of the running navigation as an icon and a
// short text (a turn with the distance to it, a level change with the level's name, the
// arrival). The navigation view loads two of them from the nib "NavigationTopView":
// index 0 shows the current direction, index 1 the one after it. After each route result
// the navigation view asks each banner to refresh and shows it only when it answers yes.
//
// Direction codes: 0 none, 1 straight ahead, 2 turn left, 3 turn right, 4 U-turn, 5 bear
// left, 6 bear right, 7 level up, 8 level down, 9 destination; others are not shown.
// Texts come through the navigation view's translateTurnByTurnString, so the host's own
// texts win over the library's strings table. Main thread only.
class QVLWendmoorNavigationTopView : public ui::View {
  public:
    static constexpr char kNibName[] = "NavigationTopView";
    // The placeholder of the format texts that the bearing word replaces.
    static constexpr char kDirectionPlaceholder[] = "%direction%";

    // After the nib has connected the outlets: the label shrinks its font to fit.
    virtual void awakeFromNib();

    // Outlets (the nib's subviews; null when a nib lacks them).
    std::shared_ptr<ui::ImageView> directionsIcon() const { return directionsIcon_.lock(); }
    void setDirectionsIcon(const std::shared_ptr<ui::ImageView>& icon) { directionsIcon_ = icon; }
    std::shared_ptr<ui::Label> directionsLabel() const { return directionsLabel_.lock(); }
    void setDirectionsLabel(const std::shared_ptr<ui::Label>& label) { directionsLabel_ = label; }

    // 0: the current direction; n: the n-th entry of the task's direction set.
    std::int64_t turnByTurnIndex() const { return turnByTurnIndex_; }
    void setTurnByTurnIndex(std::int64_t index) { turnByTurnIndex_ = index; }

    // The navigation view that owns the banner; host settings are read through it.
    std::shared_ptr<QVLIndoorMapNavigationView> mapView() const { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<QVLIndoorMapNavigationView>& view) { mapView_ = view; }

    // Background, text colour and icon tint from the appearance globals, then the shadow.
    void setupColors();
    // The drop shadow, only while the host asks for shadows.
    void setupShadow();
    // The quieter look of a later direction (index 1 or more): lighter background and
    // icon, text in the icon's colour, a font 3 points smaller.
    void prepareView();

    // Refreshes icon and text from the last route result; answers whether the banner has
    // something to show.
    bool updateNextTurnByTurnDirection();

    // The icon of the model's code as a template image (the icon shown now for codes
    // without icon); null when there is none.
    gfx::ImagePtr bearingIconForDirection(
        const TWSDKNavigationTurnByTurnDirectionsModelPtr& direction) const;
    // The translated bearing word of a code.
    std::string bearingStringForDirection(std::int64_t direction) const;
    // The format with the bearing word in place of the placeholder, a second line with
    // the distance when it is above 0, and an upper-case first character.
    std::string prepareTurnByTurnStringWithFormat(const std::string& format,
                                                  const std::string& bearingString,
                                                  std::int64_t distance) const;

    // Whole metres of a distance for the text: truncated toward zero; a distance that is
    // not finite, or too large to be a walking distance, gives 0 (no distance line).
    static std::int64_t wholeMetresForDistance(double metres);
    static constexpr double kLargestShownDistance = 1.0e9;

  private:
    std::string translate(const std::string& key) const;
    // The level's name from the outside model store, else "<n> level", translated.
    std::string levelNameForLevelNumber(std::int64_t level) const;
    // The model this banner shows, or null (with the rules on the direction set).
    TWSDKNavigationTurnByTurnDirectionsModelPtr directionToShow() const;

    std::weak_ptr<ui::ImageView> directionsIcon_;
    std::weak_ptr<ui::Label> directionsLabel_;
    std::int64_t turnByTurnIndex_ = 0;
    std::weak_ptr<QVLIndoorMapNavigationView> mapView_;
};
