/*
 * Builds, rebuilds and releases the core map view's map adapter, and serves the host's settings
 * and strings to the layers above. `initialise` creates the camera update handler, the scale view,
 * the heading observer, the first adapter, the zoom limits and the direction handler, in an order
 * in which later steps rely on earlier ones. `initNewMapviewAndConfigureLikeCurrentOne` reads the
 * camera and background colour from the old adapter, destroys it, and gives both to a freshly made
 * adapter along with the stored type, zoom limits and Google Maps style. `teardown` and the
 * destructor share `releaseCoreResources`, and the `tornDown_` flag makes sure it runs at most
 * once. Moving into or out of a window resumes or pauses the camera tick and re-applies the stored
 * camera.
 */
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"

#include <any>
#include <optional>

#include "Platform/ns/NotificationCenter.h"
#include "Platform/ui/LayoutConstraint.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorResourceBundle.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapStyle.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreCameraUpdateHandler.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

namespace {

// Pins `view` to all four edges of its superview under the visual-format name `name`.
void pinToAllEdges(const std::shared_ptr<ui::View>& view, const std::string& name) {
    // With no superview there is nothing to hold the constraints, so the view keeps only its
    // frame.
    const auto superview = view->superview();
    if (!superview) {
        return;
    }
    const ui::LayoutConstraint::Views views{{name, view}};
    // The formats "H:|[name]|" and "V:|[name]|" pin the view to the leading, trailing, top and
    // bottom edges with zero spacing.
    superview->addConstraints(
        ui::LayoutConstraint::constraintsWithVisualFormat("H:|[" + name + "]|", {}, views));
    superview->addConstraints(
        ui::LayoutConstraint::constraintsWithVisualFormat("V:|[" + name + "]|", {}, views));
}

// The host's Google Maps map style, when its delegate answers one. The SDK's objects travel
// as std::any: a GMSMapStylePtr (a style the host holds as mutable counts too); an empty or
// null answer means the SDK's own look, anything else is no style and leaves the map as it is.
std::optional<GMSMapStylePtr> hostGoogleMapsMapStyle(QVLIndoorMapCoreDelegate& delegate) {
    // A delegate that does not implement the call gives nullopt, so `setMapStyle` is never called
    // and the adapter keeps its current style.
    if (!delegate.respondsToGoogleMapsMapStyle()) {
        return std::nullopt;
    }
    const std::any answer = delegate.googleMapsMapStyle();
    if (!answer.has_value()) {
        return GMSMapStylePtr{};
    }
    if (const auto* style = std::any_cast<GMSMapStylePtr>(&answer)) {
        return *style;
    }
    // A host may also answer a plain shared_ptr to GMSMapStyle, which is wrapped into
    // GMSMapStylePtr here.
    if (const auto* style = std::any_cast<std::shared_ptr<GMSMapStyle>>(&answer)) {
        return GMSMapStylePtr{*style};
    }
    return std::nullopt;
}

// A new Google Maps adapter takes the host's map style; other adapters have none.
void applyHostGoogleMapsMapStyle(const QVLIndoorMapSDKWrapperPtr& adapter,
                                 const std::shared_ptr<QVLWendmoorSettings>& parent) {
    // The cast yields null for every adapter that is not the Google Maps one, so other backends
    // stop here.
    const auto googleMaps = std::dynamic_pointer_cast<QVLGoogleMapsMapWrapper>(adapter);
    const auto delegate = parent ? parent->quorvelMapViewDelegate() : nullptr;
    if (!googleMaps || !delegate) {
        return;
    }
    if (const auto style = hostGoogleMapsMapStyle(*delegate)) {
        googleMaps->setMapStyle(*style);
    }
}

}  // namespace

QVLIndoorMapCoreView::QVLIndoorMapCoreView() = default;

QVLIndoorMapCoreView::~QVLIndoorMapCoreView() {
    // Nobody ran the release steps (the view went away outside the public view): run the
    // core's own, which need no upper layer.
    if (!tornDown_) {
        releaseCoreResources();
    }
}

void QVLIndoorMapCoreView::initialise(const cg::Rect& frame) {
    initialise(frame, nullptr);
}

