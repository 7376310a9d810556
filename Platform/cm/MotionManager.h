#pragma once

#include <functional>
#include <memory>

#include "Platform/cm/DeviceMotion.h"
#include "Platform/ns/Timer.h"

namespace cm {

// Device-motion updates. While updates run, a repeating timer on the main run loop
// samples the device's gravity every deviceMotionUpdateInterval() seconds: the sample
// becomes deviceMotion() and goes to the handler, if one was given. Hosts and tests
// play the device with setGravity() and setDeviceMotionAvailable().
//
// Main thread only. Without device motion, starting does nothing and deviceMotion()
// stays nullptr.
class MotionManager : public std::enable_shared_from_this<MotionManager> {
  public:
    using Handler = std::function<void(const DeviceMotionPtr& motion)>;

    static constexpr double kMinimumUpdateInterval = 0.01;

    static std::shared_ptr<MotionManager> create();
    ~MotionManager();

    double deviceMotionUpdateInterval() const { return interval_; }
    // Values below kMinimumUpdateInterval (or not finite) become that minimum. A change
    // while updates run takes effect at once.
    void setDeviceMotionUpdateInterval(double seconds);

    void startDeviceMotionUpdates();
    void startDeviceMotionUpdates(Handler handler);
    void stopDeviceMotionUpdates();
    bool isDeviceMotionActive() const { return timer_ != nullptr; }
    // The latest sample, nullptr before the first one.
    DeviceMotionPtr deviceMotion() const { return latest_; }

    // Device settings: motion available (true by default) and the current gravity
    // ((0, 0, -1), lying flat, by default). A gravity with a component that is not a
    // finite number is refused (answers false) and the previous one stays.
    static bool deviceMotionAvailable();
    static void setDeviceMotionAvailable(bool available);
    static Acceleration gravity();
    static bool setGravity(Acceleration gravity);
    static void resetToDefaults();

    MotionManager() = default;

  private:
    void scheduleSampling();
    void sample();

    double interval_ = 0.1;
    Handler handler_;
    std::shared_ptr<ns::Timer> timer_;
    DeviceMotionPtr latest_;
};

}  // namespace cm
