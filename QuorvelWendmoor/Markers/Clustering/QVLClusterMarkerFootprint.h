#pragma once

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapsMarkerWrapper.h"

// What a corner record reads of a marker: its position, icon size (single precision) and
// anchor, with the defaults for a marker that does not answer them.
struct QVLClusterMarkerFootprint {
    cl::LocationCoordinate2D position{};
    float width = kDefaultMarkerWidth;
    float height = kDefaultMarkerHeight;
    cg::Point anchor{0.5, 0.5};
};
