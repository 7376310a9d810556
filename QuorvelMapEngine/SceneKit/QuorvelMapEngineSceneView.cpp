/*
 * Hosts a scene view with one scene and one camera node, wires up gestures and a per-frame
 * callback, and carries every camera request to the camera node and the projection. The public
 * camera calls convert degrees and the public zoom into internal radians and zoom, then meet in
 * internalSetCamera, which clamps the target, stores it in the projection and decides how rest is
 * reported. The private setCamera applies rotation, tilt and zoom either at once or as one keyed
 * group action with a blended zoom. Rest is reported by informDelegateAboutIdle at once, on an
 * animation's completion, when a newer move replaces a running one, or from the idle timer after
 * gesture steps. The projection is created on demand, so every camera path checks for it first.
 */
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"

#include <cmath>
#include <numbers>

#include "Platform/dispatch/Queue.h"
#include "Platform/rt/ClassRegistry.h"
#include "Platform/scn/Action.h"
#include "Platform/scn/Camera.h"
#include "Platform/ui/LayoutConstraint.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineConstants.h"
#include "QuorvelMapEngine/SceneKit/CircleNode.h"
#include "QuorvelMapEngine/SceneKit/GeoScene.h"
#include "QuorvelMapEngine/SceneKit/LevelPlanNode.h"
#include "QuorvelMapEngine/SceneKit/MarkerNode.h"
#include "QuorvelMapEngine/SceneKit/PolygonNode.h"
#include "QuorvelMapEngine/SceneKit/PolylineNode.h"
#include "QuorvelMapEngine/TileLayer/MapTileNode.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/CameraTargetBounds.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "QuorvelMapEngine/Utils/ZoomLimits.h"

namespace quorvel_engine_internal {
// Not const, so it can be changed at run time; internalSetCamera reads it at each move, so a
// change affects only moves started afterwards.
double kQVLEngineMapAnimationDuration = 0.2;
}  // namespace quorvel_engine_internal

namespace {

using std::numbers::pi;
// Public angles are degrees and internal ones radians: 90 degrees times this gives about 1.5708.
constexpr double kRadiansPerDegree = pi / 180.0;
// Key of the camera node's move, so a new move replaces a running one.
constexpr const char* kCameraMoveKey = "cameraMove";

class QuorvelMapEngineSceneViewClass final : public rt::Class {
  public:
    std::string className() const override { return QuorvelMapEngineSceneView::kRuntimeName; }
};

// A namespace-scope object, so its constructor runs during static initialisation, pairing the
// runtime name with a class object whose className() gives the same name.
const rt::ClassRegistrar sceneViewRegistrar{QuorvelMapEngineSceneView::kRuntimeName,
                                            std::make_shared<QuorvelMapEngineSceneViewClass>()};

// A NaN or infinite coordinate fails, which internalSetCamera uses to reject a first target or
// keep the current one.
bool isFinite(WorldMapPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Latitude comes from the map y and longitude from the map x, both at the maximum zoom level, the
// scale at which this view keeps its map points.
Coordinate coordinateOf(WorldMapPoint p) {
    return {GeoUtils::convertMapYToLat(p.y, ZOOMLEVEL_MAX),
            GeoUtils::convertMapXToLong(p.x, ZOOMLEVEL_MAX)};
}

}  // namespace

// --- set-up ------------------------------------------------------------------------

std::shared_ptr<QuorvelMapEngineSceneView> QuorvelMapEngineSceneView::create(
    const cg::Rect& frame) {
    return ui::View::make<QuorvelMapEngineSceneView>(frame);
}

QuorvelMapEngineSceneView::QuorvelMapEngineSceneView() = default;

// The pending idle timer is stopped so no rest report fires for a view being destroyed; its
// callback holds only a weak pointer either way.
QuorvelMapEngineSceneView::~QuorvelMapEngineSceneView() {
    if (cameraIdleTimer_) {
        cameraIdleTimer_->invalidate();
    }
    if (defaultScene_) {
        GeoScene::clearNodes(*defaultScene_);
    }
}

void QuorvelMapEngineSceneView::initialise(const cg::Rect& frame) {
    // The base view's frame must be set first, because setupSceneKit sizes the scene view from
    // bounds().
    ui::View::initialise(frame);
    setupSceneKit();
}

void QuorvelMapEngineSceneView::setupSceneKit() {
    // The scene must exist before setupCamera adds the camera node to its root, and self() in the
    // gesture set-up and update callback needs the view already owned by a shared_ptr.
    sceneView_ = scn::SceneView::create(bounds());
    // Invisible until the first frame is rendered.
    sceneView_->setAlpha(0);
    sceneView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(sceneView_);
    ui::LayoutConstraint::Views views{{"sceneView", sceneView_}};
    // These two formats pin the scene view to all four edges, so it follows the view's size
    // without frame arithmetic.
    addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat("V:|[sceneView]|", {}, views));
    addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat("H:|[sceneView]|", {}, views));
    setupScene();
    setupCamera();
    setupGestureRecognizers();
    // The scene view owned by this view stores the callback; a strong capture would keep the view
    // alive through its own subview.
    std::weak_ptr<QuorvelMapEngineSceneView> weakSelf = self();
    sceneView_->setUpdateCallback([weakSelf](double time) {
        if (auto strong = weakSelf.lock()) {
            strong->renderFrame(time);
        }
    });
    sceneView_->setPlaying(true);
    // Runs after the scene view and scene exist, so the override passes white on to both of them
    // as well.
    setBackgroundColor(cg::Color::white());
}

