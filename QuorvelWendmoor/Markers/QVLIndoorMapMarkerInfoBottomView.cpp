/*
 * Builds and runs the venue info sheet. A nib builder registered under the sheet's nib name
 * creates the sheet and its subviews, lays them out with constraints, fills the weak outlets and
 * wires the start button. setVenueModel fills the name and categories and requests an icon.
 * setVenueLocationModel triggers a route request, and the summed length of its steps becomes the
 * distance text. Both asynchronous answers hold weak pointers to the sheet and to the model they
 * were asked for. They hop to the main thread before touching views and are dropped if the sheet
 * is gone or now shows another model. Colours are reread before every show or hide, and taps
 * outside the visible start button are reported to the map view.
 */
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomView.h"

#include <cmath>
#include <string>
#include <vector>

#include "Platform/ui/Event.h"
#include "Platform/ui/Layer.h"
#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/NibRegistry.h"
#include "Platform/ui/Touch.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerTarnwickVenueWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkersDelegate.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkersView.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTarnwickVenueModelMarker.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorGeometry.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"

// Passed with every icon request as the requested image size.
std::int64_t kQVLWendmoorVenueIconDimensions = 100;

namespace {

// Used both as the button's constraint size and, halved, as its corner radius, which makes the
// 40-point button a circle.
constexpr double kStartButtonSide = 40.0;

// What the nib holds: the sheet with icon, name, categories, distance and start button as
// subviews, placed by constraints, the outlets filled and the button wired.
ui::NibRegistry::TopLevelObjects buildMarkerInfoBottomViewNib() {
    // Only the sheet gets a frame; the constraints below place every subview inside it.
    auto sheet = ui::View::make<QVLIndoorMapMarkerInfoBottomView>(
        cg::Rect{0, 0, 320, QVLIndoorMapMarkerInfoBottomView::kDefaultHeight});
    auto icon = ui::ImageView::create(cg::Rect{});
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    auto name = ui::Label::create();
    name->setFont(gfx::Font::boldSystemFont(17.0));
    name->setAdjustsFontSizeToFitWidth(true);
    name->setMinimumScaleFactor(0.5);
    auto categories = ui::Label::create();
    categories->setFont(gfx::Font::systemFont(13.0));
    categories->setAdjustsFontSizeToFitWidth(true);
    categories->setMinimumScaleFactor(0.5);
    auto distance = ui::Label::create();
    distance->setFont(gfx::Font::systemFont(15.0));
    distance->setTextAlignment(gfx::TextAlignment::Right);
    auto button = ui::Button::create(ui::ButtonType::System);

    const ui::LayoutConstraint::Views views{{"icon", icon},
                                            {"name", name},
                                            {"categories", categories},
                                            {"distance", distance},
                                            {"button", button}};
    // Autoresizing translation is turned off so that only the visual-format constraints position
    // the views. Each view is added before activation, because constraints need the shared
    // superview.
    for (const auto& [key, view] : views) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        sheet->addSubview(view);
    }
    const ui::LayoutConstraint::Metrics metrics{{"side", kStartButtonSide}};
    // Horizontally the fixed parts take 12+48+12+8+80+8+40+12 = 220 points, so at width 320 the
    // name gets 100. Vertically the name spans 8–34 and the categories 36–56. The distance fills 8
    // to the bottom minus 8, and the 40-point button sits at 12–52 in the 64-point sheet.
    for (const char* format : {
             "H:|-12-[icon(48)]-12-[name]-8-[distance(80)]-8-[button(side)]-12-|",
             "H:[icon]-12-[categories]-8-[distance]",
             "V:|-8-[icon(48)]",
             "V:|-8-[name(26)]-2-[categories(20)]",
             "V:|-8-[distance]-8-|",
             "V:|-12-[button(side)]",
         }) {
        ui::LayoutConstraint::activateConstraints(
            ui::LayoutConstraint::constraintsWithVisualFormat(format, metrics, views));
    }

