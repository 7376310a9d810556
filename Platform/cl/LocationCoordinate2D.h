#pragma once

#include <cmath>

namespace cl {

// A geographic coordinate in degrees.
struct LocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const LocationCoordinate2D&, const LocationCoordinate2D&) = default;
};

// The coordinate that stands for "no coordinate".
inline constexpr LocationCoordinate2D kLocationCoordinate2DInvalid{-180.0, -180.0};

// Valid when both parts are finite, latitude within [-90, 90] and longitude within
// [-180, 180].
inline bool LocationCoordinate2DIsValid(const LocationCoordinate2D& c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && c.latitude >= -90.0 &&
           c.latitude <= 90.0 && c.longitude >= -180.0 && c.longitude <= 180.0;
}

inline LocationCoordinate2D LocationCoordinate2DMake(double latitude, double longitude) {
    return {latitude, longitude};
}

}  // namespace cl