void QVLIndoorMapCoreView::initialise(const cg::Rect& frame,
                                      const std::shared_ptr<QVLWendmoorSettings>& parentView) {
    ui::View::initialise(frame);
    parentView_ = parentView;

    cameraUpdateHandler_ = std::make_shared<QVLIndoorMapCoreCameraUpdateHandler>();
    // `sharedCoreView` relies on shared_from_this, so the view must already be owned by a
    // shared_ptr before `initialise` runs.
    cameraUpdateHandler_->setMapView(sharedCoreView());

    // The scale bar: drawn into this small view once the host switches it on.
    displayMapDistanceScale_ = false;
    mapScaleColor_ = cg::Color::black();
    mapScaleView_ = ui::View::create({10, 10, 1, 1});
    addSubview(mapScaleView_);

    enableMapRotation_ = false;
    setEnableViewAngleDeviceOrientationChange(true);
    setupHeadingUpdateNotifications();
    // The camera update handler must exist before this call, because the adapter set-up starts its
    // animation. `mapViewType_` is still 0 at this point.
    initMapViewWrapperAndSetConstraints();
    initMapAutorotationAndFollowModeButton();
    currentLevelNumber_ = kQVLWendmoorInvalidLevelNumber;

    // The adapter made above keeps map type 0; every later adapter gets 1.
    mapViewType_ = 1;
    currentCameraTargetCoordinate_ = cl::kLocationCoordinate2DInvalid;
    initialMapViewCameraHeading_ = -1.0;
    // No initial camera: an invalid target and zoom -1, as a change model's own defaults.
    // (0, 0) and 0 would count as a camera and send a first plan to (0, 0) at zoom 0.
    initialMapViewCameraTargetCoordinate_ = cl::kLocationCoordinate2DInvalid;
    initialMapViewCameraZoomLevel_ = -1.0f;
    maximumAllowedScrollingDistanceFromLevelPlanBounds_ = 0.0;
    minZoomLevel_ = 16.0f;
    maxZoomLevel_ = 20.0f;
    // Called after both limits are set. With 16 and 20 here, the adapter receives 15 to 21.
    updateMapViewWrapperZoomLevels();
    setDefaultZoomLevel(18.5f);

    initialiseLevelSwitcherProperties();

    mapDirectionHandler_ = std::make_shared<QVLMapDirectionHandler>();
    mapDirectionHandler_->setMapView(sharedCoreView());
}

void QVLIndoorMapCoreView::teardown() {
    // A second call does nothing. Overrides run their own steps first, so only the core's steps
    // are guarded by this flag.
    if (tornDown_) {
        return;
    }
    releaseCoreResources();
}

void QVLIndoorMapCoreView::releaseCoreResources() {
    // Set first so that the destructor skips these steps after an explicit teardown.
    tornDown_ = true;
    // Removes every observation registered for this object, including the heading notification.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    stopCameraAutomation();
    cleanUpCurrentLevelPlanHandler();
    // The backend view leaves its superview while the adapter is still held, because
    // `removeAdapterView` reads it through `mapViewWrapper_`.
    removeAdapterView();
    mapViewWrapper_.reset();
}

void QVLIndoorMapCoreView::removeAdapterView() {
    if (!mapViewWrapper_) {
        return;
    }
    if (const auto backendView = mapViewWrapper_->mapView()) {
        backendView->removeFromSuperview();
    }
}

std::shared_ptr<QVLIndoorMapCoreView> QVLIndoorMapCoreView::sharedCoreView() {
    return std::static_pointer_cast<QVLIndoorMapCoreView>(shared_from_this());
}

// --- Map adapter ---------------------------------------------------------------------------

void QVLIndoorMapCoreView::initMapViewWrapperAndSetConstraints() {
    // The factory may return null. In that case no view is installed and no event delegate is set.
    mapViewWrapper_ =
        QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(sharedCoreView());
    if (!mapViewWrapper_) {
        return;
    }
    if (const auto backendView = mapViewWrapper_->mapView()) {
        backendView->setFrame(frame());
        backendView->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Index 0 puts the map beneath the scale view and the follow-mode button, which were added
        // earlier or later as subviews above it.
        insertSubview(backendView, 0);
        pinToAllEdges(backendView, "mapView");
    }
    // The core receives every map event and forwards it to the host after applying its own rules.
    mapViewWrapper_->setEventDelegate(sharedCoreView());
    mapViewWrapper_->setMapViewType(mapViewType_);
    mapViewWrapper_->setEnableAllIndoorMapContent(enableAllIndoorMapContent_);
    if (cameraUpdateHandler_) {
        cameraUpdateHandler_->startAnimation();
    }
}