    sheet->setVenueIconView(icon);
    sheet->setVenueNameLabel(name);
    sheet->setVenueCategoriesLabel(categories);
    sheet->setDistanceLabel(distance);
    sheet->setStartNavigationButton(button);
    // Fires on TouchUpInside, so a touch released outside the button does not start navigation.
    button->addTarget(sheet, &QVLIndoorMapMarkerInfoBottomView::navigationButtonToggled,
                      ui::ControlEvents::TouchUpInside);
    // Called last because awakeFromNib reads the outlets set just above.
    sheet->awakeFromNib();
    return {sheet};
}

const ui::NibRegistrar markerInfoBottomViewNibRegistrar{QVLIndoorMapMarkerInfoBottomView::kNibName,
                                                        buildMarkerInfoBottomViewNib};

bool isNoColour(const std::optional<std::string>& hex) {
    // True only for a present hex equal to the appearance's "none" marker; an absent value is not
    // "none".
    return hex && *hex == kQVLWendmoorAppearanceColorNone;
}

// "A", "A, B", "A, B, ..." for one, two, three or more categories; empty for none.
std::string categoriesLine(const std::vector<TWGenericModelSQLitePtr>& categories) {
    // A null category contributes an empty name, so [null, B] gives ", B".
    const auto nameOf = [](const TWGenericModelSQLitePtr& category) {
        return category ? category->venueCategoryName() : std::string();
    };
    if (categories.empty()) {
        return {};
    }
    std::string line = nameOf(categories[0]);
    if (categories.size() >= 2) {
        line += ", " + nameOf(categories[1]);
    }
    // Only the first two names are shown; for example, four categories give "A, B, ...".
    if (categories.size() >= 3) {
        line += ", ...";
    }
    return line;
}

}  // namespace

std::shared_ptr<QVLIndoorMapMarkerInfoBottomView> QVLIndoorMapMarkerInfoBottomView::sharedSheet() {
    // shared_from_this requires the sheet to be owned by a shared_ptr, as View::make in the nib
    // builder provides. The callbacks below take weak pointers from it.
    return std::static_pointer_cast<QVLIndoorMapMarkerInfoBottomView>(shared_from_this());
}

void QVLIndoorMapMarkerInfoBottomView::awakeFromNib() {
    // The distance and the button stay hidden until a position and a route answer make them
    // useful.
    if (const auto label = distanceLabel()) {
        label->setHidden(true);
    }
    const auto button = startNavigationButton();
    if (!button) {
        return;
    }
    button->setHidden(true);
    button->layer()->setCornerRadius(kStartButtonSide / 2.0);
    button->layer()->setBorderColor(cg::Color::grey(0.83));
    button->layer()->setBorderWidth(1.0);
    const auto routing = QVLWendmoorAppearance::imageInWendmoorBundleWithName("routing");
    // Template rendering lets setupColors tint the picture with the accent colour.
    button->setImage(
        routing ? routing->withRenderingMode(gfx::RenderingMode::AlwaysTemplate) : nullptr,
        ui::ControlState::Normal);
}

// --- the venue

void QVLIndoorMapMarkerInfoBottomView::setVenueModel(const TWGenericModelSQLitePtr& venue) {
    // Stored before the platform check, so the model is kept even when nothing is displayed. The
    // icon callback also compares against this stored pointer.
    venueModel_ = venue;
    if (!QVLIndoorMapTarnwickVenueModelMarker::tarnwickPlatformIsPresent()) {
        return;
    }
    if (const auto label = venueNameLabel()) {
        label->setText(venue ? venue->venueName() : std::string());
    }
    if (const auto icon = venueIconView()) {
        // Cleared first so the previous venue's icon does not linger while loading, or when no
        // picture can be had.
        icon->setImage(nullptr);
    }
    if (venue) {
        requestIcon(*venue);
    }
    if (const auto label = venueCategoriesLabel()) {
        label->setText(venue ? categoriesLine(venue->venueCategories()) : std::string());
    }
}

