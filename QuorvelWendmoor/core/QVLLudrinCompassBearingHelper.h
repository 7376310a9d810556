#pragma once

#include <atomic>
#include <memory>

#include "Platform/cl/LocationManager.h"
#include "Platform/ns/Notification.h"

// Name of the notification that carries the device compass heading (object none).
extern const char kQVLLudrinCompassHeadingUpdateNotification[];
// User-info keys: the true heading and the magnetic heading, degrees, as doubles.
extern const char kQVLLudrinCompassHeadingValueTrueNorth[];
extern const char kQVLLudrinCompassHeadingValueMagneticHeading[];

// The process-wide compass: a location manager that reports the device heading as the
// notification kQVLLudrinCompassHeadingUpdateNotification on the default centre. Heading
// updates start once the user has allowed location use (always or when in use); the
// helper never asks for that permission itself. Main thread.
class QVLLudrinCompassBearingHelper final
    : public cl::LocationManagerDelegate,
      public std::enable_shared_from_this<QVLLudrinCompassBearingHelper> {
  public:
    // The shared instance, created once on first use (thread-safe).
    static std::shared_ptr<QVLLudrinCompassBearingHelper> sharedInstance();
    // Creates the shared instance if needed.
    static void initialise();

    QVLLudrinCompassBearingHelper() = default;
    ~QVLLudrinCompassBearingHelper() override;

    std::shared_ptr<cl::LocationManager> locationManager() const { return locationManager_.load(); }

    // --- location manager callbacks
    void locationManagerDidChangeAuthorizationStatus(cl::LocationManager& manager,
                                                     cl::AuthorizationStatus status) override;
    void locationManagerDidUpdateHeading(cl::LocationManager& manager,
                                         const cl::HeadingPtr& heading) override;
    // Never: the calibration screen is not requested.
    bool locationManagerShouldDisplayHeadingCalibration(cl::LocationManager& manager) override {
        return false;
    }

    // Observer of the device's orientation changes: headings are measured against the
    // device's current orientation.
    void deviceOrientationDidChange(const ns::Notification& notification);

  private:
    void init();

    std::atomic<std::shared_ptr<cl::LocationManager>> locationManager_;
};
