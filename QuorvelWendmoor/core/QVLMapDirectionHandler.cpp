/*
 * Combines three stored directions into the map bearing and the position marker's bearing. The
 * host's rotation-source bits set the priority, and how far the route direction strays from the
 * raw one decides which wins. Each query reads the map view and its parent view afresh, so a
 * missing view gives 0 bits, no active navigation and unset directions. The course and route
 * setters push the result to the marker at once, while compass changes wait for the camera.
 */
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"

#include <cmath>

#include "Platform/cl/LocationManager.h"
#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

namespace {

// Any negative value means unset, so 0 (north) counts as a known direction.
constexpr double kUnsetDirection = -1.0;
// Within this difference the route direction wins for the map bearing...
constexpr double kMapDirectionRouteTolerance = 90.0;
// ...and for the position marker.
constexpr double kMarkerDirectionRouteTolerance = 20.0;
// Shorter marker turns are applied by the camera updates without animation.
constexpr double kMinimumAnimatedRotationDuration = 0.05;

bool isKnown(double direction) {
    return direction >= 0.0;
}

// The route direction while it is within `tolerance` of the raw direction, else the raw one;
// whichever is known when only one is.
double combine(double raw, double route, double tolerance) {
    if (!isKnown(route)) {
        return raw;
    }
    if (!isKnown(raw)) {
        return route;
    }
    const double difference =
        std::abs(QVLLudrinHelpers::clockWiseHeadingDifferenceBetween(raw, route));
    // The comparison is strict. With the 20 degree marker tolerance, a difference of 15 keeps the
    // route, while 20 or 25 keeps the raw direction.
    return difference < tolerance ? route : raw;
}

}  // namespace

void QVLMapDirectionHandler::setLocationDirection(double direction) {
    locationDirection_ = direction;
    shouldTriggerPositionMarkerRotationUpdate();
}

void QVLMapDirectionHandler::setNavigationRouteDirection(double direction) {
    navigationRouteDirection_ = direction;
    shouldTriggerPositionMarkerRotationUpdate();
}

std::uint64_t QVLMapDirectionHandler::rotationSource() const {
    const auto view = mapView();
    const auto parent = view ? view->parentView() : nullptr;
    return parent ? parent->mapRotationSource() : 0;
}

bool QVLMapDirectionHandler::navigationIsActive() const {
    const auto view = mapView();
    return view && view->hasActiveNavigation();
}

double QVLMapDirectionHandler::rawPositionMarkerDirection() const {
    const std::uint64_t bits = rotationSource();
    // Course wins over compass. A set bit whose direction is unset falls through to the next
    // source.
    if ((bits & QVLMapRotationSourceLocationCourse) && isKnown(locationDirection_)) {
        return locationDirection_;
    }
    if ((bits & QVLMapRotationSourceCompass) && isKnown(compassDirection_)) {
        return compassDirection_;
    }
    return kUnsetDirection;
}

double QVLMapDirectionHandler::rawMapDirection() const {
    if ((rotationSource() & QVLMapRotationSourceNavigationRoute) && navigationIsActive() &&
        isKnown(navigationRouteDirection_)) {
        return navigationRouteDirection_;
    }
    return kUnsetDirection;
}

double QVLMapDirectionHandler::mapDirection() const {
    // When the raw marker direction is unset but the route is known, combine returns the route, so
    // the map can follow the route without compass or course.
    return combine(rawPositionMarkerDirection(), rawMapDirection(), kMapDirectionRouteTolerance);
}

double QVLMapDirectionHandler::positionMarkerDirection() const {
    const double raw = rawPositionMarkerDirection();
    const double route = rawMapDirection();
    // Unlike combine, an unset raw direction stays -1 here, so the marker never takes the route
    // direction on its own.
    if (!isKnown(raw) || !isKnown(route)) {
        return raw;
    }
    return combine(raw, route, kMarkerDirectionRouteTolerance);
}

bool QVLMapDirectionHandler::compassDirectionCounts() const {
    if (!(rotationSource() & QVLMapRotationSourceCompass) || !isKnown(compassDirection_)) {
        return false;
    }
    // With heading hardware, the compass counts whatever the host's compass setting says.
    if (cl::LocationManager::headingAvailable()) {
        return true;
    }
    // Without heading hardware only a bearing the host supplies counts.
    const auto view = mapView();
    const auto parent = view ? view->parentView() : nullptr;
    return parent && !parent->useDeviceCompassForBearing();
}

bool QVLMapDirectionHandler::canShowMapMarkerDirectionIndicator() const {
    return compassDirectionCounts() ||
           ((rotationSource() & QVLMapRotationSourceLocationCourse) && isKnown(locationDirection_));
}

bool QVLMapDirectionHandler::canRotateMap() const {
    // Route bit plus active navigation allows rotation even before any route direction is known.
    if ((rotationSource() & QVLMapRotationSourceNavigationRoute) && navigationIsActive()) {
        return true;
    }
    return canShowMapMarkerDirectionIndicator();
}

void QVLMapDirectionHandler::shouldTriggerPositionMarkerRotationUpdate() {
    const auto view = mapView();
    if (!view) {
        return;
    }
    const QVLIndoorMapSDKMarkerWrapperPtr marker = view->positionMarker();
    if (!marker) {
        return;
    }
    // The icon is refreshed before the indicator check, so it is redrawn even when no direction
    // can be shown.
    view->updatePositionMarkerIconWithState();
    if (!canShowMapMarkerDirectionIndicator()) {
        return;
    }
    const double direction = positionMarkerDirection();
    const auto parent = view->parentView();
    const double duration = parent ? parent->mapMarkerRotationDuration() : 0.0;
    // With a duration of 0.03 s, or with no parent view (duration 0), nothing animates here and
    // the camera updates turn the marker instead.
    if (isKnown(direction) && duration >= kMinimumAnimatedRotationDuration) {
        marker->animateRotationTo(direction, duration);
    }
}