void QVLIndoorMapMarkerInfoBottomView::requestIcon(const TWGenericModelSQLite& venue) {
    const auto controller = TarnwickSDKController::sharedInstance();
    const std::string path =
        QVLIndoorMapMarkerTarnwickVenueWrapper::venueImagePathForIconType(venue, iconType_);
    if (!controller || path.empty()) {
        return;  // no picture to have: the icon stays empty
    }
    // Weak captures keep a pending request from holding the sheet or the venue alive.
    const std::weak_ptr<QVLIndoorMapMarkerInfoBottomView> weakSelf = sharedSheet();
    const std::weak_ptr<TWGenericModelSQLite> requestedFor = venueModel_;
    controller->requestImageAtRelativeServerRestPath(
        path, kQVLWendmoorVenueIconDimensions, [weakSelf, requestedFor](gfx::ImagePtr image) {
            // A missing image is ignored silently, and the icon stays cleared.
            if (!image) {
                return;
            }
            QVLIndoorMapTarnwickVenueModelMarker::performOnMainThread(
                [weakSelf, requestedFor, image] {
                    const auto self = weakSelf.lock();
                    // A picture of a venue the sheet no longer shows would label another
                    // venue: it is dropped.
                    if (self && self->venueModel_ && self->venueModel_ == requestedFor.lock()) {
                        self->showIcon(image);
                    }
                });
        });
}

void QVLIndoorMapMarkerInfoBottomView::showIcon(const gfx::ImagePtr& image) {
    const auto icon = venueIconView();
    if (!icon) {
        return;
    }
    // forceTintImage tints any icon; tintImage alone tints only monochrome ones.
    const bool tinted =
        forceTintImage_ || (tintImage_ && QVLWendmoorAppearance::iconIsMonochrome(image));
    icon->setImage(tinted ? image->withRenderingMode(gfx::RenderingMode::AlwaysTemplate) : image);
}

void QVLIndoorMapMarkerInfoBottomView::setVenueLocationModel(
    const TWGenericModelSQLitePtr& venueLocation) {
    venueLocationModel_ = venueLocation;
    updateDistanceToTargetIfPossible();
}

// --- the distance

void QVLIndoorMapMarkerInfoBottomView::hideStartNavigationButton() {
    if (const auto button = startNavigationButton()) {
        button->setHidden(true);
    }
}

void QVLIndoorMapMarkerInfoBottomView::updateDistanceToTargetIfPossible() {
    const auto controller = TarnwickSDKController::sharedInstance();
    const auto modelClass = TWGenericModelSQLite::publishedClass();
    if (!controller || !modelClass) {
        return;
    }
    if (TWSDKModelStore::modelsForType(modelClass->modelTypeNavigationPoint(), nullptr,
                                       kTWSDKModelStoreUseCurrentRootScopeId)
            .empty()) {
        // With no navigation points in the current root scope there is nothing to route on. The
        // button is hidden, and the label and the hook are left untouched.
        hideStartNavigationButton();
        return;
    }
    const auto position = controller->lastCalculatedIndoorLocation();
    // An altitude that is no level number (NaN, beyond 64 bits) is no position to route from.
    const auto startLevel =
        position ? QVLWendmoorGeometry::levelNumberForAltitude(position->altitude()) : std::nullopt;
    const auto target = venueLocationModel_;
    if (!startLevel || !target) {
        hideStartNavigationButton();
        // The hook runs even though the label itself was not changed here.
        changedDistanceLabelHiddenState();
        return;
    }
    const std::weak_ptr<QVLIndoorMapMarkerInfoBottomView> weakSelf = sharedSheet();
    const std::weak_ptr<TWGenericModelSQLite> requestedFor = target;
    // The button appears as soon as a route can be asked for, before the answer arrives.
    if (const auto button = startNavigationButton()) {
        button->setHidden(false);
    }
    controller->calculateNavigationRouteStepsFromStartLevel(
        *startLevel, position->coordinate(), target->venueLocationLevelNumber(),
        TWGenericModelSQLite::coordinateFromDictionary(target->venueLocationCenter()),
        [weakSelf, requestedFor](const std::vector<TWSDKNavigationRouteStepPtr>& steps) {
            // Null steps are skipped, and an empty route sums to 0 metres, which is still shown.
            double metres = 0.0;
            for (const auto& step : steps) {
                if (step) {
                    metres += step->realDistanceToNextStepLocation();
                }
            }
            QVLIndoorMapTarnwickVenueModelMarker::performOnMainThread(
                [weakSelf, requestedFor, metres] {
                    const auto self = weakSelf.lock();
                    // An answer for a venue location the sheet no longer shows is dropped;
                    // the label keeps its text.
                    if (self && self->venueLocationModel_ &&
                        self->venueLocationModel_ == requestedFor.lock()) {
                        self->showRouteLength(metres);
                    }
                });
        });
}

