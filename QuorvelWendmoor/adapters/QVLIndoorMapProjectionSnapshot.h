#pragma once

#include <memory>
#include <span>

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"

// A map adapter's projection frozen at the camera of the moment it was taken: a value
// that no later camera change touches and that reads nothing else, so any thread may use
// it, also several at once. Its answers equal those of the adapter's batch projections for
// that camera, bit for bit (out[i] for in[i], the shorter length counts).
class QVLIndoorMapProjectionSnapshot {
  public:
    virtual ~QVLIndoorMapProjectionSnapshot() = default;

    virtual void projectionPointsForCoordinates(std::span<const cl::LocationCoordinate2D> in,
                                                std::span<cg::Point> out) const = 0;
    virtual void projectionCoordinatesForPoints(std::span<const cg::Point> in,
                                                std::span<cl::LocationCoordinate2D> out) const = 0;
};

using QVLIndoorMapProjectionSnapshotPtr = std::shared_ptr<const QVLIndoorMapProjectionSnapshot>;
