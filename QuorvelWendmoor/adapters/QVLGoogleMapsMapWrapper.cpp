/*
 * Adapts a Google Maps map view to the adapter layer's map interface. create builds the SDK view,
 * which may be missing, and makes this wrapper its delegate, so SDK events come back through the
 * delegate methods. Every other method checks googleMapsMapView_ first and, without it, does
 * nothing or answers a default. Cameras cross over as QVLGoogleMapsCameraWrapper objects, and the
 * projection is read fresh for each query. Two kinds of state live here: the camera-target
 * corners, combined into SDK bounds by applyCameraTargetBounds, and a world-covering background
 * polygon that is rebuilt on each colour change.
 */
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"

#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsHost.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolygonWrapper.h"

namespace {

// A closed ring around the whole world between the latitudes -85 and 85, corner by corner
// so that no edge is longer than a quarter turn.
const cl::LocationCoordinate2D kWorldRing[] = {
    {85, 180},  {85, 90}, {85, 0},   {85, -90},  {85, -180}, {0, -180}, {-85, -180},
    {-85, -90}, {-85, 0}, {-85, 90}, {-85, 180}, {0, 180},   {85, 180}};

// Unwraps a camera adapter to its SDK position. A camera of another backend, or null, gives null,
// and the callers then leave the map unchanged.
GMSCameraPositionPtr cameraPositionOf(const QVLIndoorMapSDKCameraWrapperPtr& camera) {
    const auto* googleCamera = dynamic_cast<const QVLGoogleMapsCameraWrapper*>(camera.get());
    return googleCamera ? googleCamera->camera() : nullptr;
}

}  // namespace

std::shared_ptr<QVLGoogleMapsMapWrapper> QVLGoogleMapsMapWrapper::create() {
    auto wrapper = std::make_shared<QVLGoogleMapsMapWrapper>();
    auto sdkClass = GMSMapView::publishedClass();
    // Built with an empty frame. It is null when the SDK class is unavailable; the wrapper still
    // exists then, but its calls do nothing or answer defaults.
    wrapper->googleMapsMapView_ = sdkClass ? sdkClass->mapViewWithFrame({}) : nullptr;
    if (wrapper->googleMapsMapView_) {
        // The SDK view calls back into this wrapper as its delegate, which is how the
        // GMSMapViewDelegate methods receive events.
        wrapper->googleMapsMapView_->setDelegate(wrapper);
        wrapper->googleMapsMapView_->settings().setConsumesGesturesInView(false);
    }
    return wrapper;
}

// Only an event delegate that itself implements QVLGoogleMapsHost counts. Any other event
// delegate, or none, gives null, and the host-delegate forwarding is then skipped.
std::shared_ptr<QVLGoogleMapsHost> QVLGoogleMapsMapWrapper::googleMapsHost() const {
    // Inside a public view the event delegate is the core view, which answers for the
    // host; a map adapter made outside one (hosts that drive the adapters directly, tests)
    // finds its host in whatever event delegate it was given, when that offers one.
    return std::dynamic_pointer_cast<QVLGoogleMapsHost>(eventDelegate());
}

// Looked up again on each call, through the host, with nothing cached here.
std::shared_ptr<GMSMapViewDelegate> QVLGoogleMapsMapWrapper::googleMapsMapViewDelegate() const {
    const auto host = googleMapsHost();
    return host ? host->googleMapsMapViewDelegate() : nullptr;
}

void QVLGoogleMapsMapWrapper::setMapStyle(const GMSMapStylePtr& style) {
    if (googleMapsMapView_) {
        googleMapsMapView_->setMapStyle(style);
    }
}

void QVLGoogleMapsMapWrapper::disableGestures() {
    if (googleMapsMapView_) {
        googleMapsMapView_->settings().setAllGesturesEnabled(false);
    }
}

void QVLGoogleMapsMapWrapper::enableGestures() {
    if (googleMapsMapView_) {
        googleMapsMapView_->settings().setAllGesturesEnabled(true);
    }
}

// Sets both the lower and the upper zoom limit in one SDK call.
void QVLGoogleMapsMapWrapper::setMinZoomLevel(float minZoomLevel, float maxZoomLevel) {
    if (googleMapsMapView_) {
        googleMapsMapView_->setMinZoom(minZoomLevel, maxZoomLevel);
    }
}

void QVLGoogleMapsMapWrapper::setMapPadding(cg::EdgeInsets padding) {
    if (googleMapsMapView_) {
        googleMapsMapView_->setPadding(padding);
    }
}

