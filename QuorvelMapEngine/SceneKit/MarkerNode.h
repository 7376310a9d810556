#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/scn/Plane.h"
#include "QuorvelMapEngine/API/QuorvelMapMarker.h"
#include "QuorvelMapEngine/SceneKit/GeoNode.h"
#include "QuorvelMapEngine/Utils/OpenGlPoint.h"

// An icon at a coordinate with a constant size on screen: upright and facing the camera
// (billboard), or lying flat on the map and turned by its own rotation. Moves and turns
// with optional animation, reports the position shown mid-animation and can be dragged
// (the engine view's long press moves `markerPosition`). Drawn at zIndex 29, tappable.
//
// The icon is a plane of the icon's size in points whose anchor point stands on the
// node's position; each frame the node is scaled so one icon point covers one view
// point at the camera target. A marker without valid coordinate, without icon or not
// attached is neither scaled nor turned.
class MarkerNode : public GeoNode, public QuorvelMapMarker {
  public:
    static std::shared_ptr<MarkerNode> create() { return std::make_shared<MarkerNode>(); }
    MarkerNode();

    // --- QuorvelMapMarker ---------------------------------------------------------------
    // The coordinate of the node as currently shown (mid-animation or mid-drag included);
    // invalid while detached.
    cl::LocationCoordinate2D presentedCoordinate() const override;
    cl::LocationCoordinate2D coordinate() const override { return coordinate_; }
    // Stores the coordinate; while attached a valid one is then moved to over the
    // marker animation duration. An invalid one is stored and the node stays put.
    void setCoordinate(cl::LocationCoordinate2D coordinate) override;
    // Does nothing while detached or for an invalid coordinate (nothing is stored).
    void setCoordinate(cl::LocationCoordinate2D coordinate, bool animated,
                       double duration) override;
    // From the node's user info to the end of the marker's own members.
    std::span<const std::byte> propertyBytes() const override {
        const std::byte* first = firstPropertyByte();
        const auto* end = reinterpret_cast<const std::byte*>(this) + sizeof(MarkerNode);
        return {first, static_cast<std::size_t>(end - first)};
    }
    gfx::ImagePtr markerIcon() const override { return markerIcon_; }
    // An icon rebuilds the plane; null removes the plane and takes the node out of the
    // scene (it comes back when `map` is set again).
    void setMarkerIcon(gfx::ImagePtr icon) override;
    cg::Point groundAnchor() const override { return groundAnchor_; }
    void setGroundAnchor(cg::Point anchor) override;
    bool isFlat() const override { return isFlat_; }
    void setIsFlat(bool flat) override;
    bool isDraggable() const override { return isDraggable_; }
    void setIsDraggable(bool draggable) override { isDraggable_ = draggable; }
    // Degrees, clockwise as seen from above; applies from the next frame.
    double markerRotation() const override { return markerRotation_; }
    void setMarkerRotation(double rotation) override;
    // Animated only for a flat marker, the short way round; does nothing while detached
    // or while the coordinate is invalid.
    void setRotation(double rotation, bool animated, double duration) override;
    void setMarkerAnimationDuration(double duration) override;

    // Seconds of a coordinate change through the plain setter, shared by all markers.
    static double markerAnimationDuration();

    // --- Engine-internal ---------------------------------------------------------------
    // The coordinate's zoom-22 map point minus the projection's initial map point.
    const std::optional<OpenGlPoint>& markerPosition() const { return markerPosition_; }
    void setMarkerPosition(std::optional<OpenGlPoint> position) { markerPosition_ = position; }
    float markerRotationRad() const { return markerRotationRad_; }
    bool markerRotationActive() const { return markerRotationActive_; }
    std::optional<double> lastMapRotation() const { return lastMapRotation_; }
    std::optional<double> lastMapViewingAngle() const { return lastMapViewingAngle_; }

    // Moves the node to `markerPosition`, over `duration` when animated.
    void changeMarkerPosition(bool animated, double duration);
    // Builds the icon plane, its anchor pivot and its material (needs an icon).
    void prepareMarkerIcon();
    // Applies the orientation of the last frame: flat markers their own rotation,
    // billboards the camera's tilt and the map rotation.
    void updateMarkerRotation();
    // Euler angles (x, 0, z), z taken the short way from the current angle.
    void setNormedEulerAngle(float x, float z);
    float normedEulerZAngle(float z) const;

    // "Marker " and the coordinate.
    std::string description() const;

    // --- GeoNode -----------------------------------------------------------------------
    // The scale is measured at the marker's latitude.
    double referenceLatitude() const override { return coordinate_.latitude; }
    Coordinate initialTargetCoordinateForProjection() const override;
    void setup(const std::shared_ptr<CameraProjection>& projection) override;
    void update(float zoom, float rotation, float viewingAngle) override;

    static constexpr std::int64_t kDefaultZIndex = 29;

  private:
    cl::LocationCoordinate2D coordinate_ = cl::kLocationCoordinate2DInvalid;
    std::optional<OpenGlPoint> markerPosition_;
    bool isFlat_ = false;
    bool isDraggable_ = false;
    double markerRotation_ = 0;
    float markerRotationRad_ = 0;
    bool markerRotationActive_ = false;
    gfx::ImagePtr markerIcon_;
    // The plane made for the icon last; a new icon of its size only changes its picture.
    std::shared_ptr<scn::Plane> iconPlane_;
    cg::Point groundAnchor_{0.5, 0.5};
    std::optional<double> lastMapRotation_;
    std::optional<double> lastMapViewingAngle_;
};

using MarkerNodePtr = std::shared_ptr<MarkerNode>;
