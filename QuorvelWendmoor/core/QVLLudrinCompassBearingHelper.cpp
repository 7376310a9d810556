/*
 * Keeps one process-wide location manager and rebroadcasts each heading it reports as a
 * notification with the true and magnetic heading. It also forwards device orientation changes to
 * the manager so headings follow how the device is held. sharedInstance builds the helper and runs
 * init exactly once under call_once. Heading updates begin only from the authorisation callback,
 * and the orientation observer reads the manager through an atomic pointer.
 */
#include "QuorvelWendmoor/core/QVLLudrinCompassBearingHelper.h"

#include <mutex>

#include "Platform/ns/NotificationCenter.h"
#include "Platform/ui/Device.h"

const char kQVLLudrinCompassHeadingUpdateNotification[] =
    "kQVLLudrinCompassHeadingUpdateNotification";
const char kQVLLudrinCompassHeadingValueTrueNorth[] = "TrueNorth";
const char kQVLLudrinCompassHeadingValueMagneticHeading[] = "MagneticHeading";

namespace {

// Reports of a heading change smaller than this are filtered out by the manager.
constexpr double kCompassHeadingFilterDegrees = 2.0;

}  // namespace

std::shared_ptr<QVLLudrinCompassBearingHelper> QVLLudrinCompassBearingHelper::sharedInstance() {
    static std::once_flag once;
    static std::shared_ptr<QVLLudrinCompassBearingHelper> instance;
    std::call_once(once, [] {
        auto created = std::make_shared<QVLLudrinCompassBearingHelper>();
        // init must run after make_shared, not in the constructor, because weak_from_this and
        // shared_from_this need an owning shared_ptr to exist.
        created->init();
        instance = std::move(created);
    });
    return instance;
}

void QVLLudrinCompassBearingHelper::initialise() {
    (void)sharedInstance();
}

void QVLLudrinCompassBearingHelper::init() {
    auto manager = cl::LocationManager::create();
    manager->setDelegate(weak_from_this());
    manager->setHeadingFilter(kCompassHeadingFilterDegrees);
    // Stored before the orientation observer is registered, so deviceOrientationDidChange finds a
    // configured manager from its first call.
    locationManager_.store(std::move(manager));
    // Heading updates start once the platform reports an authorised status.
    ns::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), &QVLLudrinCompassBearingHelper::deviceOrientationDidChange,
        ui::Device::kOrientationDidChangeNotification);
    ui::Device::current().beginGeneratingDeviceOrientationNotifications();
}

QVLLudrinCompassBearingHelper::~QVLLudrinCompassBearingHelper() {
    // Unregisters the helper from the default centre as it is destroyed.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVLLudrinCompassBearingHelper::locationManagerDidChangeAuthorizationStatus(
    cl::LocationManager& manager, cl::AuthorizationStatus status) {
    // Any other status leaves heading updates off; nothing in this class stops them once they have
    // started.
    if (status == cl::AuthorizationStatus::AuthorizedAlways ||
        status == cl::AuthorizationStatus::AuthorizedWhenInUse) {
        manager.startUpdatingHeading();
    }
}

void QVLLudrinCompassBearingHelper::locationManagerDidUpdateHeading(cl::LocationManager&,
                                                                    const cl::HeadingPtr& heading) {
    // A null heading posts nothing.
    if (!heading) {
        return;
    }
    ns::NotificationCenter::defaultCenter().post(
        kQVLLudrinCompassHeadingUpdateNotification, nullptr,
        ns::Dictionary{{kQVLLudrinCompassHeadingValueTrueNorth, heading->trueHeading()},
                       {kQVLLudrinCompassHeadingValueMagneticHeading, heading->magneticHeading()}});
}

void QVLLudrinCompassBearingHelper::deviceOrientationDidChange(const ns::Notification&) {
    // Until init has stored the manager, orientation changes are ignored; the device orientation
    // reaches the manager through a direct cast between the two orientation types.
    if (const auto manager = locationManager()) {
        manager->setHeadingOrientation(
            static_cast<cl::DeviceOrientation>(ui::Device::current().orientation()));
    }
}
