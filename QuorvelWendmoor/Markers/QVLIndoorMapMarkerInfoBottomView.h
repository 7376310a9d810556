#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/cg/Color.h"
#include "Platform/ui/Button.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/View.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomViewType.h"

class QVLIndoorMapMarkersView;

// The largest edge, in pixels, of the venue icon the sheet asks the outside platform for.
extern std::int64_t kQVLWendmoorVenueIconDimensions;  // 100

// The built-in venue info sheet at the bottom of the map: the venue's icon, name and
// categories, the walking distance from the user's last position and a button that starts
// navigation to the venue. The marker layer creates it from the nib "MarkerInfoBottomView"
// (built in code: the sheet with its five outlets as subviews, the button wired to
// navigationButtonToggled), installs it hidden and slides it in and out; the host fills it
// with a venue through the marker layer's markerInfoBottomView().
//
// Answers that the outside platform delivers (icon, route distance) reach the views on the
// main thread, and only while the sheet still shows the venue they were asked for.
class QVLIndoorMapMarkerInfoBottomView : public ui::View,
                                         public QVLIndoorMapMarkerInfoBottomViewType {
  public:
    static constexpr char kNibName[] = "MarkerInfoBottomView";
    // The height the marker layer installs the sheet with.
    static constexpr double kDefaultHeight = 64.0;
    // Which picture the icon shows (iconType): below 2 the first category logo (else the
    // venue logo), 2 and 3 the venue logo, 4 and above the venue picture.
    static constexpr std::int64_t kIconTypeCategoryLogo = 0;

    // After the nib filled the outlets: distance and start button hidden, the button round
    // with a light grey border and the bundle's "routing" picture as a template.
    virtual void awakeFromNib();

    // --- the venue shown
    TWGenericModelSQLitePtr venueModel() const override { return venueModel_; }
    // Fills name, categories and icon. Without the outside platform the venue is only
    // stored.
    void setVenueModel(const TWGenericModelSQLitePtr& venue) override;
    TWGenericModelSQLitePtr venueLocationModel() const override { return venueLocationModel_; }
    // Stores the location, then refreshes the distance.
    void setVenueLocationModel(const TWGenericModelSQLitePtr& venueLocation) override;

    std::int64_t iconType() const { return iconType_; }
    void setIconType(std::int64_t type) { iconType_ = type; }
    // Draw a monochrome icon in the text colour.
    bool tintImage() const { return tintImage_; }
    void setTintImage(bool tint) { tintImage_ = tint; }
    // Draw any icon in the text colour.
    bool forceTintImage() const { return forceTintImage_; }
    void setForceTintImage(bool tint) { forceTintImage_ = tint; }

    // --- outlets (held by the view tree; the nib fills them)
    std::shared_ptr<ui::ImageView> venueIconView() const { return venueIconView_.lock(); }
    void setVenueIconView(const std::shared_ptr<ui::ImageView>& view) { venueIconView_ = view; }
    std::shared_ptr<ui::Label> venueNameLabel() const { return venueNameLabel_.lock(); }
    void setVenueNameLabel(const std::shared_ptr<ui::Label>& label) { venueNameLabel_ = label; }
    std::shared_ptr<ui::Label> venueCategoriesLabel() const { return venueCategoriesLabel_.lock(); }
    void setVenueCategoriesLabel(const std::shared_ptr<ui::Label>& label) {
        venueCategoriesLabel_ = label;
    }
    std::shared_ptr<ui::Button> startNavigationButton() const {
        return startNavigationButton_.lock();
    }
    void setStartNavigationButton(const std::shared_ptr<ui::Button>& button) {
        startNavigationButton_ = button;
    }
    std::shared_ptr<ui::Label> distanceLabel() const { return distanceLabel_.lock(); }
    void setDistanceLabel(const std::shared_ptr<ui::Label>& label) { distanceLabel_ = label; }

    // The internal map view; the marker layer sets it when it installs the sheet.
    std::shared_ptr<QVLIndoorMapMarkersView> mapView() const { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<QVLIndoorMapMarkersView>& view) { mapView_ = view; }

    // --- actions and refreshes
    // The start button: navigation display state, navigation to the venue location, the
    // host hears of it, and the sheet slides out.
    void navigationButtonToggled(ui::Control& sender);
    bool respondsToWillToggleMarkerInfoBottomView() const override { return true; }
    // Before every show or hide: the colours are read again.
    void willToggleMarkerInfoBottomView(bool show) override;
    bool respondsToUpdateDistanceToTargetIfPossible() const override { return true; }
    // Asks the outside platform for the walking route from its last position to the venue
    // location and shows its length. Without navigation points, a position on a level or
    // a venue location the start button is hidden (the distance keeps its text).
    void updateDistanceToTargetIfPossible() override;
    void setupColors();
    void setupShadow();
    // Runs after every distance update; for subclasses that react to the label.
    virtual void changedDistanceLabelHiddenState() {}

    // A single tap outside the visible start button tells the map view that the sheet was
    // tapped.
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    // The sheet's own bounds and the start button's frame.
    bool pointInside(cg::Point point, const ui::Event* event) const override;

    // The text for a route length in metres: rounded to whole metres and formatted by the
    // map view in the host's units; none for a length that is not a finite number or does
    // not fit a whole number.
    static std::optional<double> roundedRouteLength(double metres);

  private:
    void showIcon(const gfx::ImagePtr& image);
    void requestIcon(const TWGenericModelSQLite& venue);
    void showRouteLength(double metres);
    void hideStartNavigationButton();
    bool hostShowsShadows() const;
    std::shared_ptr<QVLIndoorMapMarkerInfoBottomView> sharedSheet();

    TWGenericModelSQLitePtr venueModel_;
    TWGenericModelSQLitePtr venueLocationModel_;
    std::int64_t iconType_ = kIconTypeCategoryLogo;
    bool tintImage_ = false;
    bool forceTintImage_ = false;
    std::weak_ptr<ui::ImageView> venueIconView_;
    std::weak_ptr<ui::Label> venueNameLabel_;
    std::weak_ptr<ui::Label> venueCategoriesLabel_;
    std::weak_ptr<ui::Button> startNavigationButton_;
    std::weak_ptr<ui::Label> distanceLabel_;
    std::weak_ptr<QVLIndoorMapMarkersView> mapView_;
};
