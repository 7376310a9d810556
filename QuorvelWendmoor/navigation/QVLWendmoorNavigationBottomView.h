#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVLIndoorMapNavigationView;

// The summary bar across the bottom of the map during navigation: the target's name, the
// remaining distance and time of the route, and a button that ends navigation. The
// navigation view loads it from the nib "NavigationBottomView", slides it in and out, and
// after every route result asks it to recompute distance and time. Main thread only.
class QVLWendmoorNavigationBottomView : public ui::View {
  public:
    static constexpr char kNibName[] = "NavigationBottomView";
    // Walking speed of the time estimate, metres per second (kept in single precision).
    static constexpr float kWalkingSpeed = 1.7f;
    // The shown distance moves in steps of this many metres, and only when the route
    // length differs from it by more than kDistanceHysteresis.
    static constexpr double kDistanceStep = 10.0;
    static constexpr double kDistanceHysteresis = 5.0;

    // After the nib has connected the outlets: the target label shrinks its font to fit
    // and starts empty.
    virtual void awakeFromNib();

    // Outlets (the nib's subviews; null when a nib lacks them).
    std::shared_ptr<ui::Label> targetLabel() const { return targetLabel_.lock(); }
    void setTargetLabel(const std::shared_ptr<ui::Label>& v) { targetLabel_ = v; }
    std::shared_ptr<ui::Button> endNavigationButton() const { return endNavigationButton_.lock(); }
    void setEndNavigationButton(const std::shared_ptr<ui::Button>& v) { endNavigationButton_ = v; }
    std::shared_ptr<ui::Label> durationLabel() const { return durationLabel_.lock(); }
    void setDurationLabel(const std::shared_ptr<ui::Label>& v) { durationLabel_ = v; }
    std::shared_ptr<ui::ImageView> durationIcon() const { return durationIcon_.lock(); }
    void setDurationIcon(const std::shared_ptr<ui::ImageView>& v) { durationIcon_ = v; }
    std::shared_ptr<ui::Label> distanceLabel() const { return distanceLabel_.lock(); }
    void setDistanceLabel(const std::shared_ptr<ui::Label>& v) { distanceLabel_ = v; }
    std::shared_ptr<ui::ImageView> distanceIcon() const { return distanceIcon_.lock(); }
    void setDistanceIcon(const std::shared_ptr<ui::ImageView>& v) { distanceIcon_ = v; }

    // The navigation view that owns the bar; host settings are read through it.
    std::shared_ptr<QVLIndoorMapNavigationView> mapView() const { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<QVLIndoorMapNavigationView>& view) { mapView_ = view; }

    // The distance shown last, metres, a multiple of 10 and never below 0. Kept across
    // route results and navigations.
    double lastCalculatedDistance() const { return lastCalculatedDistance_; }
    void setLastCalculatedDistance(double metres) { lastCalculatedDistance_ = metres; }

    // Background, texts, icons and button in the appearance colours, then the shadow.
    void setupColors();
    // The drop shadow (falling upward onto the map), only while the host asks for shadows.
    void setupShadow();
    // Recomputes remaining distance and time from the navigation view's last route; an
    // absent or empty route changes nothing.
    void updateTotalDistanceUntilTarget();
    // Ends navigation (the button's action); nothing once the navigation view is gone.
    void endNavigationButtonClicked();

    // The distance to show for a route of `total` metres when `last` is shown: the total
    // rounded to 10 m once it differs from `last` by more than 5 m, else `last` rounded;
    // never below 0. A total that is not a finite number keeps `last`.
    static double shownDistanceForTotal(double total, double last);
    // Whole minutes for a time-weighted distance at walking speed, rounded up; a weighted
    // distance that is not a number or below 0 counts as 0. No value when the minutes are
    // not a finite number that an integer holds.
    static std::optional<std::int64_t> minutesForWeightedDistance(double weighted);

  private:
    std::weak_ptr<ui::Label> targetLabel_;
    std::weak_ptr<ui::Button> endNavigationButton_;
    std::weak_ptr<ui::Label> durationLabel_;
    std::weak_ptr<ui::ImageView> durationIcon_;
    std::weak_ptr<ui::Label> distanceLabel_;
    std::weak_ptr<ui::ImageView> distanceIcon_;
    std::weak_ptr<QVLIndoorMapNavigationView> mapView_;
    double lastCalculatedDistance_ = 0.0;
};
