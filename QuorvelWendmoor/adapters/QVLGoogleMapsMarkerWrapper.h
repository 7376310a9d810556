#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMarker.h"

// A marker adapter over a Google Maps marker.
class QVLGoogleMapsMarkerWrapper final : public QVLGoogleMapsOverlayWrapper,
                                         public QVLIndoorMapSDKMarkerWrapper {
  public:
    // A new SDK marker at (0, 0).
    static std::shared_ptr<QVLGoogleMapsMarkerWrapper> create();
    // An adapter around an existing SDK marker (the marker events carry these).
    static std::shared_ptr<QVLGoogleMapsMarkerWrapper> createWithMarker(GMSMarkerPtr marker);

    explicit QVLGoogleMapsMarkerWrapper(GMSMarkerPtr marker);

    const GMSMarkerPtr& marker() const { return marker_; }
    // Also makes the marker the adapter's SDK object.
    void setMarker(GMSMarkerPtr marker);

    // Sets the position inside an animation transaction of that duration (0: at once).
    void animatePositionUpdateTo(cl::LocationCoordinate2D coordinate, double duration) override;
    // Sets the rotation the same way.
    void animateRotationTo(double rotation, double duration) override;
    // The SDK's default marker picture in that colour.
    gfx::ImagePtr iconForColor(const std::optional<cg::Color>& color) const override;

    // The SDK marker's position: where an animated move goes, at once.
    cl::LocationCoordinate2D position() const override;
    void setPosition(cl::LocationCoordinate2D position) override;
    gfx::ImagePtr icon() const override;
    void setIcon(gfx::ImagePtr icon) override;
    cg::Point groundAnchor() const override;
    void setGroundAnchor(cg::Point groundAnchor) override;
    bool draggable() const override;
    void setDraggable(bool draggable) override;
    bool flat() const override;
    void setFlat(bool flat) override;
    double rotation() const override;
    void setRotation(double rotation) override;
    float opacity() const override;
    void setOpacity(float opacity) override;

  private:
    GMSMarkerPtr marker_;
};
