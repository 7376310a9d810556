/*
 * Builds the navigation bottom bar in code, registers that builder as a nib under kNibName, and
 * drives the bar's look, its remaining distance and walking time, and its End button. The builder
 * creates the labels, icons and button, lays them out with visual-format constraints, hands them
 * to the bar's setters and then calls awakeFromNib, which needs those outlets. setupColors takes
 * every colour from the host's panel background, passing through the duration label.
 * updateTotalDistanceUntilTarget sums the navigation view's last route and passes the totals
 * through shownDistanceForTotal and minutesForWeightedDistance. It keeps lastCalculatedDistance_
 * between calls, so the shown distance changes only past a hysteresis.
 */
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationBottomView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform/ui/Button.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/NibRegistry.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationPanelLook.h"

namespace {

// Side of both icons in points, used for their frames and as the "icon" and "side" metrics of the
// constraints.
constexpr double kBarIconSide = 20.0;
constexpr double kBarFontSize = 15.0;

// The icons need this centring (multiplier 1, constant 0) because they are 20 points high in a
// 44-point bar rather than pinned to its top and bottom.
ui::LayoutConstraintPtr centredVerticallyInBar(const std::shared_ptr<ui::View>& view,
                                               const std::shared_ptr<ui::View>& bar) {
    return ui::LayoutConstraint::create(view, ui::LayoutAttribute::CenterY,
                                        ui::LayoutRelation::Equal, bar,
                                        ui::LayoutAttribute::CenterY, 1.0, 0.0);
}

// The frame is only a placeholder: constraints set the real size, which is why autoresizing-mask
// translation is turned off.
std::shared_ptr<ui::Label> makeBarLabel(gfx::TextAlignment alignment) {
    auto label = ui::Label::create(cg::Rect{0, 0, 60, 44});
    label->setFont(gfx::Font::systemFont(kBarFontSize));
    label->setTextAlignment(alignment);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

// The picture comes from the library's own bundle; aspect fit keeps it undistorted inside the
// square.
std::shared_ptr<ui::ImageView> makeBarIcon(const char* imageName) {
    auto icon = ui::ImageView::create(cg::Rect{0, 12, kBarIconSide, kBarIconSide});
    icon->setImage(QVLWendmoorAppearance::imageInWendmoorBundleWithName(imageName));
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    return icon;
}

// What the nib holds: the target's name at the left, then time and distance each behind
// its icon, and the end button at the right edge, all in a 44-point-high bar.
ui::NibRegistry::TopLevelObjects buildNavigationBottomViewNib() {
    auto bar = ui::View::make<QVLWendmoorNavigationBottomView>(cg::Rect{0, 0, 320, 44});
    bar->setBackgroundColor(cg::Color::white());
    auto target = makeBarLabel(gfx::TextAlignment::Left);
    auto durationIcon = makeBarIcon("navigation_duration");
    auto duration = makeBarLabel(gfx::TextAlignment::Left);
    auto distanceIcon = makeBarIcon("navigation_distance");
    auto distance = makeBarLabel(gfx::TextAlignment::Left);
    auto end = ui::Button::create(cg::Rect{0, 0, 44, 44}, ui::ButtonType::System);
    end->setTitle("End", ui::ControlState::Normal);
    end->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Every view must be a subview of the bar before any constraint names it, so the subviews are
    // added first.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             target, durationIcon, duration, distanceIcon, distance, end}) {
        bar->addSubview(view);
    }
    const ui::LayoutConstraint::Views views{
        {"targetLabel", target},        {"durationIcon", durationIcon}, {"durationLabel", duration},
        {"distanceIcon", distanceIcon}, {"distanceLabel", distance},    {"endButton", end}};
    const ui::LayoutConstraint::Metrics metrics{{"icon", kBarIconSide}};
    // The fixed widths and gaps add up to 242 points, so at the nib's 320-point width the target
    // label gets the remaining 78.
    bar->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "H:|-10-[targetLabel]-8-[durationIcon(==icon)]-4-[durationLabel(==58)]-6-"
        "[distanceIcon(==icon)]-4-[distanceLabel(==58)]-6-[endButton(==44)]-4-|",
        metrics, views));
    // Labels and button fill the bar's full height; the icons get their own size and centring
    // below.
    for (const char* name : {"targetLabel", "durationLabel", "distanceLabel", "endButton"}) {
        bar->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
            std::string("V:|[") + name + "]|", metrics, views));
    }
    for (const auto& icon : {durationIcon, distanceIcon}) {
        bar->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
            "V:[icon(==side)]", {{"side", kBarIconSide}}, {{"icon", icon}}));
        bar->addConstraint(centredVerticallyInBar(icon, bar));
    }
    end->addTarget(bar, &QVLWendmoorNavigationBottomView::endNavigationButtonClicked,
                   ui::ControlEvents::TouchUpInside);
    bar->setTargetLabel(target);
    bar->setEndNavigationButton(end);
    bar->setDurationLabel(duration);
    bar->setDurationIcon(durationIcon);
    bar->setDistanceLabel(distance);
    bar->setDistanceIcon(distanceIcon);
    // Called here by the builder itself, after the setters, because awakeFromNib reads the target
    // label.
    bar->awakeFromNib();
    return {bar};
}

// A namespace-scope object, so the builder is registered during static initialisation, before any
// load by kNibName.
const ui::NibRegistrar navigationBottomViewNibRegistrar{QVLWendmoorNavigationBottomView::kNibName,
                                                        buildNavigationBottomViewNib};

}  // namespace

