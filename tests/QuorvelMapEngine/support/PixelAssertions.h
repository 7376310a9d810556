/*
 * Gives tests a tolerant pixel comparison. pixelNear checks each RGBA component against a
 * per-component tolerance and returns a gtest AssertionResult, so EXPECT_TRUE(pixelNear(...))
 * prints both pixels through describe when it fails.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/gfx/Image.h"

namespace engine_testing {

// Formats as, for example, "(255, 0, 0, 255)" for kRedPixel.
inline std::string describe(gfx::Rgba8 p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) +
           ", " + std::to_string(p.a) + ")";
}

// Whether a pixel matches a colour within `tolerance` per component.
inline ::testing::AssertionResult pixelNear(gfx::Rgba8 actual, gfx::Rgba8 expected,
                                            int tolerance = 3) {
    // Compares as int, so 250 against 255 differs by 5 and fails at the default tolerance of 3.
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel " << describe(actual) << ", expected " << describe(expected);
}

inline const gfx::Rgba8 kWhitePixel{255, 255, 255, 255};
inline const gfx::Rgba8 kBluePixel{0, 0, 255, 255};
inline const gfx::Rgba8 kRedPixel{255, 0, 0, 255};

}  // namespace engine_testing