void QVLIndoorMapCoreView::initNewMapviewAndConfigureLikeCurrentOne() {
    QVLIndoorMapSDKCameraWrapperPtr camera = mapViewWrapper_ ? mapViewWrapper_->camera() : nullptr;
    if (!mapViewHasInitialCameraPositionAlready_) {
        camera = defaultCameraPositionForLevelPlan();
    }
    if (camera) {
        // These values are kept so that `didMoveToWindow` can re-apply the camera to the adapter.
        currentCameraTargetCoordinate_ = camera->target();
        currentCameraZoomLevel_ = static_cast<float>(camera->zoom());
        currentCameraBearing_ = camera->bearing();
    }

    std::optional<std::string> backgroundColor;
    if (mapViewWrapper_) {
        // Read before the old adapter is destroyed. With no old adapter it stays nullopt.
        backgroundColor = mapViewWrapper_->backgroundLayerColor();
        if (const auto oldView = mapViewWrapper_->mapView()) {
            oldView->setAlpha(0.0);
        }
        removeAdapterView();
        mapViewWrapper_.reset();
    }

    // The new adapter takes `mapViewType_`, which is 1 for every replacement made after
    // `initialise`.
    initMapViewWrapperAndSetConstraints();
    // The limits are re-applied because a new adapter starts with none of the view's zoom
    // settings.
    updateMapViewWrapperZoomLevels();
    if (!mapViewWrapper_) {
        return;
    }
    mapViewWrapper_->setEnableAllIndoorMapContent(enableAllIndoorMapContent_);
    mapViewWrapper_->setMapViewType(mapViewType_);
    mapViewWrapper_->setBackgroundLayerColor(backgroundColor);
    // Only replacement adapters receive the host's Google Maps style; the first adapter built in
    // `initialise` does not.
    applyHostGoogleMapsMapStyle(mapViewWrapper_, parentView());
    if (camera) {
        mapViewWrapper_->setCamera(camera);
    }
    mapViewHasInitialCameraPositionAlready_ = true;
    setupDeviceMotionHandler();
}

void QVLIndoorMapCoreView::displayBackgroundLayer(const std::optional<std::string>& hexColor) {
    if (mapViewWrapper_) {
        mapViewWrapper_->setBackgroundLayerColor(hexColor);
    }
}

void QVLIndoorMapCoreView::setMapViewType(std::int64_t type) {
    // The value is stored even without an adapter, so the next adapter picks it up.
    mapViewType_ = type;
    if (mapViewWrapper_) {
        mapViewWrapper_->setMapViewType(type);
    }
}

void QVLIndoorMapCoreView::setEnableAllIndoorMapContent(bool enable) {
    enableAllIndoorMapContent_ = enable;
    if (mapViewWrapper_) {
        mapViewWrapper_->setEnableAllIndoorMapContent(enable);
    }
}

void QVLIndoorMapCoreView::setCurrentLevelNumber(std::int64_t level) {
    currentLevelNumber_ = level;
    // The hook runs after the store, so the level switcher reads the new level.
    didSetCurrentLevelNumber();
}

// --- Window ----------------------------------------------------------------------------------

void QVLIndoorMapCoreView::didMoveToWindow() {
    ui::View::didMoveToWindow();
    // Without a window the camera tick is paused. It resumes the next time the view enters a
    // window.
    if (!window()) {
        if (cameraUpdateHandler_) {
            cameraUpdateHandler_->pauseAnimation();
        }
        return;
    }
    // Nothing is applied while the stored target is invalid, as it is from `initialise` until the
    // first adapter replacement.
    if (mapViewWrapper_ && cl::LocationCoordinate2DIsValid(currentCameraTargetCoordinate_)) {
        mapViewWrapper_->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(
            currentCameraTargetCoordinate_, currentCameraZoomLevel_, currentCameraBearing_));
    }
    // Set on every entry into a window. Leaving a window does not clear it.
    readyToAnimateCameraRotationAndViewingAngleUpdates_ = true;
    if (cameraUpdateHandler_) {
        cameraUpdateHandler_->startAnimation();
    }
}

// --- Tiling host -----------------------------------------------------------------------------

bool QVLIndoorMapCoreView::useBetaMapTilingInQuorvelEngine() const {
    const auto parent = parentView();
    return parent && parent->useBetaMapTilingInQuorvelEngine();
}

// --- Strings ---------------------------------------------------------------------------------

std::string QVLIndoorMapCoreView::translateTurnByTurnString(const std::string& key) {
    if (const auto parent = parentView()) {
        const auto delegate = parent->quorvelMapViewDelegate();
        if (delegate && delegate->respondsToTranslateTurnByTurnString()) {
            // A nullopt answer from the delegate falls through to the bundle lookup.
            if (auto text = delegate->translateTurnByTurnString(key)) {
                return *text;
            }
        }
    }
    if (const auto bundle = QVLWendmoorResourceBundle::bundle()) {
        return bundle->localizedString(key, key);
    }
    // Reached only when the library bundle cannot be found, so the key is returned untranslated.
    return key;
}

std::shared_ptr<QVLIndoorMapSDKEventDelegate> QVLIndoorMapCoreView::hostEventDelegate() const {
    const auto parent = parentView();
    // Null when the public view has gone, since `parentView_` is weak, or when it has no listener.
    return parent ? parent->mapViewEventDelegate() : nullptr;
}
