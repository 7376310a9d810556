#pragma once

// The Google Maps SDK stand-in is linked into this test executable, but hidden from the
// adapter factory's choice from the start of the run: suites that do not choose a backend
// keep running on the engine. A suite parameterised by backend selects one per test with
// ScopedBackendSelection.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/rt/Class.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/support/ScopedClassOverride.h"

namespace coretest {

// The stand-in's published map view class, taken off the registry before the first test;
// null in a build without the stand-in.
std::shared_ptr<rt::Class> hiddenGoogleMapsMapViewClass();

// The backends a parameterised suite runs on: the engine, and Google Maps over the stand-in
// where the build has it. Instantiate with
//   INSTANTIATE_TEST_SUITE_P(Backends, Suite, testing::ValuesIn(coretest::kCoreViewBackends),
//                            coretest::backendName);
inline const std::vector<std::int64_t> kCoreViewBackends{
    QVLUsedMapEngineQuorvelMapEngine,
#ifdef QV_TESTS_HAVE_GOOGLE_MAPS
    QVLUsedMapEngineGoogleMaps,
#endif
};

inline std::string backendName(const testing::TestParamInfo<std::int64_t>& info) {
    return info.param == QVLUsedMapEngineQuorvelMapEngine ? "QuorvelMapEngine" : "GoogleMaps";
}

// Sets the host's preference to `backend` and, for Google Maps, publishes the stand-in's map
// view class for the guard's lifetime. Make it after the factory's choice was reset (the
// BackendChoiceGuard) and before the first view is made.
class ScopedBackendSelection {
  public:
    explicit ScopedBackendSelection(std::int64_t backend) {
        kQVLUsedMapEngine = backend;
        if (backend != QVLUsedMapEngineQuorvelMapEngine) {
            googleMaps_.emplace(kQVLGoogleMapsMapViewClassName, hiddenGoogleMapsMapViewClass());
        }
    }

  private:
    std::optional<ScopedClassOverride> googleMaps_;
};

}  // namespace coretest