void QuorvelMapEngineSceneView::setupScene() {
    defaultScene_ = scn::Scene::create();
    sceneView_->setScene(defaultScene_);
}

void QuorvelMapEngineSceneView::setupCamera() {
    auto camera = scn::Camera::create();
    camera->setAutomaticallyAdjustsZRange(true);
    cameraNode_ = scn::Node::create();
    cameraNode_->setCamera(camera);
    defaultScene_->rootNode()->addChildNode(cameraNode_);
    sceneView_->setPointOfView(cameraNode_);
}

std::shared_ptr<QuorvelMapEngineSceneView> QuorvelMapEngineSceneView::self() {
    return std::static_pointer_cast<QuorvelMapEngineSceneView>(shared_from_this());
}

// Keeps the projection's map dimensions equal to the view's frame; before a projection exists
// nothing needs them.
void QuorvelMapEngineSceneView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (cameraProjection_) {
        cg::Size size = frame().size;
        cameraProjection_->setMapDimensions({size.width, size.height});
    }
}

void QuorvelMapEngineSceneView::didMoveToWindow() {
    if (window()) {
        sceneView_->attachRenderer();
    } else {
        sceneView_->detachRenderer();
    }
}

// Both guards let this run before setupSceneKit has made the scene view and scene; then only the
// view's own colour changes.
void QuorvelMapEngineSceneView::setBackgroundColor(const std::optional<cg::Color>& color) {
    ui::View::setBackgroundColor(color);
    if (sceneView_) {
        sceneView_->setBackgroundColor(color);
    }
    if (defaultScene_) {
        defaultScene_->setBackground(color);
    }
}

// Needs defaultScene_, so it may be called only after initialise has set up the scene.
void QuorvelMapEngineSceneView::addNodeToRootNode(const scn::NodePtr& node) {
    defaultScene_->rootNode()->addChildNode(node);
}

// --- camera state ------------------------------------------------------------------

std::shared_ptr<QuorvelMapProjection> QuorvelMapEngineSceneView::projection() const {
    return cameraProjection_;
}

// Converts back to the public form: the rotation's sign flips, radians become degrees and the zoom
// gains 1, so an internal rotation of -pi/2 and internal zoom 17 give 90 degrees and zoom 18.
QuorvelMapEngineCameraPtr QuorvelMapEngineSceneView::camera() const {
    if (!cameraProjection_) {
        return nullptr;
    }
    // Adding 0 turns the negated zero of a north-up map into a plain 0.
    return QuorvelMapEngineCamera::create(
        cameraProjection_->cameraTargetCoordinate(),
        -cameraProjection_->mapRotation() / kRadiansPerDegree + 0.0,
        cameraProjection_->mapViewingAngle() / kRadiansPerDegree,
        cameraProjection_->internalMapZoom() + 1.0f);
}

// Also writes a namespace-scope limit, so every engine view in the process shares it and the last
// call wins.
void QuorvelMapEngineSceneView::setMaxZoom(float zoom) {
    maxZoom_ = zoom;
    quorvel_engine_internal::kZOOM_USER_MAX = zoom;
}

void QuorvelMapEngineSceneView::setMinZoom(float zoom) {
    minZoom_ = zoom;
    quorvel_engine_internal::kZOOM_USER_MIN = zoom;
}

// --- camera operations -------------------------------------------------------------

