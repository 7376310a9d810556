/*
 * Checks the throttle that decides when the visible tile set must be worked out again. Each test
 * sets up a throttle recorded at time 100 with a base camera, then asks it with a later time and a
 * changed camera. A fresh throttle always asks for a check and remembers the target. Inside one
 * second it never asks. After that it asks only when zoom, position, rotation or tilt has changed
 * by more than a small amount.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "QuorvelMapEngine/TileLayer/MapTileCheckThrottle.h"

// Named, so the helpers stay apart from other test files in a unity build.
namespace tile_check_throttle_test {

const WorldMapPoint kTarget{5.0e8, 3.0e8};
// Map points per point at tile zoom 18.
constexpr double kPoint18 = 16.0;

struct Camera {
    float zoom = 18.2f;
    float rotation = 0.1f;
    float viewingAngle = 0.3f;
    WorldMapPoint target = kTarget;
};

class TileCheckThrottleTest : public testing::Test {
  protected:
    // A throttle whose last check was made at time 100 with the base camera.
    MapTileCheckThrottle checkedAt100() {
        MapTileCheckThrottle throttle;
        throttle.record(100.0, base.zoom, base.rotation, base.viewingAngle, base.target);
        return throttle;
    }
    static bool asks(MapTileCheckThrottle& throttle, double now, const Camera& c) {
        return throttle.needsToRecalculateTiles(now, c.zoom, c.rotation, c.viewingAngle, c.target);
    }

    Camera base;
};

TEST_F(TileCheckThrottleTest, TheFirstCheckAlwaysRunsAndRemembersTheTarget) {
    MapTileCheckThrottle throttle;
    EXPECT_FALSE(throttle.lastTileCheckTarget());
    // The fresh throttle's stored rotation and viewing angle are pinned to these exact starting
    // values.
    EXPECT_EQ(throttle.lastTileCheckRotation(), -3.4f);
    EXPECT_EQ(throttle.lastTileCheckViewingAngle(), -1.0f);
    EXPECT_TRUE(asks(throttle, 1.0e9, base));
    // Asking alone stored the target here; no record call was made.
    ASSERT_TRUE(throttle.lastTileCheckTarget());
    EXPECT_EQ(*throttle.lastTileCheckTarget(), kTarget);
}

TEST_F(TileCheckThrottleTest, NoCheckWithinASecondWhateverTheChange) {
    auto throttle = checkedAt100();
    Camera moved{23.0f, 3.0f, 0.9f, {0, 0}};
    // 100.999 is just under one second after the recorded 100 and is refused despite a large
    // change. Exactly 101.0 is allowed, so the one-second bound is inclusive.
    EXPECT_FALSE(asks(throttle, 100.999, moved));
    EXPECT_TRUE(asks(throttle, 101.0, moved));
}

TEST_F(TileCheckThrottleTest, AfterASecondOnlyANoticeableChangeCounts) {
    struct Case {
        std::string what;
        std::function<void(Camera&)> change;
        bool checks;
    };
    // Zoom cases: 18.2 to 18.45 still rounds to tile zoom 18 and moves only 0.25, so no check.
    // 18.2 to 17.79 keeps tile zoom 18 but moves 0.41, so a check runs. 18.2 to 18.51 moves only
    // 0.31 but the rounded tile zoom changes from 18 to 19. Moves of 199 and 201 points are 3184
    // and 3216 map points at zoom 18. Turns and tilts fall on either side of 0.2.
    const Case cases[] = {
        {"nothing", [](Camera&) {}, false},
        {"zoom by 0.25 within the tile zoom", [](Camera& c) { c.zoom += 0.25f; }, false},
        {"zoom by 0.41", [](Camera& c) { c.zoom = 17.79f; }, true},
        {"zoom across a rounding step", [](Camera& c) { c.zoom = 18.2f + 0.31f; }, true},
        {"move 199 points east", [](Camera& c) { c.target.x += 199 * kPoint18; }, false},
        {"move 201 points east", [](Camera& c) { c.target.x += 201 * kPoint18; }, true},
        {"move 201 points north", [](Camera& c) { c.target.y -= 201 * kPoint18; }, true},
        {"turn by 0.19", [](Camera& c) { c.rotation += 0.19f; }, false},
        {"turn by 0.21", [](Camera& c) { c.rotation += 0.21f; }, true},
        {"tilt by 0.19", [](Camera& c) { c.viewingAngle -= 0.19f; }, false},
        {"tilt by 0.21", [](Camera& c) { c.viewingAngle -= 0.21f; }, true},
    };
    for (const Case& c : cases) {
        // Each case gets a new throttle, because asking can itself update the stored state, as the
        // first test shows.
        auto throttle = checkedAt100();
        Camera camera = base;
        c.change(camera);
        EXPECT_EQ(asks(throttle, 105.0, camera), c.checks) << c.what;
    }
}

TEST_F(TileCheckThrottleTest, ResetMakesTheNextCheckRun) {
    auto throttle = checkedAt100();
    throttle.reset();
    EXPECT_EQ(throttle.lastTileCheckTimestamp(), 0.0);
    EXPECT_EQ(throttle.lastTileCheckZoom(), 0.0f);
    // Only 0.5 s after the old record, yet a check runs, because the reset timestamp is 0.
    EXPECT_TRUE(asks(throttle, 100.5, base));
}

}  // namespace tile_check_throttle_test