// For example, steps of 12.0 and 30.5 sum to 42.5, which std::round takes away from zero to 43.
std::optional<double> QVLIndoorMapMarkerInfoBottomView::roundedRouteLength(double metres) {
    // 2^53: beyond it doubles are whole numbers anyway, and a route that long is no route.
    constexpr double kLongestRoute = 9007199254740992.0;
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // rejected along with infinities. Negative finite values pass.
    if (!(std::fabs(metres) < kLongestRoute)) {
        return std::nullopt;  // not a number, infinite or absurdly long
    }
    return std::round(metres);
}

void QVLIndoorMapMarkerInfoBottomView::showRouteLength(double metres) {
    const auto label = distanceLabel();
    const auto map = mapView();
    if (label) {
        const auto parent = map ? map->parentView() : nullptr;
        // Metric is the default when no parent view is reachable.
        const bool metric = !parent || parent->useMetricDistanceUnits();
        const auto rounded = roundedRouteLength(metres);
        const std::string text =
            rounded && map ? map->distanceStringForMeters(*rounded, metric) : std::string();
        label->setText(text);
        // Without a number there is no distance to show.
        label->setHidden(text.empty());
    }
    changedDistanceLabelHiddenState();
}

// --- navigation

void QVLIndoorMapMarkerInfoBottomView::navigationButtonToggled(ui::Control& /*sender*/) {
    const auto map = mapView();
    const auto parent = map ? map->parentView() : nullptr;
    if (parent) {
        // The display state is switched before the navigation target is set and before the
        // delegate is told.
        parent->setMapViewDisplayState(QVLWendmoorDisplayStateNavigation);
    }
    if (map) {
        map->setNavigationTargetVenueLocation(venueLocationModel_);
    }
    const auto delegate = parent ? parent->hostDelegateAs<QVLIndoorMapMarkersDelegate>() : nullptr;
    // The delegate method is optional and is called only when the delegate reports that it
    // responds to it.
    if (delegate && delegate->respondsToUserHasStartedNavigationMode()) {
        delegate->userHasStartedNavigationMode();
    }
    if (map) {
        // false slides the sheet out once navigation has started.
        map->toggleMarkerInfoBottomView(false);
    }
}

// --- look

void QVLIndoorMapMarkerInfoBottomView::willToggleMarkerInfoBottomView(bool /*show*/) {
    setupColors();
}

bool QVLIndoorMapMarkerInfoBottomView::hostShowsShadows() const {
    const auto map = mapView();
    const auto parent = map ? map->parentView() : nullptr;
    return parent && parent->showShadowsForTopAndBottomViews();
}