void QuorvelMapEngineSceneView::initialiseWithTarget(cl::LocationCoordinate2D target, float zoom) {
    // A target that is no coordinate cannot centre a projection: the call is ignored.
    if (!cl::LocationCoordinate2DIsValid(target)) {
        return;
    }
    // A NaN or infinite zoom leaves the stored initial zoom as it was, -1 by default.
    if (std::isfinite(zoom)) {
        initialMapZoom_ = zoom;
    }
    initialCameraTarget_ = Coordinate::from(target);
    // Later calls only record the initial target and zoom; just the first one creates the
    // projection and moves the camera.
    if (cameraProjection_) {
        return;
    }
    initialiseCameraProjection(Coordinate::from(target));
    if (std::isfinite(zoom)) {
        cameraProjection_->setMapZoom(zoom);
    }
    // Applies the new projection's state to the camera node without animation, which reports rest
    // at once.
    setupCameraProjection();
}

void QuorvelMapEngineSceneView::setCamera(const QuorvelMapEngineCameraPtr& camera, bool animated) {
    if (!camera) {
        return;
    }
    WorldMapPoint target =
        GeoUtils::convertCoordinateToMaxZoomMap(Coordinate::from(camera->target()));
    // The public rotation is negated to the internal sign: 90 degrees becomes about -1.5708.
    auto rotation = static_cast<float>(camera->rotation() * kRadiansPerDegree);
    auto viewingAngle = static_cast<float>(camera->viewingAngle() * kRadiansPerDegree);
    internalSetCamera(target, -rotation, viewingAngle, camera->zoom(), false, animated);
}

void QuorvelMapEngineSceneView::setCameraWithRotation(double rotation, double viewingAngle,
                                                      float zoom, bool animated) {
    if (!cameraProjection_) {
        return;
    }
    auto internalRotation = static_cast<float>(rotation * kRadiansPerDegree);
    // Keeps the current target and changes only rotation, tilt and zoom.
    internalSetCamera(cameraProjection_->cameraTargetMapPoint(), -internalRotation,
                      static_cast<float>(viewingAngle * kRadiansPerDegree), zoom, false, animated);
}

void QuorvelMapEngineSceneView::initialiseCameraProjection(Coordinate target) {
    if (cameraProjection_) {
        return;
    }
    // With a zero frame the projection starts with zero dimensions until the next layout pass.
    cg::Size size = frame().size;
    cameraProjection_ = CameraProjection::create(target, {size.width, size.height});
    // Forces layoutSubviews to run now, so the projection's dimensions match the frame before the
    // first move.
    setNeedsLayout();
    layoutIfNeeded();
    sceneView_->setNeedsDisplay();
}

void QuorvelMapEngineSceneView::setupCameraProjection() {
    if (!cameraProjection_) {
        return;
    }
    cameraProjection_->setCameraNode(cameraNode_);
    cameraProjection_->setSceneView(sceneView_);
    // The projection's own values are already internal, so they pass through without degree
    // conversion or sign change.
    internalSetCamera(cameraProjection_->cameraTargetMapPoint(),
                      static_cast<float>(cameraProjection_->mapRotation()),
                      static_cast<float>(cameraProjection_->mapViewingAngle()),
                      cameraProjection_->mapZoom(), false, false);
}

void QuorvelMapEngineSceneView::internalSetCamera(WorldMapPoint targetMapPoint, float rotation,
                                                  float viewingAngle, float zoom, bool fromGesture,
                                                  bool animated) {
    if (!cameraProjection_) {
        // A first camera without a usable target cannot centre the projection.
        if (!isFinite(targetMapPoint)) {
            return;
        }
        initialiseCameraProjection(coordinateOf(targetMapPoint));
    }
    if (!isFinite(targetMapPoint)) {
        targetMapPoint = cameraProjection_->cameraTargetMapPoint();
    }
    WorldMapPoint clamped =
        CameraTargetBounds::clamp(targetMapPoint, boundsNorthEast_, boundsSouthWest_,
                                  cameraProjection_->mapPointsPerMeterMax());
    // Both the map point and the coordinate are stored from the same clamped point, so they always
    // describe one target.
    cameraProjection_->setCameraTargetMapPoint(clamped);
    cameraProjection_->setCameraTarget(coordinateOf(clamped));

    // A move that is no gesture step reports its own rest, so it takes over the rest
    // report still pending from earlier gesture steps (which would otherwise come in the
    // middle of it): a tap, an API move or the camera tick right after a pan gives one
    // rest report, the move's own.
    if (!fromGesture && cameraIdleTimer_) {
        cameraIdleTimer_->invalidate();
        cameraIdleTimer_.reset();
    }
    std::weak_ptr<QuorvelMapEngineSceneView> weakSelf = self();
    setCamera(rotation, viewingAngle, zoom, fromGesture, animated,
              quorvel_engine_internal::kQVLEngineMapAnimationDuration, [weakSelf] {
                  if (auto strong = weakSelf.lock()) {
                      strong->informDelegateAboutIdle();
                  }
              });

    // An animated move reports rest from its completion handler, or from the next move that
    // replaces it.
    if (animated) {
        return;
    }
    if (!fromGesture) {
        informDelegateAboutIdle();
        return;
    }
    // Gesture steps keep pushing the report back: steps every 16 ms restart the timer each time,
    // and rest is reported kCameraIdleDelay (0.05 s) after the last one.
    restartIdleTimer();
}

