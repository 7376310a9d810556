// Forwarders of the public view to the position layer of its internal map view. Once the
// internal view is gone they do nothing; getters answer none, false or 0.
#include <cmath>

#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

QVLIndoorMapSDKMarkerWrapperPtr QVLWendmoor::positionMarker() const {
    const auto v = mapView();
    return v ? v->positionMarker() : nullptr;
}

void QVLWendmoor::setPositionMarker(QVLIndoorMapSDKMarkerWrapperPtr marker) {
    if (const auto v = mapView()) {
        v->setPositionMarker(std::move(marker));
    }
}

bool QVLWendmoor::immediateLevelSwitch() const {
    const auto v = mapView();
    return v && v->immediateLevelSwitch();
}

void QVLWendmoor::setImmediateLevelSwitch(bool immediate) {
    if (const auto v = mapView()) {
        v->setImmediateLevelSwitch(immediate);
    }
}

bool QVLWendmoor::animatePositionMarker() const {
    const auto v = mapView();
    return v && v->animatePositionMarker();
}

void QVLWendmoor::setAnimatePositionMarker(bool animate) {
    if (const auto v = mapView()) {
        v->setAnimatePositionMarker(animate);
    }
}

// The internal view keeps a duration factor, the reciprocal of the host's speed.
float QVLWendmoor::positionMarkerSpeed() const {
    const auto v = mapView();
    return v ? 1.0f / v->positionMarkerSpeed() : 0.0f;
}

void QVLWendmoor::setPositionMarkerSpeed(float speed) {
    const float factor = 1.0f / speed;
    // 0, a negative or no number would give no duration or an endless one; a speed so small
    // that its reciprocal overflows as well.
    if (!std::isfinite(speed) || !(speed > 0.0f) || !std::isfinite(factor)) {
        return;
    }
    if (const auto v = mapView()) {
        v->setPositionMarkerSpeed(factor);
    }
}

gfx::ImagePtr QVLWendmoor::possiblyTintedPositionMarkerIcon() const {
    const auto v = mapView();
    return v ? v->possiblyTintedPositionMarkerIcon() : nullptr;
}