// One flag switches both buildings and indoor content together.
void QVLGoogleMapsMapWrapper::setEnableAllIndoorMapContent(bool enable) {
    if (googleMapsMapView_) {
        googleMapsMapView_->setBuildingsEnabled(enable);
        googleMapsMapView_->setIndoorEnabled(enable);
    }
}

// Ignored for a camera of another backend or when there is no map view. This one animates, while
// setCamera moves the camera at once.
void QVLGoogleMapsMapWrapper::animateToCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) {
    if (auto position = cameraPositionOf(camera); position && googleMapsMapView_) {
        googleMapsMapView_->animateToCameraPosition(position);
    }
}

// Each call answers a new camera adapter; null without a map view or a camera.
QVLIndoorMapSDKCameraWrapperPtr QVLGoogleMapsMapWrapper::camera() const {
    auto position = googleMapsMapView_ ? googleMapsMapView_->camera() : nullptr;
    if (!position) {
        return nullptr;
    }
    return std::make_shared<QVLGoogleMapsCameraWrapper>(std::move(position));
}

void QVLGoogleMapsMapWrapper::setCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) {
    if (auto position = cameraPositionOf(camera); position && googleMapsMapView_) {
        googleMapsMapView_->setCamera(position);
    }
}

// Each of the four visible-region corners comes from a fresh projection. Without a projection they
// answer (0, 0), not the invalid coordinate that projectionCoordinateForPoint answers.
cl::LocationCoordinate2D QVLGoogleMapsMapWrapper::cameraProjectionNearRight() const {
    const auto projection = googleMapsMapView_ ? googleMapsMapView_->projection() : nullptr;
    return projection ? projection->visibleRegion().nearRight : cl::LocationCoordinate2D{0, 0};
}

cl::LocationCoordinate2D QVLGoogleMapsMapWrapper::cameraProjectionNearLeft() const {
    const auto projection = googleMapsMapView_ ? googleMapsMapView_->projection() : nullptr;
    return projection ? projection->visibleRegion().nearLeft : cl::LocationCoordinate2D{0, 0};
}

cl::LocationCoordinate2D QVLGoogleMapsMapWrapper::cameraProjectionFarRight() const {
    const auto projection = googleMapsMapView_ ? googleMapsMapView_->projection() : nullptr;
    return projection ? projection->visibleRegion().farRight : cl::LocationCoordinate2D{0, 0};
}

cl::LocationCoordinate2D QVLGoogleMapsMapWrapper::cameraProjectionFarLeft() const {
    const auto projection = googleMapsMapView_ ? googleMapsMapView_->projection() : nullptr;
    return projection ? projection->visibleRegion().farLeft : cl::LocationCoordinate2D{0, 0};
}

cg::Point QVLGoogleMapsMapWrapper::projectionPointForCoordinate(
    cl::LocationCoordinate2D coordinate) const {
    const auto projection = googleMapsMapView_ ? googleMapsMapView_->projection() : nullptr;
    return projection ? projection->pointForCoordinate(coordinate) : cg::Point{};
}

cl::LocationCoordinate2D QVLGoogleMapsMapWrapper::projectionCoordinateForPoint(
    cg::Point point) const {
    const auto projection = googleMapsMapView_ ? googleMapsMapView_->projection() : nullptr;
    return projection ? projection->coordinateForPoint(point) : cl::kLocationCoordinate2DInvalid;
}

// Asks the projection how many points 1 m spans at this coordinate; 0 without a projection.
double QVLGoogleMapsMapWrapper::pointsPerMeterAt(cl::LocationCoordinate2D coordinate) const {
    const auto projection = googleMapsMapView_ ? googleMapsMapView_->projection() : nullptr;
    return projection ? projection->pointsForMeters(1.0, coordinate) : 0.0;
}

// The reciprocal of pointsPerMeterAt: e.g. 4 points per metre gives 0.25 m per point.
double QVLGoogleMapsMapWrapper::metersPerPointAt(cl::LocationCoordinate2D coordinate) const {
    return 1.0 / pointsPerMeterAt(coordinate);
}

// When the SDK view supports target bounds, the answer comes from its current bounds, (0, 0) if
// none are set; otherwise it is the stored corner.
cl::LocationCoordinate2D QVLGoogleMapsMapWrapper::cameraTargetSouthWestBounds() const {
    if (googleMapsMapView_ && googleMapsMapView_->respondsToCameraTargetBounds()) {
        const auto bounds = googleMapsMapView_->cameraTargetBounds();
        return bounds ? bounds->southWest() : cl::LocationCoordinate2D{0, 0};
    }
    return cameraTargetSouthWestBounds_;
}