// Long target names shrink to fit the label's width, and the label starts empty until a target is
// set.
void QVLWendmoorNavigationBottomView::awakeFromNib() {
    if (const auto label = targetLabel()) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setText("");
    }
}

// --- Look ------------------------------------------------------------------------------------

void QVLWendmoorNavigationBottomView::setupColors() {
    // Without a map view the host is null, and the panel look is asked for its colour with no
    // host.
    const auto nav = mapView();
    const auto host = nav ? nav->parentView() : nullptr;
    const auto background = QVLWendmoorNavigationPanelLook::backgroundColor(host.get());
    setBackgroundColor(background);
    const auto duration = durationLabel();
    if (duration) {
        duration->setTextColor(QVLWendmoorNavigationPanelLook::textColor(background));
    }
    // Everything else takes the duration label's colour (black without that label, as a
    // missing label's colour reads).
    const cg::Color colour = duration ? duration->textColor() : cg::Color::black();
    for (const auto& icon : {durationIcon(), distanceIcon()}) {
        if (icon) {
            // The icons are monochrome shapes, so colouring them again keeps one colour.
            icon->setImage(QVLWendmoorAppearance::colouriseMonochromeImage(icon->image(), colour));
        }
    }
    for (const auto& label : {distanceLabel(), targetLabel()}) {
        if (label) {
            label->setTextColor(colour);
        }
    }
    if (const auto end = endNavigationButton()) {
        end->setTintColor(colour);
    }
    // Each recolouring also reapplies the shadow.
    setupShadow();
}

void QVLWendmoorNavigationBottomView::setupShadow() {
    const auto nav = mapView();
    const auto host = nav ? nav->parentView() : nullptr;
    QVLWendmoorNavigationPanelLook::applyShadow(*this, host.get(), -2.0);
}

// --- Distance and time -----------------------------------------------------------------------

double QVLWendmoorNavigationBottomView::shownDistanceForTotal(double total, double last) {
    // A new total is shown only when it is finite and differs from the last shown value by more
    // than kDistanceHysteresis. Otherwise the last value is rounded again, so small jitter does
    // not change the label. A NaN or negative result becomes 0.
    const auto roundedToStep = [](double metres) {
        return std::round(metres / kDistanceStep) * kDistanceStep;
    };
    double shown = (std::isfinite(total) && std::abs(total - last) > kDistanceHysteresis)
                       ? roundedToStep(total)
                       : roundedToStep(last);
    if (std::isnan(shown) || shown < 0.0) {
        shown = 0.0;
    }
    return shown;
}

// NaN or negative input counts as 0 metres, which gives 0 minutes.
std::optional<std::int64_t> QVLWendmoorNavigationBottomView::minutesForWeightedDistance(
    double weighted) {
    if (std::isnan(weighted) || weighted < 0.0) {
        weighted = 0.0;
    }
    const auto seconds = static_cast<float>(weighted / static_cast<double>(kWalkingSpeed));
    // Rounding up counts any part of a minute: 61 seconds give 2 minutes and 60 seconds give 1.
    const double minutes = std::ceil(static_cast<double>(seconds) / 60.0);
    // Beyond this no walk is meant; it also keeps the conversion below defined.
    constexpr double kLargestMinutes = 1.0e15;
    // An infinite or huge value gives no minutes, and the caller then leaves the duration label's
    // old text in place.
    if (!std::isfinite(minutes) || minutes > kLargestMinutes) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(minutes);
}

void QVLWendmoorNavigationBottomView::updateTotalDistanceUntilTarget() {
    const auto nav = mapView();
    if (!nav) {
        return;
    }
    const auto route = nav->lastCalculatedNavigationRoute();
    // A missing or empty route leaves both labels and lastCalculatedDistance_ unchanged.
    if (!route || route->empty()) {
        return;
    }
    double total = 0.0;
    double weighted = 0.0;
    for (const auto& step : *route) {
        // Null steps are skipped, so they add nothing to either sum.
        if (!step) {
            continue;
        }
        const double metres = step->realDistanceToNextStepLocation();
        total += metres;
        // Each step's metres are scaled by its time multiplier, so steps with a multiplier above 1
        // add more walking time than distance.
        weighted += metres * step->timeDelayMultiplicator();
    }
    // lastCalculatedDistance_ is both the reference and the result, which carries the hysteresis
    // across calls.
    lastCalculatedDistance_ = shownDistanceForTotal(total, lastCalculatedDistance_);
    const auto host = nav->parentView();
    // Metric units are used when there is no host.
    const bool metric = !host || host->useMetricDistanceUnits();
    if (const auto label = distanceLabel()) {
        label->setText(nav->distanceStringForMeters(lastCalculatedDistance_, metric));
    }
    const auto minutes = minutesForWeightedDistance(weighted);
    const auto durationText = durationLabel();
    if (minutes && durationText) {
        char number[32];
        // 32 bytes hold any 64-bit decimal number with its sign and terminator.
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(*minutes));
        durationText->setText(std::string(number) + " " +
                              nav->translateTurnByTurnString("routing_minutes_short"));
    }
}

// Does nothing once the map view is gone.
void QVLWendmoorNavigationBottomView::endNavigationButtonClicked() {
    if (const auto nav = mapView()) {
        nav->endNavigationMode();
    }
}