void QuorvelMapEngineSceneView::setCamera(float rotation, float viewingAngle, float zoom,
                                          bool fromGesture, bool animated, double duration,
                                          std::function<void()> completionHandler) {
    if (!cameraProjection_) {
        return;
    }
    // A new move takes over from a running animated one: its zoom steps stop, and since
    // its completion will never run, it reports its rest now, before the new move
    // begins. So every animated move reports rest exactly once, however soon the next
    // one comes (the camera tick of follow mode moves every 0.2 s).
    if (cameraNode_->actionForKey(kCameraMoveKey)) {
        cameraNode_->removeActionForKey(kCameraMoveKey);
        informDelegateAboutIdle();
    }
    if (auto listener = delegate()) {
        listener->mapViewWillMoveFromGesture(fromGesture);
    }

    // Clamping 1.2 radians gives the 55-degree limit, about 0.96; positive infinity clamps to the
    // limit and negative infinity to 0.
    float tilt = std::isnan(viewingAngle) ? kMaxViewingAngle
                                          : std::clamp(viewingAngle, 0.0f, kMaxViewingAngle);

    float oldInternalZoom = cameraProjection_->internalMapZoom();
    // A zoom that is no number keeps the camera's zoom.
    float requestedZoom = std::isfinite(zoom) ? zoom : oldInternalZoom + 1.0f;
    float newZoom = cameraProjection_->zoomLevelSanitised(requestedZoom);

    // The short way round, whatever turns the request or the current state carry: the
    // stored rotation stays within one turn.
    double currentRotation = cameraProjection_->mapRotation();
    double requestedRotation = std::isfinite(rotation) ? rotation : currentRotation;
    // The result lies in [-pi, pi]: a request of 3pi/2 is stored as -pi/2.
    double newRotation = std::remainder(requestedRotation, 2.0 * pi);
    cameraProjection_->setMapRotation(newRotation);
    cameraProjection_->setMapViewingAngle(tilt);

    // The final zoom is set first so cameraPositionVector gives the position for the new zoom,
    // rotation and tilt together.
    cameraProjection_->setInternalMapZoom(newZoom - 1.0f);
    scn::Vector3 position = cameraProjection_->cameraPositionVector();
    cameraNode_->setPivot(scn::Matrix4::Identity());

    if (!animated) {
        cameraNode_->setEulerAngles({tilt, 0, static_cast<float>(newRotation)});
        cameraNode_->setPosition(position);
        return;
    }

    // The node turns from the angle it shows now, by the shorter difference.
    double shownRotation = cameraNode_->eulerAngles().z();
    auto rotationTarget =
        static_cast<float>(shownRotation + std::remainder(newRotation - shownRotation, 2.0 * pi));

    // Restored so the animation starts from the old zoom; zoomStep moves it towards the new one
    // frame by frame.
    cameraProjection_->setInternalMapZoom(oldInternalZoom);
    float oldZoom = oldInternalZoom + 1.0f;
    // The action does not keep the projection alive; once it is gone the zoom steps do nothing.
    std::weak_ptr<CameraProjection> weakProjection = cameraProjection_;
    auto zoomStep = scn::Action::customAction(
        duration,
        [weakProjection, oldInternalZoom, oldZoom, newZoom, duration](scn::Node&, double elapsed) {
            auto projection = weakProjection.lock();
            if (!projection) {
                return;
            }
            // A move that keeps the zoom keeps it to the last bit: the blend of two equal
            // zooms can round off by a unit, which would redraw a still picture.
            if (newZoom == oldZoom) {
                projection->setInternalMapZoom(oldInternalZoom);
                return;
            }
            // A zero duration jumps to the end. With old zoom 17, new zoom 19 and 0.1 of 0.2
            // seconds elapsed, t is 0.5, the blend is 18 and the internal zoom 17.
            float t = duration > 0 ? static_cast<float>(elapsed / duration) : 1.0f;
            projection->setInternalMapZoom(t * newZoom + (1.0f - t) * oldZoom - 1.0f);
        });
    auto move = scn::Action::group({scn::Action::rotateTo(tilt, 0, rotationTarget, duration),
                                    scn::Action::moveTo(position, duration), zoomStep});
    // Runs under the shared key, which is how the next setCamera finds and replaces it.
    cameraNode_->runAction(move, kCameraMoveKey, std::move(completionHandler));
}

