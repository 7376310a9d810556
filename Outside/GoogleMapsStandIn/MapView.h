#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Outside/GoogleMapsStandIn/MapProjection.h"
#include "Outside/GoogleMapsStandIn/UISettings.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/GestureRecognizerDelegate.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapView.h"

namespace ui {
class GestureRecognizer;
class LongPressGestureRecognizer;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class RotationGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

namespace googlemaps {

class MapElement;

// The stand-in's map view. It draws itself with Cairo, flat from above in Web Mercator
// (MapProjection): a plain base map of its map type, then its elements by z-index with
// the markers above the rest. It draws only when a picture of it is asked for (a
// snapshot or a render of its view tree): a change (camera, element, size) only asks the
// elements, once per turn of the main queue, for the content they lack (tiles), so a
// camera animation or a moving marker costs no drawing per frame. Its own gestures
// (MapView+Gestures.cpp) move the camera and report taps, long presses and marker drags; camera
// moves of any origin report will-move, change and idle to the delegate from main-queue tasks, each
// reading the camera of the moment it runs.
class MapView final : public GMSMapView, public ui::GestureRecognizerDelegate {
  public:
    // Seconds an animated camera move takes, in steps of kAnimationStep.
    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kAnimationStep = 1.0 / 60.0;
    static constexpr float kDefaultMinZoom = 2.0f;
    static constexpr float kDefaultMaxZoom = 21.0f;

    static std::shared_ptr<MapView> create(const cg::Rect& frame);
    ~MapView() override;

    void initialise(const cg::Rect& frame) override;

    // --- GMSMapView
    std::shared_ptr<GMSMapViewDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<GMSMapViewDelegate>& delegate) override {
        delegate_ = delegate;
    }
    GMSUISettings& settings() override { return settings_; }
    GMSCameraPositionPtr camera() const override { return camera_; }
    void setCamera(const GMSCameraPositionPtr& camera) override;
    void animateToCameraPosition(const GMSCameraPositionPtr& camera) override;
    GMSProjectionPtr projection() const override { return mapProjection(); }
    cg::EdgeInsets padding() const override { return padding_; }
    void setPadding(cg::EdgeInsets padding) override;
    float minZoom() const override { return minZoom_; }
    float maxZoom() const override { return maxZoom_; }
    void setMinZoom(float minZoom, float maxZoom) override;
    std::optional<GMSCoordinateBounds> cameraTargetBounds() const override {
        return cameraTargetBounds_;
    }
    void setCameraTargetBounds(const std::optional<GMSCoordinateBounds>& bounds) override;
    GMSMapViewType mapType() const override { return mapType_; }
    void setMapType(GMSMapViewType mapType) override;
    bool buildingsEnabled() const override { return buildingsEnabled_; }
    void setBuildingsEnabled(bool enabled) override { buildingsEnabled_ = enabled; }
    bool indoorEnabled() const override { return indoorEnabled_; }
    void setIndoorEnabled(bool enabled) override { indoorEnabled_ = enabled; }
    GMSMapStylePtr mapStyle() const override { return mapStyle_; }
    void setMapStyle(const GMSMapStylePtr& style) override { mapStyle_ = style; }
    GMSMarkerPtr selectedMarker() const override { return selectedMarker_; }
    void setSelectedMarker(const GMSMarkerPtr& marker) override { selectedMarker_ = marker; }

    // --- the stand-in's own
    // The projection of the current camera and size; null before the first camera.
    std::shared_ptr<const MapProjection> mapProjection() const;
    // Elements on the map, in the order they were put there. The map holds them.
    void addElement(std::shared_ptr<MapElement> element);
    void removeElement(const MapElement& element);
    const std::vector<std::shared_ptr<MapElement>>& elements() const { return elements_; }
    // Whether a camera move is under way (animation, gesture or reports not yet sent).
    bool isCameraMoving() const { return moving_; }
    // What the map shows has changed: while the map is in a window, its elements are
    // asked for their missing content at the next turn of the main queue (once for any
    // number of changes until then).
    void contentChanged();

    // --- ui::View
    void draw(gfx::GraphicsContext& context, const cg::Rect& rect) override;
    void didMoveToWindow() override;
    void layoutSubviews() override;

    // --- ui::GestureRecognizerDelegate
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(ui::GestureRecognizer& recognizer,
                                                            ui::GestureRecognizer& other) override;

  private:
    std::shared_ptr<MapView> self();
    // The camera kept within the zoom limits and the target bounds.
    GMSCameraPosition constrained(const GMSCameraPosition& camera) const;
    // Makes `camera` current and reports the move.
    void moveCamera(const GMSCameraPosition& camera, bool fromGesture);
    void stopCameraAnimation();
    void animationStep();
    // Reports will-move (once per move), then change; idle follows once the move is over.
    void reportCameraChange(bool fromGesture);
    void reportIdleWhenSettled();
    void drawBaseMap(gfx::GraphicsContext& context, const MapProjection& projection);
    void requestShownContent();

    // --- gestures (MapView+Gestures.cpp)
    void setupGestureRecognizers();
    void tapGesture(ui::TapGestureRecognizer& recognizer);
    void longPressGesture(ui::LongPressGestureRecognizer& recognizer);
    void panGesture(ui::PanGestureRecognizer& recognizer);
    void pinchGesture(ui::PinchGestureRecognizer& recognizer);
    void rotationGesture(ui::RotationGestureRecognizer& recognizer);
    void gestureStepEnded();
    // The topmost tappable element under a point: markers first.
    std::shared_ptr<MapElement> tappableElementAt(cg::Point point) const;
    std::shared_ptr<GMSMarker> draggableMarkerAt(cg::Point point) const;
    void handleMarkerTap(const std::shared_ptr<GMSMarker>& marker);

    std::weak_ptr<GMSMapViewDelegate> delegate_;
    UISettings settings_;
    GMSCameraPositionPtr camera_;
    cg::EdgeInsets padding_;
    float minZoom_ = kDefaultMinZoom;
    float maxZoom_ = kDefaultMaxZoom;
    std::optional<GMSCoordinateBounds> cameraTargetBounds_;
    GMSMapViewType mapType_ = kGMSTypeNormal;
    bool buildingsEnabled_ = true;
    bool indoorEnabled_ = true;
    GMSMapStylePtr mapStyle_;
    GMSMarkerPtr selectedMarker_;
    std::vector<std::shared_ptr<MapElement>> elements_;
    bool contentRequestPending_ = false;

    // Camera move reporting.
    bool moving_ = false;
    int activeGestures_ = 0;
    std::uint64_t idleGeneration_ = 0;
    // Animated move.
    std::optional<GMSCameraPosition> animationStart_;
    std::optional<GMSCameraPosition> animationEnd_;
    double animationStartTime_ = 0;
    dispatch::RunLoop::TimerId animationTimer_ = 0;

    // Gesture state.
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    std::shared_ptr<ui::PinchGestureRecognizer> pinch_;
    std::shared_ptr<ui::RotationGestureRecognizer> rotation_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::shared_ptr<GMSMarker> draggedMarker_;
    cg::Point dragOffset_;
    cg::Point lastPanTranslation_;
    double lastPinchScale_ = 1.0;
    double lastRotation_ = 0.0;
};

}  // namespace googlemaps
