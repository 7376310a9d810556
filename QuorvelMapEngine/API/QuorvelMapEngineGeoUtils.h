#pragma once

#include <memory>

#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/rt/ClassRegistry.h"

// The engine's geographic functions as its clients reach them: by the run-time name
// "QuorvelMapEngineGeoUtils" in the class registry, without linking the engine.
// Bearings are radians in [0, 2*pi) clockwise from north; distances are metres on a
// sphere of radius 6372797.6 m; map coordinates are Web-Mercator points on a
// 256-point tile grid at the given zoom (x east, y south).
class QuorvelMapEngineGeoUtils {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngineGeoUtils";

    // The registered class object, or null when the engine library is not loaded.
    static std::shared_ptr<QuorvelMapEngineGeoUtils> lookup() {
        return rt::ClassRegistry::lookupAs<QuorvelMapEngineGeoUtils>(kRuntimeName);
    }

    virtual ~QuorvelMapEngineGeoUtils() = default;

    virtual double getBearing(cl::LocationCoordinate2D from, cl::LocationCoordinate2D to) const = 0;
    virtual cl::LocationCoordinate2D getCoordinate(cl::LocationCoordinate2D from, double bearing,
                                                   double distance) const = 0;
    virtual double getDistanceBetween(cl::LocationCoordinate2D coordinate1,
                                      cl::LocationCoordinate2D coordinate2) const = 0;
    virtual double convertLatToMapY(double latitude, float zoom) const = 0;
    virtual double convertMapYToLat(double mapY, float zoom) const = 0;
    virtual double convertLongToMapX(double longitude, float zoom) const = 0;
    virtual double convertMapXToLong(double mapX, float zoom) const = 0;
    virtual double metersPerMapPoint(double latitude, float zoom) const = 0;
    virtual double mapPointsPerMeter(double latitude, float zoom) const = 0;
};
