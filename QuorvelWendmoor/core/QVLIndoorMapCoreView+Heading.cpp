// The heading observer: the device compass feeds the direction handler unless the host
// supplies the bearing itself.
#include <cmath>

#include "Platform/ns/NotificationCenter.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLLudrinCompassBearingHelper.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

void QVLIndoorMapCoreView::setupHeadingUpdateNotifications() {
    QVLLudrinCompassBearingHelper::initialise();
    ns::NotificationCenter::defaultCenter().addObserver(
        sharedCoreView(), &QVLIndoorMapCoreView::didUpdateHeadingValue,
        kQVLLudrinCompassHeadingUpdateNotification);
}

void QVLIndoorMapCoreView::didUpdateHeadingValue(const ns::Notification& notification) {
    const auto parent = parentView();
    if (!parent || !parent->useDeviceCompassForBearing() || !mapDirectionHandler_) {
        return;
    }
    const std::optional<double> trueNorth =
        notification.userInfo.numberValue(kQVLLudrinCompassHeadingValueTrueNorth);
    // A heading that is missing or not a number tells nothing about the direction.
    if (!trueNorth || !std::isfinite(*trueNorth)) {
        return;
    }
    mapDirectionHandler_->setCompassDirection(std::fmod(*trueNorth + 360.0, 360.0));
}
