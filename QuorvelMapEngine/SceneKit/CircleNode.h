#pragma once

#include <memory>
#include <optional>
#include <string>

#include "QuorvelMapEngine/API/QuorvelMapCircle.h"
#include "QuorvelMapEngine/SceneKit/GeoNode.h"
#include "QuorvelMapEngine/Utils/OpenGlPoint.h"

// A filled disc of a radius in metres around a coordinate, such as a position's
// accuracy circle: a 1 x 1 plane with corner radius 0.5, scaled to the diameter in
// scene units, lying just above the map (z = 0.05) and drawn without depth test in the
// order of its zIndex (27 by default); tappable. Moves and resizes with optional
// animation and reports the centre shown mid-animation.
//
// The disc is built at once; it is placed and scaled only while attached and while its
// coordinate is valid. The scale uses the metres per map point of the latitude the
// circle had when first scaled. A radius that is negative or not finite draws nothing.
class CircleNode : public GeoNode, public QuorvelMapCircle {
  public:
    static std::shared_ptr<CircleNode> create() { return std::make_shared<CircleNode>(); }
    CircleNode();

    // --- QuorvelMapCircle ---------------------------------------------------------------
    // The centre as currently shown; invalid while detached.
    cl::LocationCoordinate2D presentedCoordinate() const override;
    cl::LocationCoordinate2D coordinate() const override { return coordinate_; }
    // Stores; while attached the circle moves there at once.
    void setCoordinate(cl::LocationCoordinate2D coordinate) override;
    double radius() const override { return radius_; }
    // Stores; while attached the circle is resized at once.
    void setRadius(double radius) override;
    // None fills in the plain white of a material without contents.
    std::optional<cg::Color> color() const override { return color_; }
    void setColor(std::optional<cg::Color> color) override;
    // Does nothing (stores nothing) while detached.
    void updateCircleWithCoordinate(cl::LocationCoordinate2D coordinate, double radius,
                                    bool animated, double duration) override;

    // --- Engine-internal ---------------------------------------------------------------
    const std::optional<OpenGlPoint>& circlePosition() const { return circlePosition_; }
    // Moves and scales the disc to the stored centre and radius.
    void updateCircle(bool animated, double duration);
    // Builds the disc and its material.
    void prepareCircle();
    // "Circle " and the centre.
    std::string description() const;

    // --- GeoNode -----------------------------------------------------------------------
    // The scale is measured at the centre's latitude.
    double referenceLatitude() const override { return coordinate_.latitude; }
    Coordinate initialTargetCoordinateForProjection() const override;
    void setup(const std::shared_ptr<CameraProjection>& projection) override;

    static constexpr std::int64_t kDefaultZIndex = 27;
    static constexpr float kHeightAboveMap = 0.05f;

  private:
    void computeCirclePosition();

    cl::LocationCoordinate2D coordinate_ = cl::kLocationCoordinate2DInvalid;
    std::optional<OpenGlPoint> circlePosition_;
    double radius_ = 1.0;
    std::optional<cg::Color> color_;
};

using CircleNodePtr = std::shared_ptr<CircleNode>;
