#pragma once

#include "QuorvelMapEngine/Utils/ZoomLimits.h"

// Puts the process-wide zoom limits back to their values at load before and after a
// test, so tests that set limits do not leak into others.
class ZoomLimitsGuard {
  public:
    ZoomLimitsGuard() { reset(); }
    ~ZoomLimitsGuard() { reset(); }
    ZoomLimitsGuard(const ZoomLimitsGuard&) = delete;
    ZoomLimitsGuard& operator=(const ZoomLimitsGuard&) = delete;

  private:
    static void reset() {
        quorvel_engine_internal::kZOOM_USER_MIN = quorvel_engine_internal::kZoomUserMinAtLoad;
        quorvel_engine_internal::kZOOM_USER_MAX = quorvel_engine_internal::kZoomUserMaxAtLoad;
    }
};
