#pragma once

#include <atomic>

// The zoom limits shared by every engine view of the process. Each view's zoom-limit
// setter writes them, so the view whose setter ran last decides the clamp for all
// views (the camera projection's zoom sanitiser reads them). Public zoom values.
// Atomic because the render side may read them while a setter writes.
namespace quorvel_engine_internal {
extern std::atomic<float> kZOOM_USER_MIN;
extern std::atomic<float> kZOOM_USER_MAX;
// The values at load, for tests that must start from a known state.
inline constexpr float kZoomUserMinAtLoad = 15.0f;
inline constexpr float kZoomUserMaxAtLoad = 23.0f;
}  // namespace quorvel_engine_internal
