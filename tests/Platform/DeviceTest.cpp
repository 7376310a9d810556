/*
 * Tests the orientation state held behind Device::current(). The tests check four things: that the
 * change notification is posted once per real change, the raw enum values, that out-of-range
 * values read as Unknown, and that begin and end calls for notification generation are counted.
 * Changes made in one test remain visible through Device::current() in the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/ns/NotificationCenter.h"
#include "Platform/ui/Device.h"

using ui::Device;
using ui::DeviceOrientation;

TEST(Device, OrientationChangesPostTheNotificationOncePerChange) {
    Device& device = Device::current();
    EXPECT_EQ(device.orientation(), DeviceOrientation::Portrait);
    std::vector<DeviceOrientation> seen;
    // Observes only notifications whose object is this device. The handler reads the orientation
    // at the moment of posting.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        Device::kOrientationDidChangeNotification, &device,
        [&](const ns::Notification&) { seen.push_back(Device::current().orientation()); });
    device.setOrientation(DeviceOrientation::LandscapeRight);
    // Setting the same orientation again posts nothing, so the test expects only two entries.
    device.setOrientation(DeviceOrientation::LandscapeRight);
    device.setOrientation(DeviceOrientation::FaceUp);
    // Removed before the check, so that later orientation changes do not write into seen.
    ns::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(seen, (std::vector<DeviceOrientation>{DeviceOrientation::LandscapeRight,
                                                    DeviceOrientation::FaceUp}));
    // Pins the raw values of the two landscape orientations.
    EXPECT_EQ(static_cast<int>(DeviceOrientation::LandscapeRight), 4);
    EXPECT_EQ(static_cast<int>(DeviceOrientation::LandscapeLeft), 3);
}

TEST(Device, OutOfRangeValuesReadAsUnknown) {
    EXPECT_EQ(Device::orientationFromValue(4), DeviceOrientation::LandscapeRight);
    EXPECT_EQ(Device::orientationFromValue(7), DeviceOrientation::Unknown);
    EXPECT_EQ(Device::orientationFromValue(-1), DeviceOrientation::Unknown);
    // A value outside the enum is stored, and then read back, as Unknown.
    Device::current().setOrientation(static_cast<DeviceOrientation>(42));
    EXPECT_EQ(Device::current().orientation(), DeviceOrientation::Unknown);
}

TEST(Device, GeneratingNotificationsIsCountedInPairs) {
    Device& device = Device::current();
    bool before = device.isGeneratingDeviceOrientationNotifications();
    device.beginGeneratingDeviceOrientationNotifications();
    // Two begins and one end still leave generation on. The second end brings it back to its
    // starting value, whatever that was.
    device.beginGeneratingDeviceOrientationNotifications();
    device.endGeneratingDeviceOrientationNotifications();
    EXPECT_TRUE(device.isGeneratingDeviceOrientationNotifications());
    device.endGeneratingDeviceOrientationNotifications();
    EXPECT_EQ(device.isGeneratingDeviceOrientationNotifications(), before);
}
