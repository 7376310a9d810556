#pragma once

#include <memory>

#include "QuorvelMapEngine/API/QuorvelMapMarker.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineOverlayWrapper.h"

// A marker adapter over an engine marker.
class QVLMapEngineMarkerWrapper final : public QVLMapEngineOverlayWrapper,
                                        public QVLIndoorMapSDKMarkerWrapper {
  public:
    // A new engine marker without picture at the invalid coordinate, tappable as the engine
    // makes markers.
    static std::shared_ptr<QVLMapEngineMarkerWrapper> create();
    // An adapter around an existing engine marker (the marker events carry these).
    static std::shared_ptr<QVLMapEngineMarkerWrapper> createWithMarker(
        std::shared_ptr<QuorvelMapMarker> marker);

    explicit QVLMapEngineMarkerWrapper(std::shared_ptr<QuorvelMapMarker> marker);

    const std::shared_ptr<QuorvelMapMarker>& marker() const { return marker_; }
    // Also makes the marker the adapter's element.
    void setMarker(std::shared_ptr<QuorvelMapMarker> marker);

    // Always the engine's animated move, also for a duration of 0.
    void animatePositionUpdateTo(cl::LocationCoordinate2D coordinate, double duration) override;
    // Duration 0 turns at once; any other duration animates.
    void animateRotationTo(double rotation, double duration) override;
    // The bundle picture "default_marker" coloured in `color`.
    gfx::ImagePtr iconForColor(const std::optional<cg::Color>& color) const override;

    // The presented position: mid-animation while moving, invalid while off the map.
    cl::LocationCoordinate2D position() const override;
    // An attached marker moves there animated over the engine's marker animation duration.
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
    std::shared_ptr<QuorvelMapMarker> marker_;
};
