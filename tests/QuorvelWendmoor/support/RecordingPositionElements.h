/*
 * Provides a fake marker and a fake circle, tied to no backend, that record each call the position
 * layer makes so tests can check moves, rotations, radii and animations. RecordingOverlay adds the
 * overlay state both share: user data, a weak map link, z-index and tappability. The marker
 * applies each move and rotation at once and logs it with its duration. The circle logs animateTo
 * calls without applying them and logs every radius it is given; the constructor flag decides
 * whether it claims to animate.
 */
#pragma once

// Map elements of no backend that record what the position layer tells them: a marker and
// a circle (which either animates itself or must be stepped).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"

namespace fake {

// The overlay part both elements share.
template <class Base>
class RecordingOverlay : public Base {
  public:
    std::any userData() const override { return userData_; }
    void setUserData(std::any userData) override { userData_ = std::move(userData); }
    // The map is held weakly, so the element doesn't keep it alive and returns null once the map
    // is gone.
    std::shared_ptr<QVLIndoorMapSDKWrapper> mapView() const override { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<QVLIndoorMapSDKWrapper>& mapView) override {
        mapView_ = mapView;
        // Counts every assignment, including repeats and null, so a test can see how often the
        // element was put on or taken off a map.
        ++mapViewAssignments;
    }
    std::int64_t zIndex() const override { return zIndex_; }
    void setZIndex(std::int64_t zIndex) override { zIndex_ = zIndex; }
    bool tappable() const override { return tappable_; }
    void setTappable(bool tappable) override { tappable_ = tappable; }

    int mapViewAssignments = 0;

  private:
    std::any userData_;
    std::weak_ptr<QVLIndoorMapSDKWrapper> mapView_;
    std::int64_t zIndex_ = 0;
    // New elements are tappable and have z-index 0 until told otherwise.
    bool tappable_ = true;
};

class RecordingMarker final : public RecordingOverlay<QVLIndoorMapSDKMarkerWrapper> {
  public:
    struct Move {
        cl::LocationCoordinate2D to;
        double duration;
    };

    // The position jumps to the target at once and the duration is only logged, so position()
    // already shows where the move ends.
    void animatePositionUpdateTo(cl::LocationCoordinate2D coordinate, double duration) override {
        moves.push_back({coordinate, duration});
        position_ = coordinate;
    }
    void animateRotationTo(double rotation, double duration) override {
        // Each entry pairs the rotation with its duration, in call order.
        rotations.push_back({rotation, duration});
        rotation_ = rotation;
    }
    // Always null, whatever the colour.
    gfx::ImagePtr iconForColor(const std::optional<cg::Color>&) const override { return nullptr; }
    cl::LocationCoordinate2D position() const override { return position_; }
    void setPosition(cl::LocationCoordinate2D position) override { position_ = position; }
    gfx::ImagePtr icon() const override { return icon_; }
    void setIcon(gfx::ImagePtr icon) override {
        icon_ = std::move(icon);
        // Counts each icon set, so a test can tell whether the icon was replaced.
        ++iconAssignments;
    }
    cg::Point groundAnchor() const override { return groundAnchor_; }
    void setGroundAnchor(cg::Point anchor) override { groundAnchor_ = anchor; }
    // Dragging is fixed off and opacity fixed at 1; their setters do nothing.
    bool draggable() const override { return false; }
    void setDraggable(bool) override {}
    bool flat() const override { return flat_; }
    void setFlat(bool flat) override { flat_ = flat; }
    double rotation() const override { return rotation_; }
    void setRotation(double rotation) override { rotation_ = rotation; }
    float opacity() const override { return 1.0f; }
    void setOpacity(float) override {}

    std::vector<Move> moves;
    std::vector<std::pair<double, double>> rotations;
    int iconAssignments = 0;

  private:
    // Starts invalid, so a marker never moved or placed reports an invalid position.
    cl::LocationCoordinate2D position_ = cl::kLocationCoordinate2DInvalid;
    gfx::ImagePtr icon_;
    cg::Point groundAnchor_{};
    bool flat_ = false;
    double rotation_ = 0.0;
};

class RecordingCircle final : public RecordingOverlay<QVLIndoorMapSDKCircleWrapper> {
  public:
    struct Animation {
        cl::LocationCoordinate2D to;
        double radius;
        double duration;
    };

    // Without an argument the circle claims no animation support.
    explicit RecordingCircle(bool animates = false) : animates_(animates) {}

    bool supportsAnimation() const override { return animates_; }
    void animateTo(cl::LocationCoordinate2D position, double radius, double duration) override {
        // Only logged: position and radius keep their old values after animateTo.
        animations.push_back({position, radius, duration});
    }
    cl::LocationCoordinate2D position() const override { return position_; }
    void setPosition(cl::LocationCoordinate2D position) override { position_ = position; }
    double radius() const override { return radius_; }
    void setRadius(double radius) override {
        radius_ = radius;
        // Every call is appended, repeats included, so the list shows each radius step in order.
        radii.push_back(radius);
    }
    // Stroke width is fixed at 0 and its setter does nothing.
    double strokeWidth() const override { return 0.0; }
    void setStrokeWidth(double) override {}
    std::optional<cg::Color> strokeColor() const override { return strokeColor_; }
    void setStrokeColor(const std::optional<cg::Color>& color) override { strokeColor_ = color; }
    std::optional<cg::Color> fillColor() const override { return fillColor_; }
    void setFillColor(const std::optional<cg::Color>& color) override { fillColor_ = color; }

    std::vector<Animation> animations;
    std::vector<double> radii;

  private:
    bool animates_;
    cl::LocationCoordinate2D position_ = cl::kLocationCoordinate2DInvalid;
    double radius_ = 0.0;
    std::optional<cg::Color> strokeColor_;
    std::optional<cg::Color> fillColor_;
};

}  // namespace fake
