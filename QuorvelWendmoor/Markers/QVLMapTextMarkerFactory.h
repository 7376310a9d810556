#pragma once

#include <cstdint>

#include "Platform/cg/Geometry.h"
#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTextMarkerAppearance.h"

// Draws marker icons: coloured pins, count badges, wrapped text, view snapshots. Class
// members only; every member returns a new image and changes none of its arguments.
class QVLMapTextMarkerFactory {
  public:
    QVLMapTextMarkerFactory() = delete;

    // The icon with a round count badge ("+1" for 2 ... "99+" above 100) at `position`:
    // alignment 0 starts the text there, any other value ends it there. Counts of 1 or
    // less give the icon unchanged.
    static gfx::ImagePtr addClusterCountToIcon(
        const gfx::ImagePtr& icon, std::int64_t count, cg::Point position, std::int64_t alignment,
        const QVLIndoorMapTextMarkerAppearancePtr& appearance);
};
