/*
 * Forwards map adapter operations to the engine view made by create(). Each method first tests
 * quorvelMapEngine_ and, without it, gives the invalid coordinate, zero, NaN or nothing.
 * Projection queries fetch the engine's projection on every call, which is null before the engine
 * has a camera. Camera adapters are unwrapped to engine cameras on the way in and wrapped anew on
 * the way out. The event delegate is kept as an atomic weak pointer; when it also implements the
 * tiling host, it decides whether tile URLs and files are supported.
 */
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorGeometry.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapTilingHost.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"

// The delegate can only be set once the wrapper is owned by a shared_ptr, so it is set here rather
// than in the constructor; without a factory or view the wrapper keeps a null engine.
std::shared_ptr<QVLMapEngineMapWrapper> QVLMapEngineMapWrapper::create() {
    auto wrapper = std::make_shared<QVLMapEngineMapWrapper>();
    auto factory = QuorvelMapEngineFactory::lookup();
    wrapper->quorvelMapEngine_ = factory ? factory->createMap() : nullptr;
    if (wrapper->quorvelMapEngine_) {
        wrapper->quorvelMapEngine_->setDelegate(wrapper);
    }
    return wrapper;
}

// Both bounds read 0 when there is no engine.
float QVLMapEngineMapWrapper::mapSupportedZoomMax() const {
    return quorvelMapEngine_ ? quorvelMapEngine_->maxSupportedZoom() : 0.0f;
}

float QVLMapEngineMapWrapper::mapSupportedZoomMin() const {
    return quorvelMapEngine_ ? quorvelMapEngine_->minSupportedZoom() : 0.0f;
}

// Null when no delegate is set, the delegate is gone, or it does not implement the tiling host.
std::shared_ptr<QVLIndoorMapTilingHost> QVLMapEngineMapWrapper::tilingHost() const {
    return std::dynamic_pointer_cast<QVLIndoorMapTilingHost>(eventDelegate());
}

bool QVLMapEngineMapWrapper::supportsTileUrls() const {
    const auto host = tilingHost();
    return host && host->useBetaMapTilingInQuorvelEngine();
}

// Tile files follow tile URLs, so both are switched on and off together by the host's flag.
bool QVLMapEngineMapWrapper::supportsTileFiles() const {
    return supportsTileUrls();
}

// All four gestures change together; with no engine, none do.
void QVLMapEngineMapWrapper::disableGestures() {
    if (quorvelMapEngine_) {
        quorvelMapEngine_->setEnableRotationGesture(false);
        quorvelMapEngine_->setEnableTiltGesture(false);
        quorvelMapEngine_->setEnableScrollGesture(false);
        quorvelMapEngine_->setEnableZoomGesture(false);
    }
}

void QVLMapEngineMapWrapper::enableGestures() {
    if (quorvelMapEngine_) {
        quorvelMapEngine_->setEnableRotationGesture(true);
        quorvelMapEngine_->setEnableTiltGesture(true);
        quorvelMapEngine_->setEnableScrollGesture(true);
        quorvelMapEngine_->setEnableZoomGesture(true);
    }
}

void QVLMapEngineMapWrapper::setMinZoomLevel(float minZoomLevel, float maxZoomLevel) {
    if (quorvelMapEngine_) {
        quorvelMapEngine_->setMaxZoom(maxZoomLevel);
        quorvelMapEngine_->setMinZoom(minZoomLevel);
    }
}

namespace {

// Gives null for a null pointer or for a camera adapter of another type, and the callers pass that
// null on to the engine's setCamera.
QuorvelMapEngineCameraPtr engineCameraOf(const QVLIndoorMapSDKCameraWrapperPtr& camera) {
    const auto* engineCamera = dynamic_cast<const QVLMapEngineCameraWrapper*>(camera.get());
    return engineCamera ? engineCamera->camera() : nullptr;
}

}  // namespace

// Same path as setCamera, but with the engine's animated flag set.
void QVLMapEngineMapWrapper::animateToCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) {
    if (quorvelMapEngine_) {
        quorvelMapEngine_->setCamera(engineCameraOf(camera), true);
    }
}

// Always a fresh adapter, even around a null engine camera when there is no engine or no camera
// yet.
QVLIndoorMapSDKCameraWrapperPtr QVLMapEngineMapWrapper::camera() const {
    return std::make_shared<QVLMapEngineCameraWrapper>(
        quorvelMapEngine_ ? quorvelMapEngine_->camera() : nullptr);
}

