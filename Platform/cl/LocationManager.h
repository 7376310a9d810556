#pragma once

#include <memory>

#include "Platform/cl/DeviceOrientation.h"
#include "Platform/cl/Heading.h"
#include "Platform/cl/LocationManagerDelegate.h"

namespace cl {

// The heading source of the device. Hosts and tests play the device: they set whether
// it has heading hardware and what the user allowed, and inject headings and errors,
// which reach every manager that is updating its heading.
//
// Main thread: create managers, set delegates and call members there. Reports reach
// delegates on the main thread: at once when injected on the main thread, else through
// the main queue. Right after creation the manager reports the current authorisation
// status once (through the main queue), as the platform does.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
  public:
    // A heading filter that lets every heading through.
    static constexpr double kHeadingFilterNone = -1.0;

    static std::shared_ptr<LocationManager> create();
    ~LocationManager();

    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Minimum change of the magnetic heading, in degrees, between two reports (1 by
    // default). A negative or non-finite value means kHeadingFilterNone.
    double headingFilter() const { return headingFilter_; }
    void setHeadingFilter(double degrees);
    // Stored for the caller; injected headings are taken as already measured against it.
    DeviceOrientation headingOrientation() const { return headingOrientation_; }
    void setHeadingOrientation(DeviceOrientation orientation) { headingOrientation_ = orientation; }

    void startUpdatingHeading() { updatingHeading_ = true; }
    void stopUpdatingHeading() { updatingHeading_ = false; }
    bool isUpdatingHeading() const { return updatingHeading_; }
    // The last heading reported to this manager, or nullptr.
    HeadingPtr heading() const { return heading_; }

    // Device settings (true and AuthorizedWhenInUse by default).
    static bool headingAvailable();
    static void setHeadingAvailable(bool available);
    static AuthorizationStatus authorizationStatus();
    // Reports a change to the delegate of every manager.
    static void setAuthorizationStatus(AuthorizationStatus status);

    // Delivers a heading to every updating manager while heading hardware is available.
    // A heading whose magnetic or true heading is not a finite number is dropped.
    static void injectHeading(const Heading& heading);
    // The same, stamped with the run loop's wall clock and an accuracy of 5 degrees.
    static void injectHeading(double trueHeading, double magneticHeading);
    static void injectError(const ns::Error& error);

    // Restores the device settings (between tests). Managers stay as they are.
    static void resetToDefaults();

    LocationManager() = default;

  private:
    void receiveHeading(const HeadingPtr& heading);
    void receiveError(const ns::Error& error);
    void reportAuthorizationStatus(AuthorizationStatus status);
    bool passesFilter(const Heading& heading) const;

    std::weak_ptr<LocationManagerDelegate> delegate_;
    double headingFilter_ = 1.0;
    DeviceOrientation headingOrientation_ = DeviceOrientation::Portrait;
    bool updatingHeading_ = false;
    HeadingPtr heading_;
};

}  // namespace cl
