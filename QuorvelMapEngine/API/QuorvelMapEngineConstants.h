#pragma once

// Constants the engine publishes to its clients.

// Zoom at which the engine keeps every world map point.
inline constexpr float ZOOMLEVEL_MAX = 22.0f;

// Degrees to radians.
inline constexpr double DEG_TO_RAD_CONST = 0.017453292519943295;
