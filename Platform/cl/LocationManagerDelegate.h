#pragma once

#include "Platform/cl/Heading.h"
#include "Platform/ns/Error.h"

namespace cl {

class LocationManager;

// What the location services may use, from the user's decision.
enum class AuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

// Receives the reports of a location manager, on the main thread. Every member is
// optional.
class LocationManagerDelegate {
  public:
    virtual ~LocationManagerDelegate() = default;

    virtual void locationManagerDidUpdateHeading(LocationManager& manager,
                                                 const HeadingPtr& heading) {}
    virtual void locationManagerDidFailWithError(LocationManager& manager, const ns::Error& error) {
    }
    virtual void locationManagerDidChangeAuthorizationStatus(LocationManager& manager,
                                                             AuthorizationStatus status) {}
    // Asked when a heading arrives without valid accuracy: whether the platform may show
    // its compass calibration screen. This platform has no such screen; the answer only
    // decides nothing else.
    virtual bool locationManagerShouldDisplayHeadingCalibration(LocationManager& manager) {
        return false;
    }
};

}  // namespace cl
