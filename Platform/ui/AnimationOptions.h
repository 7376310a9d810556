#pragma once

#include <cstdint>

namespace ui {

// Options of a view animation; the curve is one of the four Curve values.
enum class AnimationOptions : std::uint32_t {
    None = 0,
    AllowUserInteraction = 1u << 1,
    BeginFromCurrentState = 1u << 2,  // always the case here: animations start where shown
    CurveEaseInOut = 0u << 16,
    CurveEaseIn = 1u << 16,
    CurveEaseOut = 2u << 16,
    CurveLinear = 3u << 16,
};

constexpr AnimationOptions operator|(AnimationOptions a, AnimationOptions b) {
    return static_cast<AnimationOptions>(static_cast<std::uint32_t>(a) |
                                         static_cast<std::uint32_t>(b));
}

constexpr bool hasOption(AnimationOptions set, AnimationOptions option) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(option)) ==
           static_cast<std::uint32_t>(option);
}

// The curve part of a set of options.
constexpr AnimationOptions curveOf(AnimationOptions set) {
    return static_cast<AnimationOptions>(static_cast<std::uint32_t>(set) & (3u << 16));
}

}  // namespace ui