// The corner is stored only when the SDK view supports target bounds, and applyCameraTargetBounds
// then sends both corners together.
void QVLGoogleMapsMapWrapper::setCameraTargetSouthWestBounds(cl::LocationCoordinate2D corner) {
    if (googleMapsMapView_ && googleMapsMapView_->respondsToCameraTargetBounds()) {
        cameraTargetSouthWestBounds_ = corner;
    }
    applyCameraTargetBounds();
}

cl::LocationCoordinate2D QVLGoogleMapsMapWrapper::cameraTargetNorthEastBounds() const {
    if (googleMapsMapView_ && googleMapsMapView_->respondsToCameraTargetBounds()) {
        const auto bounds = googleMapsMapView_->cameraTargetBounds();
        return bounds ? bounds->northEast() : cl::LocationCoordinate2D{0, 0};
    }
    return cameraTargetNorthEastBounds_;
}

void QVLGoogleMapsMapWrapper::setCameraTargetNorthEastBounds(cl::LocationCoordinate2D corner) {
    if (googleMapsMapView_ && googleMapsMapView_->respondsToCameraTargetBounds()) {
        cameraTargetNorthEastBounds_ = corner;
    }
    applyCameraTargetBounds();
}

// The SDK gets bounds only when both corners are valid. With either one invalid, any bounds set
// earlier are removed, until the other corner is set as well.
void QVLGoogleMapsMapWrapper::applyCameraTargetBounds() {
    if (!googleMapsMapView_ || !googleMapsMapView_->respondsToCameraTargetBounds()) {
        return;
    }
    if (cl::LocationCoordinate2DIsValid(cameraTargetSouthWestBounds_) &&
        cl::LocationCoordinate2DIsValid(cameraTargetNorthEastBounds_)) {
        googleMapsMapView_->setCameraTargetBounds(
            GMSCoordinateBounds(cameraTargetNorthEastBounds_, cameraTargetSouthWestBounds_));
    } else {
        googleMapsMapView_->setCameraTargetBounds(std::nullopt);
    }
}

// Replaces the polygon rather than recolouring it. The old polygon is taken off the map and
// dropped first, and a null colour leaves no background at all.
void QVLGoogleMapsMapWrapper::setBackgroundLayerColor(const std::optional<std::string>& color) {
    backgroundPolygonColor_ = color;
    if (backgroundPolygon_) {
        backgroundPolygon_->setMapView(nullptr);
        backgroundPolygon_.reset();
    }
    if (!color) {
        return;
    }
    // This backend's own polygon class: the factory answers it too while Google Maps is
    // chosen, and an element of the other backend could never show on this map.
    backgroundPolygon_ = QVLGoogleMapsPolygonWrapper::create();
    std::vector<cl::LocationPtr> corners;
    for (const auto& corner : kWorldRing) {
        corners.push_back(std::make_shared<cl::Location>(corner.latitude, corner.longitude));
    }
    backgroundPolygon_->setLocations(std::move(corners));
    // The colour string is read through the hex helper and used as the fill. The polygon goes onto
    // this map last, once its shape and fill are set.
    backgroundPolygon_->setFillColor(QVLWendmoorHex::colorWithQvlHexString(color));
    backgroundPolygon_->setMapView(shared_from_this());
}

// Only SDK types from normal to hybrid are answered as their number; none, or anything outside
// that range, answers 0.
std::int64_t QVLGoogleMapsMapWrapper::mapViewType() const {
    const auto type = googleMapsMapView_ ? googleMapsMapView_->mapType() : kGMSTypeNone;
    return type >= kGMSTypeNormal && type <= kGMSTypeHybrid ? static_cast<std::int64_t>(type) : 0;
}

void QVLGoogleMapsMapWrapper::setMapViewType(std::int64_t mapViewType) {
    if (!googleMapsMapView_) {
        return;
    }
    // Values outside that range, e.g. -1 or 99, set the SDK type to none.
    googleMapsMapView_->setMapType(mapViewType >= kGMSTypeNormal && mapViewType <= kGMSTypeHybrid
                                       ? static_cast<GMSMapViewType>(mapViewType)
                                       : kGMSTypeNone);
}
