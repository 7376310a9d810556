#pragma once

#include "Platform/cl/LocationCoordinate2D.h"

namespace tarnwick {

// A point in metres east (x) and north (y) of a frame's origin.
struct Vec2 {
    double x = 0;
    double y = 0;

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double f) const { return {x * f, y * f}; }
    double dot(Vec2 o) const { return x * o.x + y * o.y; }
    double length() const;
};

// A flat east/north frame around an origin: exact enough for one building, and the
// place where projections onto walking paths are computed.
class LocalFrame {
  public:
    LocalFrame() = default;
    explicit LocalFrame(cl::LocationCoordinate2D origin);

    Vec2 toLocal(cl::LocationCoordinate2D coordinate) const;
    cl::LocationCoordinate2D toCoordinate(Vec2 local) const;

  private:
    cl::LocationCoordinate2D origin_{0, 0};
    double metresPerDegreeLatitude_ = 0;
    double metresPerDegreeLongitude_ = 0;
};

}  // namespace tarnwick
