#pragma once

#include <numbers>

// Figures of the engine's spherical earth and of its Web-Mercator grid. Engine-internal.
namespace geo_constants {

// Radians per degree.
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Radius of the sphere every distance and bearing of the engine is measured on.
inline constexpr double kEarthRadius = 6372797.6;
// 2 * pi * kEarthRadius: the camera distance is derived from it.
inline constexpr double kEarthCircumference = 40041468.24594933;
// Radians per zoom-0 map point (2 * pi / 256), used by the inverse conversions.
inline constexpr double HALF_DIM_PI_INV = 2.0 * std::numbers::pi / 256.0;
// Map points per radian at zoom 0 (256 / (2 * pi)), used by the forward conversions.
inline constexpr double kPointsPerRadianZoom0 = 40.74366543152521;
// Map points per radian at zoom 22 (2^30 / (2 * pi)).
inline constexpr double kPointsPerRadianZoom22 = 170891318.8941079;
// Width of the world in zoom-22 map points.
inline constexpr double kWorldSizeZoom22 = 1073741824.0;

}  // namespace geo_constants
