/*
 * Builds the public view and wires it to its internal map view. create makes it through
 * ui::View::make, and initialise demands the resource bundle. It then applies default settings
 * through the setters and installs the internal map view as subview 0, pinned to every edge. The
 * destructor tears that view down while it still exists. The static class methods reset the
 * adapter factory's backend choice and store a new map engine preference, or pass a maps key on.
 */
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"

#include "Platform/rt/Exception.h"
#include "Platform/ui/LayoutConstraint.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorResourceBundle.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

std::shared_ptr<QVLWendmoor> QVLWendmoor::create(const cg::Rect& frame) {
    return ui::View::make<QVLWendmoor>(frame);
}

QVLWendmoor::~QVLWendmoor() {
    // The release steps of the internal view's layers run while every layer still exists.
    if (const auto internalView = mapView()) {
        internalView->teardown();
    }
}

void QVLWendmoor::initialise(const cg::Rect& frame) {
    ui::View::initialise(frame);
    // The throw comes before defaults and installation, so a view without its bundle never gets an
    // internal map view.
    if (!resourceBundle()) {
        throw rt::Exception(QVLWendmoorResourceBundle::kMissingBundleException,
                            QVLWendmoorResourceBundle::kMissingBundleReason);
    }
    applyDefaultSettings();
    // Installation comes after the defaults, so the internal view, which reads settings through
    // its parent, starts from them.
    installInternalMapView();
}

std::shared_ptr<ns::Bundle> QVLWendmoor::resourceBundle() const {
    return QVLWendmoorResourceBundle::bundle();
}

std::shared_ptr<QVLIndoorMapNavigationView> QVLWendmoor::makeInternalMapView() {
    // shared_from_this requires this view to be owned by a shared_ptr already, as it is when made
    // through create.
    return ui::View::make<QVLIndoorMapNavigationView>(
        cg::Rect{}, std::static_pointer_cast<QVLWendmoor>(shared_from_this()));
}

void QVLWendmoor::applyDefaultSettings() {
    // Through the setters, in this order; no internal view exists yet, so their effects on
    // it reach nothing. The two states start at 0 without a setter.
    setShowLowResolutionFallbackImage(false);
    setLowResolutionFallbackImageDimension(100);
    setAllowMapAutorotation(true);
    setMapRotationSource(QVLMapRotationSourceCompass);
    setSuppressAllCameraAnimationsAndGestures(false);
    setShouldAutoRestoreFollowModeSettings(false);
    setForceRestoreFollowMode(false);
    setIgnoreLevelDifferenceForFollowModeRestore(false);
    setAutoRestoreFollowModeTimeout(5.0);
    setPreferredLevelplanFormat(QVLLevelplanFormatAutomatic);
    setUseDeviceCompassForBearing(true);
    setMapMarkerRotationDuration(0.0);
    setClusteringMinimumOverlappingRatio(0.0f);
    setAddMarkerClusterCountIndicator(true);
    setShowShadowsForTopAndBottomViews(false);
    setShadowColorForTopAndBottomViews(std::nullopt);
    setUseMetricDistanceUnits(true);
    setDisplayTurnByTurnDisplay(false);
    setDisplayNavigationDisplay(false);
    setUseBetaMapTilingInQuorvelEngine(false);
}

void QVLWendmoor::installInternalMapView() {
    const std::shared_ptr<QVLIndoorMapNavigationView> internalView = makeInternalMapView();
    // A subclass override may answer null; the view then has no internal view, and every forwarder
    // does nothing.
    if (!internalView) {
        return;
    }
    // Without the autoresizing mask, the empty rect it was made with is ignored and the
    // constraints below alone set its frame.
    internalView->setTranslatesAutoresizingMaskIntoConstraints(false);
    insertSubview(internalView, 0);
    // Held weakly; the subview list from the insert above keeps it alive.
    mapView_ = internalView;
    setInternalView(internalView);
    internalView->setEnableAllIndoorMapContent(false);
    const ui::LayoutConstraint::Views views{{"mapView", internalView}};
    // Pins left and right edges to this view with no margin; the next line does the same
    // vertically.
    addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat("H:|[mapView]|", {}, views));
    addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat("V:|[mapView]|", {}, views));
}

// --- class methods ---------------------------------------------------------------------------

void QVLWendmoor::setMapEngineToBeUsed(std::int64_t engine) {
    // The cached choice is dropped first, so adapters created afterwards follow the new value.
    QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    kQVLUsedMapEngine = engine;
}

std::int64_t QVLWendmoor::usedMapEngine() {
    return kQVLUsedMapEngine;
}

void QVLWendmoor::provideMapsAPIKey(const std::string& key) {
    QVLIndoorMapSDKWrapperHelper::provideMapsAPIKey(key);
}
