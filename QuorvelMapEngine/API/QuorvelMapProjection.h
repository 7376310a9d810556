#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "QuorvelMapEngine/API/QuorvelMapProjectionSnapshot.h"

// The engine's current projection between view points and geographic coordinates.
// Implemented by the engine's camera projection; a map view answers none for its
// projection until it has a camera.
class QuorvelMapProjection {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapProjection";

    virtual ~QuorvelMapProjection() = default;

    // Coordinates shown at the view's corners (0, 0), (0, height), (width, 0) and
    // (width, height). With a tilted camera they form a trapezoid.
    virtual cl::LocationCoordinate2D topLeftCoordinate() const = 0;
    virtual cl::LocationCoordinate2D bottomLeftCoordinate() const = 0;
    virtual cl::LocationCoordinate2D topRightCoordinate() const = 0;
    virtual cl::LocationCoordinate2D bottomRightCoordinate() const = 0;

    // View point (origin top left, y down) at which a coordinate is shown.
    virtual cg::Point screenCoordinateFor(cl::LocationCoordinate2D coordinate) const = 0;
    // Coordinate shown at a view point.
    virtual cl::LocationCoordinate2D worldCoordinateFor(cg::Point point) const = 0;

    // Many points under the current camera at once, with the answers of one call each:
    // points[i] for coordinates[i] (the shorter length counts). A projection may set up
    // the camera once for all of them.
    virtual void screenCoordinatesFor(std::span<const cl::LocationCoordinate2D> coordinates,
                                      std::span<cg::Point> points) const {
        const std::size_t n = std::min(coordinates.size(), points.size());
        for (std::size_t i = 0; i < n; ++i) {
            points[i] = screenCoordinateFor(coordinates[i]);
        }
    }
    virtual void worldCoordinatesFor(std::span<const cg::Point> points,
                                     std::span<cl::LocationCoordinate2D> coordinates) const {
        const std::size_t n = std::min(coordinates.size(), points.size());
        for (std::size_t i = 0; i < n; ++i) {
            coordinates[i] = worldCoordinateFor(points[i]);
        }
    }

    // The projection of the current camera as a value any thread may use (see
    // QuorvelMapProjectionSnapshot); none where the projection cannot give one, and then
    // callers use the calls above on the thread that owns the projection.
    virtual std::shared_ptr<const QuorvelMapProjectionSnapshot> snapshot() const { return nullptr; }
};
