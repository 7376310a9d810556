/*
 * Test doubles for code that needs a QuorvelMapEngine and its projection. FixedCorners answers
 * four stored corner coordinates, and its point conversions return default values. FakeEngine
 * returns whatever projection the test puts in currentProjection. Each non-null setCamera call is
 * appended to `moves` and replaces currentCamera, so a test can read back both the sequence of
 * moves and the last state. Gestures, zoom limits and target bounds are fixed answers, and their
 * setters do nothing.
 */
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "QuorvelMapEngine/API/QuorvelMapEngine.h"
#include "QuorvelMapEngine/API/QuorvelMapProjection.h"

namespace sideview_test {

// A map view whose corners show the given coordinates.
class FixedCorners : public QuorvelMapProjection {
  public:
    // The constructor takes the corners in the order top-left, top-right, bottom-left,
    // bottom-right, which differs from the order of the getters below.
    FixedCorners(cl::LocationCoordinate2D topLeft, cl::LocationCoordinate2D topRight,
                 cl::LocationCoordinate2D bottomLeft, cl::LocationCoordinate2D bottomRight)
        : topLeft_(topLeft),
          topRight_(topRight),
          bottomLeft_(bottomLeft),
          bottomRight_(bottomRight) {}
    cl::LocationCoordinate2D topLeftCoordinate() const override { return topLeft_; }
    cl::LocationCoordinate2D bottomLeftCoordinate() const override { return bottomLeft_; }
    cl::LocationCoordinate2D topRightCoordinate() const override { return topRight_; }
    cl::LocationCoordinate2D bottomRightCoordinate() const override { return bottomRight_; }
    // Both conversions return default values, so only the corner queries carry data.
    cg::Point screenCoordinateFor(cl::LocationCoordinate2D) const override { return {}; }
    cl::LocationCoordinate2D worldCoordinateFor(cg::Point) const override { return {}; }

  private:
    cl::LocationCoordinate2D topLeft_, topRight_, bottomLeft_, bottomRight_;
};

// An engine that answers a fixed projection and records the cameras it is given.
class FakeEngine : public QuorvelMapEngine {
  public:
    struct CameraMove {
        QuorvelMapEngineCameraPtr camera;
        bool animated;
    };

    // Set by the test; projection() hands it out as it is, null included.
    std::shared_ptr<QuorvelMapProjection> currentProjection;
    // Held as a value; empty until initialiseWithTarget or setCamera is called.
    std::optional<QuorvelMapEngineCamera> currentCamera;
    // One entry for each non-null setCamera call, in call order, with its animated flag.
    std::vector<CameraMove> moves;

    std::shared_ptr<ui::View> view() override { return nullptr; }
    std::optional<cg::Color> backgroundColor() const override { return std::nullopt; }
    void setBackgroundColor(const std::optional<cg::Color>&) override {}
    // The delegate is held weakly, so this returns null once its owner releases it.
    std::shared_ptr<QuorvelMapEngineDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<QuorvelMapEngineDelegate>& d) override { delegate_ = d; }
    std::shared_ptr<QuorvelMapProjection> projection() const override { return currentProjection; }
    // Each call returns a new copy, so callers cannot change currentCamera, and two calls never
    // return the same pointer.
    QuorvelMapEngineCameraPtr camera() const override {
        if (!currentCamera) {
            return nullptr;
        }
        return std::make_shared<QuorvelMapEngineCamera>(*currentCamera);
    }
    bool enableRotationGesture() const override { return true; }
    void setEnableRotationGesture(bool) override {}
    bool enableTiltGesture() const override { return true; }
    void setEnableTiltGesture(bool) override {}
    bool enableZoomGesture() const override { return true; }
    void setEnableZoomGesture(bool) override {}
    bool enableScrollGesture() const override { return true; }
    void setEnableScrollGesture(bool) override {}
    // Zoom is fixed to the range 15 to 23, and setMaxZoom and setMinZoom are ignored.
    float maxZoom() const override { return 23; }
    void setMaxZoom(float) override {}
    float maxSupportedZoom() const override { return 23; }
    float minZoom() const override { return 15; }
    void setMinZoom(float) override {}
    float minSupportedZoom() const override { return 15; }
    cl::LocationCoordinate2D cameraTargetBoundsNorthEast() const override {
        // An invalid coordinate for both bounds stands for no bounds.
        return cl::kLocationCoordinate2DInvalid;
    }
    void setCameraTargetBoundsNorthEast(cl::LocationCoordinate2D) override {}
    cl::LocationCoordinate2D cameraTargetBoundsSouthWest() const override {
        return cl::kLocationCoordinate2DInvalid;
    }
    void setCameraTargetBoundsSouthWest(cl::LocationCoordinate2D) override {}
    // Sets a camera with rotation and viewing angle 0, without adding to `moves`.
    void initialiseWithTarget(cl::LocationCoordinate2D target, float zoom) override {
        currentCamera.emplace(target, 0, 0, zoom);
    }
    void setCamera(const QuorvelMapEngineCameraPtr& camera, bool animated) override {
        // A null camera is ignored: it is not recorded, and the current camera is kept.
        if (!camera) {
            return;
        }
        moves.push_back({camera, animated});
        currentCamera.emplace(*camera);
    }
    // Ignored: it records no move and leaves currentCamera unchanged.
    void setCameraWithRotation(double, double, float, bool) override {}

  private:
    // Weak, so the engine never keeps its delegate alive.
    std::weak_ptr<QuorvelMapEngineDelegate> delegate_;
};

}  // namespace sideview_test
