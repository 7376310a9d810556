#include "QuorvelWendmoor/support/BackendSelection.h"

#include <gtest/gtest.h>

#include "Platform/rt/ClassRegistry.h"

namespace coretest {

namespace {

std::shared_ptr<rt::Class>& hiddenMapViewClass() {
    static std::shared_ptr<rt::Class> cls;
    return cls;
}

// Takes the stand-in's map view class off the registry before the first test runs (the
// stand-in registered it when it was loaded, before this executable's own set-up).
class HideGoogleMapsStandIn final : public testing::Environment {
  public:
    void SetUp() override {
        hiddenMapViewClass() = rt::ClassRegistry::lookup(kQVLGoogleMapsMapViewClassName);
        rt::ClassRegistry::unregisterClass(kQVLGoogleMapsMapViewClassName);
    }
};

[[maybe_unused]] testing::Environment* const hideGoogleMapsStandIn =
    testing::AddGlobalTestEnvironment(new HideGoogleMapsStandIn);

}  // namespace

std::shared_ptr<rt::Class> hiddenGoogleMapsMapViewClass() {
    return hiddenMapViewClass();
}

}  // namespace coretest