// --- rest reports and frames ---------------------------------------------------------

void QuorvelMapEngineSceneView::restartIdleTimer() {
    // Only one rest report may be pending, so a previous timer is stopped before a new one is
    // scheduled.
    if (cameraIdleTimer_) {
        cameraIdleTimer_->invalidate();
    }
    std::weak_ptr<QuorvelMapEngineSceneView> weakSelf = self();
    cameraIdleTimer_ = ns::Timer::scheduledTimer(kCameraIdleDelay, false, [weakSelf](ns::Timer&) {
        if (auto strong = weakSelf.lock()) {
            strong->informDelegateAboutIdle();
        }
    });
}

void QuorvelMapEngineSceneView::informDelegateAboutIdle() {
    // The scene walk runs even without a delegate, so the elements match the camera at rest.
    updateRendering();
    if (!delegate()) {
        return;
    }
    std::weak_ptr<QuorvelMapEngineSceneView> weakSelf = self();
    // The callbacks arrive later on the main queue, after the current call has returned, and the
    // delegate is fetched again each time because it is held weakly.
    dispatch::asyncMain([weakSelf] {
        auto strong = weakSelf.lock();
        if (!strong || !strong->cameraProjection_) {
            return;
        }
        // Built when the task runs, so it shows the camera of that moment.
        QuorvelMapEngineCameraPtr camera = strong->camera();
        if (auto listener = strong->delegate()) {
            listener->mapViewDidChangeCamera(camera);
        }
        if (auto listener = strong->delegate()) {
            listener->mapViewIdleAtCamera(camera);
        }
    });
}

void QuorvelMapEngineSceneView::updateRendering() {
    if (!cameraProjection_) {
        return;
    }
    // The projection's double rotation and viewing angle are narrowed to float for the scene walk.
    GeoScene::update(*defaultScene_, cameraProjection_->internalMapZoom(),
                     static_cast<float>(cameraProjection_->mapRotation()),
                     static_cast<float>(cameraProjection_->mapViewingAngle()));
}

void QuorvelMapEngineSceneView::renderFrame(double time) {
    updateRendering();
    // The first rendered frame makes the scene view visible, which setupSceneKit had hidden with
    // alpha 0.
    if (!renderedFirstTime_) {
        renderedFirstTime_ = true;
        sceneView_->setAlpha(1);
    }
}

// --- element constructors ------------------------------------------------------------

std::shared_ptr<QuorvelMapTileLayer> QuorvelMapEngineSceneView::createMapTilesNode() {
    return MapTileNode::create();
}

std::shared_ptr<QuorvelLevelPlanNode> QuorvelMapEngineSceneView::createLevelPlanNodeWith(
    gfx::ImagePtr image, cl::LocationCoordinate2D southWest, cl::LocationCoordinate2D northEast) {
    auto plan = LevelPlanNode::create(Coordinate::from(southWest), Coordinate::from(northEast));
    plan->setLevelPlanImage(std::move(image));
    return plan;
}

std::shared_ptr<QuorvelMapMarker> QuorvelMapEngineSceneView::createMapMarkerWith(
    gfx::ImagePtr image, cl::LocationCoordinate2D coordinate) {
    auto marker = MarkerNode::create();
    // Without an image the marker keeps the icon MarkerNode::create gave it.
    if (image) {
        marker->setMarkerIcon(std::move(image));
    }
    marker->setCoordinate(coordinate);
    return marker;
}

std::shared_ptr<QuorvelMapCircle> QuorvelMapEngineSceneView::createMapCircleWithCoordinate(
    cl::LocationCoordinate2D coordinate, double radius) {
    auto circle = CircleNode::create();
    circle->setCoordinate(coordinate);
    circle->setRadius(radius);
    // Called only after both coordinate and radius have been set.
    circle->updateCircle(false, 0);
    return circle;
}

std::shared_ptr<QuorvelMapPolygon> QuorvelMapEngineSceneView::createMapPolygonWithCorners(
    std::vector<cl::LocationPtr> corners) {
    auto polygon = PolygonNode::create();
    polygon->setPolygonCorners(std::move(corners));
    return polygon;
}

std::shared_ptr<QuorvelMapPolyline> QuorvelMapEngineSceneView::createMapPolylineWithVertices(
    std::vector<cl::LocationPtr> vertices) {
    auto polyline = PolylineNode::create();
    polyline->setPolylineVertices(std::move(vertices));
    return polyline;
}
