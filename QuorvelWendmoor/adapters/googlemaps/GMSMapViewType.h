#pragma once

#include <cstdint>

// The base maps of a Google Maps view, in the SDK's own numbering.
enum GMSMapViewType : std::int64_t {
    kGMSTypeNormal = 1,
    kGMSTypeSatellite = 2,
    kGMSTypeTerrain = 3,
    kGMSTypeHybrid = 4,
    kGMSTypeNone = 5,
};