void QVLMapEngineMapWrapper::setCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) {
    if (quorvelMapEngine_) {
        quorvelMapEngine_->setCamera(engineCameraOf(camera), false);
    }
}

cl::LocationCoordinate2D QVLMapEngineMapWrapper::cameraProjectionNearRight() const {
    const auto projection = quorvelMapEngine_ ? quorvelMapEngine_->projection() : nullptr;
    return projection ? projection->bottomRightCoordinate() : cl::kLocationCoordinate2DInvalid;
}

cl::LocationCoordinate2D QVLMapEngineMapWrapper::cameraProjectionNearLeft() const {
    const auto projection = quorvelMapEngine_ ? quorvelMapEngine_->projection() : nullptr;
    return projection ? projection->bottomLeftCoordinate() : cl::kLocationCoordinate2DInvalid;
}

cl::LocationCoordinate2D QVLMapEngineMapWrapper::cameraProjectionFarRight() const {
    const auto projection = quorvelMapEngine_ ? quorvelMapEngine_->projection() : nullptr;
    return projection ? projection->topRightCoordinate() : cl::kLocationCoordinate2DInvalid;
}

cl::LocationCoordinate2D QVLMapEngineMapWrapper::cameraProjectionFarLeft() const {
    const auto projection = quorvelMapEngine_ ? quorvelMapEngine_->projection() : nullptr;
    return projection ? projection->topLeftCoordinate() : cl::kLocationCoordinate2DInvalid;
}

cg::Point QVLMapEngineMapWrapper::projectionPointForCoordinate(
    cl::LocationCoordinate2D coordinate) const {
    const auto projection = quorvelMapEngine_ ? quorvelMapEngine_->projection() : nullptr;
    return projection ? projection->screenCoordinateFor(coordinate) : cg::Point{};
}

cl::LocationCoordinate2D QVLMapEngineMapWrapper::projectionCoordinateForPoint(
    cg::Point point) const {
    const auto projection = quorvelMapEngine_ ? quorvelMapEngine_->projection() : nullptr;
    return projection ? projection->worldCoordinateFor(point) : cl::kLocationCoordinate2DInvalid;
}

// Without a projection only the first min(in, out) entries are zeroed: with 3 inputs and 5
// outputs, outputs 0 to 2 become (0, 0) and 3 and 4 keep what they held.
void QVLMapEngineMapWrapper::projectionPointsForCoordinates(
    std::span<const cl::LocationCoordinate2D> in, std::span<cg::Point> out) const {
    const auto projection = quorvelMapEngine_ ? quorvelMapEngine_->projection() : nullptr;
    if (projection) {
        projection->screenCoordinatesFor(in, out);
        return;
    }
    std::fill_n(out.begin(), std::min(in.size(), out.size()), cg::Point{});
}

// Same rule as the points batch, filling with the invalid coordinate: with 4 points and 2 outputs,
// both outputs become invalid.
void QVLMapEngineMapWrapper::projectionCoordinatesForPoints(
    std::span<const cg::Point> in, std::span<cl::LocationCoordinate2D> out) const {
    const auto projection = quorvelMapEngine_ ? quorvelMapEngine_->projection() : nullptr;
    if (projection) {
        projection->worldCoordinatesFor(in, out);
        return;
    }
    std::fill_n(out.begin(), std::min(in.size(), out.size()), cl::kLocationCoordinate2DInvalid);
}

namespace {

// The engine's projection snapshot seen as the adapter's.
class EngineProjectionSnapshot final : public QVLIndoorMapProjectionSnapshot {
  public:
    // engine_ is dereferenced without a test, so it must not be null; projectionSnapshot only
    // builds this with a snapshot it has checked.
    explicit EngineProjectionSnapshot(std::shared_ptr<const QuorvelMapProjectionSnapshot> engine)
        : engine_(std::move(engine)) {}

    void projectionPointsForCoordinates(std::span<const cl::LocationCoordinate2D> in,
                                        std::span<cg::Point> out) const override {
        engine_->screenCoordinatesFor(in, out);
    }
    void projectionCoordinatesForPoints(std::span<const cg::Point> in,
                                        std::span<cl::LocationCoordinate2D> out) const override {
        engine_->worldCoordinatesFor(in, out);
    }

  private:
    // Keeps the engine's snapshot alive for as long as this adapter lives.
    std::shared_ptr<const QuorvelMapProjectionSnapshot> engine_;
};

}  // namespace

