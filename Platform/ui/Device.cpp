/*
 * Holds one process-wide device with an atomic orientation and an atomic request count. Changing
 * the orientation posts a notification only when the stored value really changes.
 */
#include "Platform/ui/Device.h"

#include "Platform/ns/NotificationCenter.h"

namespace ui {

Device& Device::current() {
    // Created once and never deleted.
    static auto* device = new Device();
    return *device;
}

void Device::setOrientation(DeviceOrientation orientation) {
    // Out-of-range values become Unknown before the comparison.
    orientation = orientationFromValue(static_cast<long>(orientation));
    // exchange compares against the old value and stores the new one in a single atomic step.
    if (orientation_.exchange(orientation) == orientation) {
        return;
    }
    ns::NotificationCenter::defaultCenter().post(kOrientationDidChangeNotification, this);
}

DeviceOrientation Device::orientationFromValue(long value) {
    if (value < 0 || value > static_cast<long>(DeviceOrientation::FaceDown)) {
        return DeviceOrientation::Unknown;
    }
    return static_cast<DeviceOrientation>(value);
}

void Device::beginGeneratingDeviceOrientationNotifications() {
    ++generating_;
}

void Device::endGeneratingDeviceOrientationNotifications() {
    int count = generating_.load();
    // Decrements only while the count is above zero, so extra end calls leave it at zero; the loop
    // retries when the compare fails.
    while (count > 0 && !generating_.compare_exchange_weak(count, count - 1)) {
    }
}

void Device::resetToDefaults() {
    orientation_ = DeviceOrientation::Portrait;
}

}  // namespace ui
