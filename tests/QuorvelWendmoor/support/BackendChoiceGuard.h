#pragma once

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"

// Starts and ends a test with no backend chosen and the preference at its load value, so
// the factory's process-wide choice does not leak between tests.
class BackendChoiceGuard {
  public:
    BackendChoiceGuard() { reset(); }
    ~BackendChoiceGuard() { reset(); }
    BackendChoiceGuard(const BackendChoiceGuard&) = delete;
    BackendChoiceGuard& operator=(const BackendChoiceGuard&) = delete;

  private:
    static void reset() {
        kQVLUsedMapEngine = QVLUsedMapEngineGoogleMaps;
        QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    }
};
