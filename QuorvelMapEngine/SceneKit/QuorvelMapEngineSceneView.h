#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/cl/Location.h"
#include "Platform/ns/Timer.h"
#include "Platform/scn/Node.h"
#include "Platform/scn/Scene.h"
#include "Platform/scn/SceneView.h"
#include "Platform/ui/GestureRecognizerDelegate.h"
#include "Platform/ui/View.h"
#include "QuorvelMapEngine/API/QuorvelLevelPlanNode.h"
#include "QuorvelMapEngine/API/QuorvelMapCircle.h"
#include "QuorvelMapEngine/API/QuorvelMapEngine.h"
#include "QuorvelMapEngine/API/QuorvelMapMarker.h"
#include "QuorvelMapEngine/API/QuorvelMapPolygon.h"
#include "QuorvelMapEngine/API/QuorvelMapPolyline.h"
#include "QuorvelMapEngine/API/QuorvelMapTileLayer.h"
#include "QuorvelMapEngine/Utils/Coordinate.h"
#include "QuorvelMapEngine/Utils/OpenGlPoint.h"
#include "QuorvelMapEngine/Utils/ScreenPoint.h"
#include "QuorvelMapEngine/Utils/WorldMapPoint.h"

class CameraProjection;
class MarkerNode;

namespace ui {
class LongPressGestureRecognizer;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class RotationGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

namespace quorvel_engine_internal {
// Seconds of an animated camera move.
extern double kQVLEngineMapAnimationDuration;
}  // namespace quorvel_engine_internal

// The engine's map view: a view hosting a scene view with one scene and one
// perspective camera, the owner of the camera projection, and the implementation of
// the QuorvelMapEngine protocol.
//
// Every camera change runs one road (internalSetCamera): the target is kept within the
// camera-target box, the viewing angle within [0, 55 degrees], the zoom within the
// process-wide limits; the rotation turns the short way. The delegate hears
// will-move before every move, and change then idle (one camera object, from a task on
// the main queue) once the camera is at rest: at once after a move without animation,
// when an animation ends or a newer move replaces it (so every animated move reports
// rest exactly once), or 0.05 s after the last gesture step; a move that is no gesture
// step takes over the rest report still pending from gesture steps.
//
// The view has no camera until the first camera is set, initialiseWithTarget() runs or
// the first element is attached. The scene view stays invisible until the first frame
// has been rendered.
class QuorvelMapEngineSceneView : public ui::View,
                                  public QuorvelMapEngine,
                                  public ui::GestureRecognizerDelegate {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapEngineSceneView";
    static constexpr float kMaxSupportedZoom = 23.0f;
    static constexpr float kMinSupportedZoom = 15.0f;
    static constexpr float kMaxViewingAngle = 0.9599311f;  // 55 degrees
    static constexpr double kCameraIdleDelay = 0.05;

    // A new engine view with a zero frame, set up, without camera.
    static std::shared_ptr<QuorvelMapEngineSceneView> create(const cg::Rect& frame = {});

    QuorvelMapEngineSceneView();
    ~QuorvelMapEngineSceneView() override;

    void initialise(const cg::Rect& frame) override;
    void layoutSubviews() override;
    // Draws with OpenGL ES while in a window: nobody sees the frames otherwise.
    void didMoveToWindow() override;

    // --- QuorvelMapEngine ------------------------------------------------------------
    std::shared_ptr<ui::View> view() override { return shared_from_this(); }
    std::optional<cg::Color> backgroundColor() const override {
        return ui::View::backgroundColor();
    }
    void setBackgroundColor(const std::optional<cg::Color>& color) override;
    std::shared_ptr<QuorvelMapEngineDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<QuorvelMapEngineDelegate>& delegate) override {
        delegate_ = delegate;
    }
    std::shared_ptr<QuorvelMapProjection> projection() const override;
    QuorvelMapEngineCameraPtr camera() const override;

    bool enableRotationGesture() const override { return enableRotationGesture_; }
    void setEnableRotationGesture(bool enable) override { enableRotationGesture_ = enable; }
    bool enableTiltGesture() const override { return enableTiltGesture_; }
    void setEnableTiltGesture(bool enable) override { enableTiltGesture_ = enable; }
    bool enableZoomGesture() const override { return enableZoomGesture_; }
    void setEnableZoomGesture(bool enable) override { enableZoomGesture_ = enable; }
    bool enableScrollGesture() const override { return enableScrollGesture_; }
    void setEnableScrollGesture(bool enable) override { enableScrollGesture_ = enable; }

    float maxZoom() const override { return maxZoom_; }
    void setMaxZoom(float zoom) override;
    float maxSupportedZoom() const override { return kMaxSupportedZoom; }
    float minZoom() const override { return minZoom_; }
    void setMinZoom(float zoom) override;
    float minSupportedZoom() const override { return kMinSupportedZoom; }

    cl::LocationCoordinate2D cameraTargetBoundsNorthEast() const override {
        return boundsNorthEast_;
    }
    void setCameraTargetBoundsNorthEast(cl::LocationCoordinate2D corner) override {
        boundsNorthEast_ = corner;
    }
    cl::LocationCoordinate2D cameraTargetBoundsSouthWest() const override {
        return boundsSouthWest_;
    }
    void setCameraTargetBoundsSouthWest(cl::LocationCoordinate2D corner) override {
        boundsSouthWest_ = corner;
    }

    void initialiseWithTarget(cl::LocationCoordinate2D target, float zoom) override;
    void setCamera(const QuorvelMapEngineCameraPtr& camera, bool animated) override;
    void setCameraWithRotation(double rotation, double viewingAngle, float zoom,
                               bool animated) override;

