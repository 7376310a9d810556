/*
 * Defines the process-wide zoom limits, which start at the header's load-time constants.
 */
#include "QuorvelMapEngine/Utils/ZoomLimits.h"

namespace quorvel_engine_internal {
std::atomic<float> kZOOM_USER_MIN{kZoomUserMinAtLoad};
std::atomic<float> kZOOM_USER_MAX{kZoomUserMaxAtLoad};
}  // namespace quorvel_engine_internal
