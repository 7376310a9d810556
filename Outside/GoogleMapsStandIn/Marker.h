#pragma once

#include <memory>
#include <optional>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMarker.h"

namespace googlemaps {

// The stand-in's marker: its icon (or the default pin) drawn with the ground anchor on
// the position, turned by its rotation (with the map when flat), faded by its opacity.
// Position and rotation changes inside an animated ui::Transaction are shown moving on
// the run loop's clock.
// A marker's change shown over the duration of the enclosing transaction.
template <class T>
struct MarkerAnimation {
    T from{};
    double start = 0;
    double duration = 0;
};

class Marker final : public OverlayBase<GMSMarker> {
  public:
    static std::shared_ptr<Marker> create(cl::LocationCoordinate2D position);
    // The default pin, 24 x 36 points, in `color` (red without one).
    static gfx::ImagePtr defaultImage(const std::optional<cg::Color>& color);

    bool isMarker() const override { return true; }
    void draw(gfx::GraphicsContext& context, const MapProjection& projection,
              MapView& mapView) override;
    bool containsPoint(cg::Point point, const MapProjection& projection) const override;

    cl::LocationCoordinate2D position() const override { return position_; }
    void setPosition(cl::LocationCoordinate2D position) override;
    cl::LocationCoordinate2D presentedPosition() const override;
    gfx::ImagePtr icon() const override { return icon_; }
    void setIcon(gfx::ImagePtr icon) override;
    cg::Point groundAnchor() const override { return groundAnchor_; }
    void setGroundAnchor(cg::Point anchor) override;
    bool draggable() const override { return draggable_; }
    void setDraggable(bool draggable) override { draggable_ = draggable; }
    bool flat() const override { return flat_; }
    void setFlat(bool flat) override;
    double rotation() const override { return rotation_; }
    void setRotation(double rotation) override;
    double presentedRotation() const override;
    float opacity() const override { return opacity_; }
    void setOpacity(float opacity) override;

  private:
    // The picture drawn and where its anchor lies on the screen, with the turn.
    gfx::ImagePtr shownImage() const;
    double screenRotationRadians(const MapProjection& projection) const;
    double animationFraction(double start, double duration) const;

    cl::LocationCoordinate2D position_;
    gfx::ImagePtr icon_;
    cg::Point groundAnchor_{0.5, 1.0};
    bool draggable_ = false;
    bool flat_ = false;
    double rotation_ = 0;
    float opacity_ = 1.0f;
    std::optional<MarkerAnimation<cl::LocationCoordinate2D>> positionAnimation_;
    std::optional<MarkerAnimation<double>> rotationAnimation_;
};

}  // namespace googlemaps
