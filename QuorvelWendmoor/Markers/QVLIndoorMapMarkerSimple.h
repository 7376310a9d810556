#pragma once

#include <memory>

#include "Platform/cg/Color.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"

// A host's plain marker: the backend's default marker image tinted in `markerColor`, or an
// icon of the host's own, standing with its bottom centre on the position.
class QVLIndoorMapMarkerSimple : public QVLIndoorMapDefaultMarkerWrapper {
  public:
    static std::shared_ptr<QVLIndoorMapMarkerSimple> create();

    // Anchor (0.5, 1.0).
    QVLIndoorMapMarkerSimple();

    // The colour of the appearance's font colour string; setting it stores the colour's
    // hex string there. Only an icon not cached yet picks it up.
    cg::Color markerColor() const;
    void setMarkerColor(const cg::Color& color);
    // The cached icon: an icon set here is shown unchanged.
    gfx::ImagePtr markerIcon() const { return lastRenderedIcon(); }
    void setMarkerIcon(gfx::ImagePtr icon) { setLastRenderedIcon(std::move(icon)); }
};
