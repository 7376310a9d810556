// Forwarders of the public view to its internal map view. Once the internal view is gone
// they do nothing; getters answer none, false or 0 (no level: the invalid level number).
#include "Platform/ui/LayoutConstraint.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

// This only forwards; the saving and the destroying both happen in the internal view, and
// restoreLastMapViewSettings below is forwarded the same way.
void QVLWendmoor::saveCurrentMapViewSettingsAndDestroyMapviewInstance() {
    if (const auto v = mapView()) {
        v->saveCurrentMapViewSettingsAndDestroyMapviewInstance();
    }
}

void QVLWendmoor::restoreLastMapViewSettings() {
    if (const auto v = mapView()) {
        v->restoreLastMapViewSettings();
    }
}

bool QVLWendmoor::enableMapRotation() const {
    const auto v = mapView();
    // The && short-circuits, so with no internal view the answer is false and nothing is called;
    // the other bool getters here follow the same pattern.
    return v && v->enableMapRotation();
}

void QVLWendmoor::setEnableMapRotation(bool enable) {
    if (const auto v = mapView()) {
        v->setEnableMapRotation(enable);
    }
}

bool QVLWendmoor::enableViewAngleDeviceOrientationChange() const {
    const auto v = mapView();
    return v && v->enableViewAngleDeviceOrientationChange();
}

void QVLWendmoor::setEnableViewAngleDeviceOrientationChange(bool enable) {
    if (const auto v = mapView()) {
        v->setEnableViewAngleDeviceOrientationChange(enable);
    }
}

bool QVLWendmoor::displayMapAutorotationAndFollowModeButton() const {
    const auto v = mapView();
    return v && v->displayMapAutorotationAndFollowModeButton();
}

void QVLWendmoor::setDisplayMapAutorotationAndFollowModeButton(bool display) {
    if (const auto v = mapView()) {
        v->setDisplayMapAutorotationAndFollowModeButton(display);
    }
}

std::shared_ptr<ui::LayoutConstraint> QVLWendmoor::mapAutorotationAndFollowModeButtonTopConstraint()
    const {
    const auto v = mapView();
    // Answers a null pointer when the internal view is gone, so a caller that adjusts this
    // constraint must check it first.
    return v ? v->mapAutorotationAndFollowModeButtonTopConstraint() : nullptr;
}

bool QVLWendmoor::displayMapDistanceScale() const {
    const auto v = mapView();
    return v && v->displayMapDistanceScale();
}

void QVLWendmoor::setDisplayMapDistanceScale(bool display) {
    if (const auto v = mapView()) {
        v->setDisplayMapDistanceScale(display);
    }
}

std::optional<cg::Color> QVLWendmoor::mapScaleColor() const {
    const auto v = mapView();
    // None here means either that there is no internal view or that the internal view answered
    // none; callers cannot tell the two apart.
    return v ? v->mapScaleColor() : std::nullopt;
}

void QVLWendmoor::setMapScaleColor(std::optional<cg::Color> color) {
    if (const auto v = mapView()) {
        v->setMapScaleColor(std::move(color));
    }
}

float QVLWendmoor::minZoomLevel() const {
    const auto v = mapView();
    // Answers 0.0f without an internal view; that is also a possible zoom value, so it does not by
    // itself show that the view is missing.
    return v ? v->minZoomLevel() : 0.0f;
}

void QVLWendmoor::setMinZoomLevel(float zoom) {
    if (const auto v = mapView()) {
        // Nothing here checks that minimum, maximum and default zoom stay in order; each value
        // goes to the internal view as given.
        v->setMinZoomLevel(zoom);
    }
}

float QVLWendmoor::maxZoomLevel() const {
    const auto v = mapView();
    return v ? v->maxZoomLevel() : 0.0f;
}

void QVLWendmoor::setMaxZoomLevel(float zoom) {
    if (const auto v = mapView()) {
        v->setMaxZoomLevel(zoom);
    }
}

float QVLWendmoor::defaultZoomLevel() const {
    const auto v = mapView();
    return v ? v->defaultZoomLevel() : 0.0f;
}

void QVLWendmoor::setDefaultZoomLevel(float zoom) {
    if (const auto v = mapView()) {
        v->setDefaultZoomLevel(zoom);
    }
}

double QVLWendmoor::maximumAllowedScrollingDistanceFromLevelPlanBounds() const {
    const auto v = mapView();
    return v ? v->maximumAllowedScrollingDistanceFromLevelPlanBounds() : 0.0;
}

void QVLWendmoor::setMaximumAllowedScrollingDistanceFromLevelPlanBounds(double metres) {
    if (const auto v = mapView()) {
        // The distance is passed on unchanged; the public view applies no range or sign check.
        v->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(metres);
    }
}

bool QVLWendmoor::enableAllIndoorMapContent() const {
    const auto v = mapView();
    return v && v->enableAllIndoorMapContent();
}

void QVLWendmoor::setEnableAllIndoorMapContent(bool enable) {
    if (const auto v = mapView()) {
        v->setEnableAllIndoorMapContent(enable);
    }
}

std::int64_t QVLWendmoor::mapViewType() const {
    const auto v = mapView();
    return v ? v->mapViewType() : 0;
}

void QVLWendmoor::setMapViewType(std::int64_t type) {
    if (const auto v = mapView()) {
        v->setMapViewType(type);
    }
}

cl::LocationCoordinate2D QVLWendmoor::northEastLevelPlanCoordinate() const {
    const auto v = mapView();
    // Falls back to a value-initialised coordinate, not to any level plan corner.
    return v ? v->northEastLevelPlanCoordinate() : cl::LocationCoordinate2D{};
}

