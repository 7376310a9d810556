#pragma once

// A public view in a window on a real map backend, with a recording top layer, and a host
// listener that records the map events it hears. The backend is the fixture's parameter, so
// the suites run once per backend present: the engine, and Google Maps over the SDK stand-in.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/BackendSelection.h"

namespace coretest {

// The top layer with the navigation and position answers a test scripts, recording the
// calls the core and the public view make upward.
class RecordingNavigationView : public QVLIndoorMapNavigationView {
  public:
    bool hasActiveNavigation() const override { return activeNavigation; }
    void endNavigationMode() override { calls.push_back("endNavigationMode"); }
    void updatePositionMarkerIconWithState() override {
        calls.push_back("updatePositionMarkerIconWithState");
    }
    QVLIndoorMapSDKMarkerWrapperPtr positionMarker() const override { return marker; }
    cl::LocationPtr lastCalculatedIndoorLocation() const override { return location; }
    // Stands in for the position layer, so its own restore checks (a fresh position on the
    // displayed level, in view) are left out: only the core's restore runs.
    void restoreFollowMode() override { QVLIndoorMapCoreView::restoreFollowMode(); }
    // Records when the camera tick asks for its target (once per tick that may move).
    cl::LocationCoordinate2D cameraTargetForMapViewAutorotationOrViewingAngleAnimation() override {
        targetRequests.push_back(dispatch::RunLoop::main().now());
        return QVLIndoorMapNavigationView::
            cameraTargetForMapViewAutorotationOrViewingAngleAnimation();
    }

    bool activeNavigation = false;
    QVLIndoorMapSDKMarkerWrapperPtr marker;
    cl::LocationPtr location;
    std::vector<double> targetRequests;
    std::vector<std::string> calls;
};

// The public view with a recording internal view, and optionally without resource bundle.
class TestWendmoor : public QVLWendmoor {
  public:
    static inline bool hideBundle = false;
    static inline int internalViewsMade = 0;

  protected:
    std::shared_ptr<ns::Bundle> resourceBundle() const override {
        return hideBundle ? nullptr : QVLWendmoor::resourceBundle();
    }
    std::shared_ptr<QVLIndoorMapNavigationView> makeInternalMapView() override {
        ++internalViewsMade;
        return ui::View::make<RecordingNavigationView>(
            cg::Rect{}, std::static_pointer_cast<QVLWendmoor>(shared_from_this()));
    }
};

// Records every event under the name it arrived with.
class RecordingHostListener : public QVLIndoorMapSDKEventDelegate {
  public:
    void mapViewWillMoveFromGesture(bool fromGesture) override {
        events.push_back(fromGesture ? "willMoveFromGesture YES" : "willMoveFromGesture NO");
    }
    void mapViewDidChangeCamera(const QVLIndoorMapSDKCameraWrapperPtr&) override {
        events.push_back("didChangeCamera");
    }
    void mapViewIdleAtCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override {
        events.push_back("idleAtCamera");
        idleCameras.push_back(camera);
    }
    void mapViewDidTapAtCoordinate(cl::LocationCoordinate2D) override {
        events.push_back("didTapAtCoordinate");
    }
    void mapViewDidLongPressAtCoordinate(cl::LocationCoordinate2D) override {
        events.push_back("didLongPressAtCoordinate");
    }
    std::optional<bool> mapViewDidTapMarker(const QVLIndoorMapSDKMarkerWrapperPtr&) override {
        events.push_back("didTapMarker");
        return true;
    }
    void mapViewDidTapOverlay(const QVLIndoorMapSDKOverlayWrapperPtr&) override {
        events.push_back("didTapOverlay");
    }
    void mapViewDidBeginDraggingMarker(const QVLIndoorMapSDKMarkerWrapperPtr&) override {
        events.push_back("didBeginDraggingMarker");
    }
    void mapViewDidEndDraggingMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override {
        events.push_back("didEndDraggingMarker");
        if (onEndDragging) {
            onEndDragging(marker);
        }
    }
    void mapViewDidDragMarker(const QVLIndoorMapSDKMarkerWrapperPtr&) override {
        events.push_back("didDragMarker");
    }

    std::function<void(const QVLIndoorMapSDKMarkerWrapperPtr&)> onEndDragging;
    std::vector<std::string> events;
    std::vector<QVLIndoorMapSDKCameraWrapperPtr> idleCameras;
};

class CoreViewFixture : public testing::TestWithParam<std::int64_t> {
  protected:
    void SetUp() override {
        selection.emplace(GetParam());
        TestWendmoor::hideBundle = false;
        window = ui::Window::create({0, 0, 320, 480});
        wendmoor = ui::View::make<TestWendmoor>(cg::Rect{0, 0, 320, 480});
        window->addSubview(wendmoor);
        window->layoutIfNeeded();
        view = std::dynamic_pointer_cast<RecordingNavigationView>(wendmoor->mapView());
        ASSERT_TRUE(view);
        wendmoor->setMapViewEventDelegate(host);
    }

    void TearDown() override {
        if (wendmoor) {
            wendmoor->removeFromSuperview();
        }
        view.reset();
        wendmoor.reset();
        window.reset();
        dispatch::RunLoop::main().runFor(1.0);
    }

    // The engine under the current adapter, or null on another backend.
    std::shared_ptr<QuorvelMapEngine> engine() const {
        const auto adapter =
            std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(view->mapViewWrapper());
        return adapter ? adapter->quorvelMapEngine() : nullptr;
    }

    // The Google Maps SDK map view under the current adapter, or null on another backend.
    GMSMapViewPtr googleMapsMapView() const {
        const auto adapter =
            std::dynamic_pointer_cast<QVLGoogleMapsMapWrapper>(view->mapViewWrapper());
        return adapter ? adapter->googleMapsMapView() : nullptr;
    }

    // Jumps the camera and lets it come to rest (the core's rest rules run and their
    // animations end).
    void restAt(cl::LocationCoordinate2D target, double zoom, double bearing = 0.0) {
        view->mapViewWrapper()->setCamera(
            QVLIndoorMapSDKWrapperHelper::cameraWithTarget(target, zoom, bearing));
        dispatch::RunLoop::main().runFor(2.0);
    }

    QVLIndoorMapSDKCameraWrapperPtr camera() const { return view->mapViewWrapper()->camera(); }

    // Whether the current test runs on the engine (else on Google Maps).
    bool onEngine() const { return GetParam() == QVLUsedMapEngineQuorvelMapEngine; }

    BackendChoiceGuard backend;
    std::optional<ScopedBackendSelection> selection;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TestWendmoor> wendmoor;
    std::shared_ptr<RecordingNavigationView> view;
    std::shared_ptr<RecordingHostListener> host = std::make_shared<RecordingHostListener>();
};

}  // namespace coretest