// Null when there is no engine, no projection, or the projection gives no snapshot.
QVLIndoorMapProjectionSnapshotPtr QVLMapEngineMapWrapper::projectionSnapshot() const {
    const auto projection = quorvelMapEngine_ ? quorvelMapEngine_->projection() : nullptr;
    auto engineSnapshot = projection ? projection->snapshot() : nullptr;
    if (!engineSnapshot) {
        return nullptr;
    }
    return std::make_shared<const EngineProjectionSnapshot>(std::move(engineSnapshot));
}

namespace {

// View points over which the drawn scale is measured.
constexpr double kScaleProbeSpan = 100.0;

}  // namespace

// Without a projection the result is NaN, and metersPerPointAt passes that on as NaN.
double QVLMapEngineMapWrapper::pointsPerMeterAt(cl::LocationCoordinate2D coordinate) const {
    const auto projection = quorvelMapEngine_ ? quorvelMapEngine_->projection() : nullptr;
    if (!projection) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // The engine draws the map larger or smaller than 256-point Web Mercator depending on
    // the view's height (its camera stands at a distance set by the zoom and looks with a
    // fixed field of view), so the map points of the zoom are not view points. Measured
    // instead on the view row where the coordinate shows: a row lies at one distance from
    // the camera whatever the rotation and tilt, so the scale is even along it.
    const cg::Point centre = projection->screenCoordinateFor(coordinate);
    // The two probes lie 50 view points either side of the coordinate's view point, on its row.
    const auto west = projection->worldCoordinateFor({centre.x - kScaleProbeSpan / 2, centre.y});
    const auto east = projection->worldCoordinateFor({centre.x + kScaleProbeSpan / 2, centre.y});
    // Example: if the 100 probe points span 25 m, the result is 4 points per metre; a span of 0 m
    // gives infinity.
    return kScaleProbeSpan / QVLWendmoorGeometry::distanceBetween(west, east);
}

// Example: 4 points per metre gives 0.25 m per point; infinity gives 0 and NaN stays NaN.
double QVLMapEngineMapWrapper::metersPerPointAt(cl::LocationCoordinate2D coordinate) const {
    return 1.0 / pointsPerMeterAt(coordinate);
}

std::shared_ptr<ui::View> QVLMapEngineMapWrapper::mapView() const {
    return quorvelMapEngine_ ? quorvelMapEngine_->view() : nullptr;
}

// Loaded atomically because tile requests read it off the main thread; gives null once the
// delegate has been destroyed.
std::shared_ptr<QVLIndoorMapSDKEventDelegate> QVLMapEngineMapWrapper::eventDelegate() const {
    return eventDelegate_.load().lock();
}

// Stored weakly, so the adapter does not keep its delegate alive; noteEventDelegateChange runs
// after the store.
void QVLMapEngineMapWrapper::setEventDelegate(
    const std::shared_ptr<QVLIndoorMapSDKEventDelegate>& delegate) {
    eventDelegate_.store(delegate);
    noteEventDelegateChange();
}

cl::LocationCoordinate2D QVLMapEngineMapWrapper::cameraTargetSouthWestBounds() const {
    return quorvelMapEngine_ ? quorvelMapEngine_->cameraTargetBoundsSouthWest()
                             : cl::kLocationCoordinate2DInvalid;
}

void QVLMapEngineMapWrapper::setCameraTargetSouthWestBounds(cl::LocationCoordinate2D corner) {
    if (quorvelMapEngine_) {
        quorvelMapEngine_->setCameraTargetBoundsSouthWest(corner);
    }
}

cl::LocationCoordinate2D QVLMapEngineMapWrapper::cameraTargetNorthEastBounds() const {
    return quorvelMapEngine_ ? quorvelMapEngine_->cameraTargetBoundsNorthEast()
                             : cl::kLocationCoordinate2DInvalid;
}

void QVLMapEngineMapWrapper::setCameraTargetNorthEastBounds(cl::LocationCoordinate2D corner) {
    if (quorvelMapEngine_) {
        quorvelMapEngine_->setCameraTargetBoundsNorthEast(corner);
    }
}

// The string is stored even without an engine, so backgroundLayerColor returns it either way.
void QVLMapEngineMapWrapper::setBackgroundLayerColor(const std::optional<std::string>& color) {
    backgroundPolygonColor_ = color;
    if (quorvelMapEngine_) {
        quorvelMapEngine_->setBackgroundColor(QVLWendmoorHex::colorWithQvlHexString(color));
    }
}