void QVLIndoorMapMarkerInfoBottomView::setupColors() {
    const auto& backgroundHex = kQVLWendmoorAppearanceDetailViewsBackgroundColor;
    // Fully transparent when no background colour is configured.
    cg::Color background = cg::Color::white().withAlpha(0.0);
    if (backgroundHex) {
        // "none" is read as white. The sheet is opaque when the host draws shadows and 0.9 alpha
        // otherwise.
        background =
            QVLWendmoorHex::colorWithQvlHexString(
                isNoColour(backgroundHex) ? std::optional<std::string>("FFFFFF") : backgroundHex)
                .withAlpha(hostShowsShadows() ? 1.0 : 0.9);
    }

    std::optional<std::string> textHex = kQVLWendmoorAppearanceDetailViewsViewTextColor;
    if (!textHex || isNoColour(textHex)) {
        // When unset or "none", the text colour is derived to contrast with the resolved
        // background.
        textHex = QVLWendmoorAppearance::contrastColorHexStringFor(background);
    }
    const cg::Color text = QVLWendmoorHex::colorWithQvlHexString(textHex);
    // Falls back to the general colour when no accent is configured.
    const cg::Color accent =
        QVLWendmoorHex::colorWithQvlHexString(kQVLWendmoorAppearanceDetailViewsViewAccentColor
                                                  ? kQVLWendmoorAppearanceDetailViewsViewAccentColor
                                                  : kQVLWendmoorAppearanceGeneralColor);

    for (const auto& label : {venueNameLabel(), venueCategoriesLabel(), distanceLabel()}) {
        if (label) {
            label->setTextColor(text);
        }
    }
    if (const auto icon = venueIconView()) {
        icon->setTintColor(text);
    }
    if (const auto button = startNavigationButton()) {
        button->setTintColor(accent);
        button->setBackgroundColor(background);
    }
    setBackgroundColor(background);
    setupShadow();
}

void QVLIndoorMapMarkerInfoBottomView::setupShadow() {
    if (!hostShowsShadows()) {
        return;
    }
    const auto map = mapView();
    const auto parent = map ? map->parentView() : nullptr;
    // hostShowsShadows returned true just above, and it does so only when a parent exists.
    const auto& shadowHex = parent->shadowColorForTopAndBottomViews();
    // "none" stands for the white the background shows (read as a colour it would be black,
    // and the shadow of a white sheet white).
    const auto& backgroundHex = kQVLWendmoorAppearanceDetailViewsBackgroundColor;
    const cg::Color shadow =
        shadowHex ? QVLWendmoorHex::colorWithQvlHexString(shadowHex)
                  : QVLWendmoorAppearance::contrastColorFor(QVLWendmoorHex::colorWithQvlHexString(
                        isNoColour(backgroundHex) ? std::optional<std::string>("FFFFFF")
                                                  : backgroundHex));
    // The colour's own 0.8 alpha combines with the layer's 0.7 shadow opacity.
    layer()->setShadowColor(shadow.withAlpha(0.8));
    layer()->setShadowOpacity(0.7);
    layer()->setShadowOffset({0.0, -2.0});
}

// --- touches

void QVLIndoorMapMarkerInfoBottomView::touchesEnded(const ui::TouchSet& touches,
                                                    const ui::Event& /*event*/) {
    const auto button = startNavigationButton();
    for (const auto& touch : touches) {
        // Only single taps count; touches with any other tap count are skipped one by one.
        if (!touch || touch->tapCount() != 1) {
            continue;
        }
        const bool onButton =
            button && !button->isHidden() && button->frame().contains(touch->locationInView(this));
        if (onButton) {
            continue;
        }
        if (const auto map = mapView()) {
            // Reported once for each qualifying touch in the set.
            map->markerInfoBottomViewTapped();
        }
    }
}

bool QVLIndoorMapMarkerInfoBottomView::pointInside(cg::Point point,
                                                   const ui::Event* /*event*/) const {
    const cg::Rect own{{0.0, 0.0}, frame().size};
    const auto button = startNavigationButton();
    // Including the button's frame lets it receive touches even where it extends past the sheet's
    // bounds.
    return own.contains(point) || (button && button->frame().contains(point));
}
