// Where the Google Maps adapters find the host. The core view that the adapter serves is
// its event delegate; while the core view does not yet tell its public view apart, the
// host is what the event delegate offers as QVLGoogleMapsHost.
#include "QuorvelWendmoor/adapters/QVLGoogleMapsHost.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"

std::shared_ptr<QVLGoogleMapsHost> QVLGoogleMapsMapWrapper::googleMapsHost() const {
    return std::dynamic_pointer_cast<QVLGoogleMapsHost>(eventDelegate());
}