void QVLWendmoor::setNorthEastLevelPlanCoordinate(cl::LocationCoordinate2D c) {
    if (const auto v = mapView()) {
        v->setNorthEastLevelPlanCoordinate(c);
    }
}

cl::LocationCoordinate2D QVLWendmoor::southWestLevelPlanCoordinate() const {
    const auto v = mapView();
    return v ? v->southWestLevelPlanCoordinate() : cl::LocationCoordinate2D{};
}

void QVLWendmoor::setSouthWestLevelPlanCoordinate(cl::LocationCoordinate2D c) {
    if (const auto v = mapView()) {
        v->setSouthWestLevelPlanCoordinate(c);
    }
}

std::int64_t QVLWendmoor::currentLevelNumber() const {
    const auto v = mapView();
    // Unlike the other numeric getters here, this falls back to kQVLWendmoorInvalidLevelNumber
    // rather than 0, so test against that constant to detect a missing view.
    return v ? v->currentLevelNumber() : kQVLWendmoorInvalidLevelNumber;
}

bool QVLWendmoor::enableLevelSwitcher() const {
    const auto v = mapView();
    return v && v->enableLevelSwitcher();
}

void QVLWendmoor::setEnableLevelSwitcher(bool enable) {
    if (const auto v = mapView()) {
        v->setEnableLevelSwitcher(enable);
    }
}

std::shared_ptr<QVLWendmoorLevelSwitcher> QVLWendmoor::levelSwitcher() const {
    const auto v = mapView();
    // The switcher pointer is shared with the internal view; a null pointer comes back without a
    // view and may also come from the internal view itself.
    return v ? v->levelSwitcher() : nullptr;
}

void QVLWendmoor::setLevelSwitcher(const std::shared_ptr<QVLWendmoorLevelSwitcher>& levelSwitcher) {
    if (const auto v = mapView()) {
        v->setLevelSwitcher(levelSwitcher);
    }
}

std::vector<std::shared_ptr<QVLGenericSelectionItem>> QVLWendmoor::levels() const {
    const auto v = mapView();
    return v ? v->levels() : std::vector<std::shared_ptr<QVLGenericSelectionItem>>{};
}

void QVLWendmoor::setLevels(std::vector<std::shared_ptr<QVLGenericSelectionItem>> levels) {
    if (const auto v = mapView()) {
        // The list is taken by value and moved on, so a caller passing an rvalue gives up its
        // vector without a copy.
        v->setLevels(std::move(levels));
    }
}

void QVLWendmoor::setLevelPlanWithLevelPlanChangeModel(
    const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model,
    std::function<void()> completion) {
    // Without an internal view the completion is dropped uncalled, so code waiting on it must not
    // assume it will run; the other forwarders here that take a completion behave the same.
    if (const auto v = mapView()) {
        v->setLevelPlanWithLevelPlanChangeModel(model, std::move(completion));
    }
}

// This overload takes a fitting-behaviour number; the one below takes a change model of parameters
// instead, and both forward model and completion unchanged.
void QVLWendmoor::performLevelSwitchWithModel(const TWSDKLevelPlanModelPtr& model,
                                              std::int64_t fittingBehaviour,
                                              std::function<void()> completion) {
    if (const auto v = mapView()) {
        v->performLevelSwitchWithModel(model, fittingBehaviour, std::move(completion));
    }
}

void QVLWendmoor::performLevelSwitchWithModel(
    const TWSDKLevelPlanModelPtr& model,
    const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& parameters,
    std::function<void()> completion) {
    if (const auto v = mapView()) {
        v->performLevelSwitchWithModel(model, parameters, std::move(completion));
    }
}

void QVLWendmoor::retrieveLevelsFromTarnwickUsingLevelNames(bool useLevelNames, bool sortDescending,
                                                            std::int64_t defaultLevel,
                                                            std::function<void()> completion) {
    if (const auto v = mapView()) {
        // Both flags and the default level go through untouched; this layer fetches and sorts
        // nothing itself.
        v->retrieveLevelsFromTarnwickUsingLevelNames(useLevelNames, sortDescending, defaultLevel,
                                                     std::move(completion));
    }
}

bool QVLWendmoor::loadLevelWithLevelNumber(std::int64_t level, std::int64_t fittingBehaviour,
                                           std::function<void()> completion) {
    const auto v = mapView();
    // False means either that the internal view is gone, in which case the completion is never
    // called, or that the internal view's own load answered false.
    return v && v->loadLevelWithLevelNumber(level, fittingBehaviour, std::move(completion));
}

bool QVLWendmoor::loadLevelWithLevelNumber(
    std::int64_t level, const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& parameters,
    std::function<void()> completion) {
    const auto v = mapView();
    return v && v->loadLevelWithLevelNumber(level, parameters, std::move(completion));
}

void QVLWendmoor::setCompassBearing(double bearing) {
    const auto v = mapView();
    // Needs both the internal view and its direction handler; with either missing the bearing is
    // dropped. The handler is fetched twice, once to test and once to call.
    if (v && v->mapDirectionHandler()) {
        v->mapDirectionHandler()->setCompassDirection(bearing);
    }
}

void QVLWendmoor::cameraScrolledExternally() {
    if (const auto v = mapView()) {
        // An outside camera scroll is reported through the internal view's gesture hook
        // mapViewWillMoveFromGesture, always with true; no public setting changes here.
        v->mapViewWillMoveFromGesture(true);
    }
}
