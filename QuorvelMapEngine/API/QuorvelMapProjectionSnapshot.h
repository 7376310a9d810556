#pragma once

#include <span>

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"

// The engine's projection frozen at one camera: a value that no later camera change
// touches and that reads nothing else, so any thread may use it at the same time as any
// other. Its answers equal those the projection gave for that camera (bit for bit), which
// lets a caller split a large batch of points over threads. Every method is const and
// pure; the shorter length of input and output counts.
class QuorvelMapProjectionSnapshot {
  public:
    virtual ~QuorvelMapProjectionSnapshot() = default;

    virtual void screenCoordinatesFor(std::span<const cl::LocationCoordinate2D> coordinates,
                                      std::span<cg::Point> points) const = 0;
    virtual void worldCoordinatesFor(std::span<const cg::Point> points,
                                     std::span<cl::LocationCoordinate2D> coordinates) const = 0;
};