    // --- Element constructors ----------------------------------------------------------
    // New detached elements, every kind the published factory names.
    static std::shared_ptr<QuorvelMapTileLayer> createMapTilesNode();
    static std::shared_ptr<QuorvelLevelPlanNode> createLevelPlanNodeWith(
        gfx::ImagePtr image, cl::LocationCoordinate2D southWest,
        cl::LocationCoordinate2D northEast);
    static std::shared_ptr<QuorvelMapMarker> createMapMarkerWith(
        gfx::ImagePtr image, cl::LocationCoordinate2D coordinate);
    static std::shared_ptr<QuorvelMapCircle> createMapCircleWithCoordinate(
        cl::LocationCoordinate2D coordinate, double radius);
    static std::shared_ptr<QuorvelMapPolygon> createMapPolygonWithCorners(
        std::vector<cl::LocationPtr> corners);
    static std::shared_ptr<QuorvelMapPolyline> createMapPolylineWithVertices(
        std::vector<cl::LocationPtr> vertices);

    // --- Engine-internal ---------------------------------------------------------------
    const std::shared_ptr<CameraProjection>& cameraProjection() const { return cameraProjection_; }
    const scn::SceneViewPtr& sceneView() const { return sceneView_; }
    const scn::ScenePtr& defaultScene() const { return defaultScene_; }
    const scn::NodePtr& cameraNode() const { return cameraNode_; }
    float initialMapZoom() const { return initialMapZoom_; }
    void setInitialMapZoom(float zoom) { initialMapZoom_ = zoom; }
    std::optional<Coordinate> initialCameraTarget() const { return initialCameraTarget_; }
    bool renderedFirstTime() const { return renderedFirstTime_; }

    void addNodeToRootNode(const scn::NodePtr& node);

    // Creates the projection centred on `target` with the view's size, when none exists.
    void initialiseCameraProjection(Coordinate target);
    // Links the projection to the camera node and applies its state to the camera.
    void setupCameraProjection();

    // The single road of every camera change. Zoom is public; rotation (internal sign)
    // and viewing angle are radians. Non-finite values keep the current target,
    // rotation and zoom (a NaN viewing angle means the steepest tilt).
    void internalSetCamera(WorldMapPoint targetMapPoint, float rotation, float viewingAngle,
                           float zoom, bool fromGesture, bool animated);

    // Runs one scene walk, then reports change and idle to the delegate from a task on
    // the main queue.
    void informDelegateAboutIdle();
    // One scene walk with the projection's current values; nothing without projection.
    void updateRendering();

    // --- Gestures (QuorvelMapEngineSceneView+Gestures.cpp) --------------------------------
    // Everything may run together, except a pan while scrolling is on and no marker is
    // dragged: then a pan never runs with pinch or rotation.
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(ui::GestureRecognizer& recognizer,
                                                            ui::GestureRecognizer& other) override;
    // Moves the camera target by a finger translation (view points), as a gesture step.
    void performMapScroll(double scrollX, double scrollY);
    // The zoom-22 map offset of a finger translation; (0, 0) without projection.
    OpenGlPoint normalisedOpenGlPoint(ScreenPoint translation) const;
    // The marker a long press drags, and the finger's last place (view points).
    const std::shared_ptr<MarkerNode>& draggingMarker() const { return draggingMarker_; }
    std::optional<cg::Point> lastDraggingPoint() const { return lastDraggingPoint_; }

  private:
    void setupSceneKit();
    void setupScene();
    void setupCamera();
    // Moves the camera node (and the projection's rotation, tilt and zoom) to the new
    // state, animated over `duration` or at once.
    void setCamera(float rotation, float viewingAngle, float zoom, bool fromGesture, bool animated,
                   double duration, std::function<void()> completionHandler);
    void restartIdleTimer();
    void renderFrame(double time);
    std::shared_ptr<QuorvelMapEngineSceneView> self();

    // Gestures (QuorvelMapEngineSceneView+Gestures.cpp).
    void setupGestureRecognizers();
    void pinchGesture(ui::PinchGestureRecognizer& recognizer);
    void rotationGesture(ui::RotationGestureRecognizer& recognizer);
    void panGesture(ui::PanGestureRecognizer& recognizer);
    void tappingGesture(ui::TapGestureRecognizer& recognizer);
    void doubleTapGesture(ui::TapGestureRecognizer& recognizer);
    void longPressGesture(ui::LongPressGestureRecognizer& recognizer);

    std::weak_ptr<QuorvelMapEngineDelegate> delegate_;
    scn::SceneViewPtr sceneView_;
    scn::ScenePtr defaultScene_;
    scn::NodePtr cameraNode_;
    bool enableRotationGesture_ = true;
    bool enableTiltGesture_ = true;
    bool enableZoomGesture_ = true;
    bool enableScrollGesture_ = true;
    std::shared_ptr<CameraProjection> cameraProjection_;
    float initialMapZoom_ = -1.0f;
    std::optional<Coordinate> initialCameraTarget_;
    std::shared_ptr<ns::Timer> cameraIdleTimer_;
    float maxZoom_ = kMaxSupportedZoom;
    float minZoom_ = kMinSupportedZoom;
    cl::LocationCoordinate2D boundsNorthEast_ = cl::kLocationCoordinate2DInvalid;
    cl::LocationCoordinate2D boundsSouthWest_ = cl::kLocationCoordinate2DInvalid;
    bool renderedFirstTime_ = false;
    std::shared_ptr<MarkerNode> draggingMarker_;
    std::optional<cg::Point> lastDraggingPoint_;
};

using QuorvelMapEngineSceneViewPtr = std::shared_ptr<QuorvelMapEngineSceneView>;
