#pragma once

#include <atomic>
#include <memory>

namespace ui {

// The device's physical orientation. The values match those of cl::DeviceOrientation.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

// The device the process runs on. Hosts and tests play the device: setOrientation()
// changes its orientation and, when the value changes, posts
// kOrientationDidChangeNotification (object: the device) on the default notification
// centre, synchronously on the calling thread (call it on the main thread).
//
// begin/endGeneratingDeviceOrientationNotifications() are counted for callers that
// pair them; the notification is posted whether or not anyone asked for it.
class Device {
  public:
    static constexpr const char* kOrientationDidChangeNotification =
        "DeviceOrientationDidChangeNotification";

    static Device& current();

    DeviceOrientation orientation() const { return orientation_.load(); }
    void setOrientation(DeviceOrientation orientation);
    // An orientation from its number; numbers outside 0...6 give Unknown.
    static DeviceOrientation orientationFromValue(long value);

    void beginGeneratingDeviceOrientationNotifications();
    void endGeneratingDeviceOrientationNotifications();
    bool isGeneratingDeviceOrientationNotifications() const { return generating_.load() > 0; }

    // Back to portrait, without posting (between tests); the begin/end count stays.
    void resetToDefaults();

  private:
    Device() = default;

    std::atomic<DeviceOrientation> orientation_{DeviceOrientation::Portrait};
    std::atomic<int> generating_{0};
};

}  // namespace ui
