#pragma once

#include <optional>
#include <string>
#include <string_view>

// Which end of the building the side picture shows on the right. Backed by the texts
// "right" and "left"; the hash of a case is its position (right 0, left 1), which is
// what std::hash of the enumeration gives.
enum class SideviewBowPosition { right, left };

// The case for exactly "right" or "left"; none for any other text (case matters).
std::optional<SideviewBowPosition> SideviewBowPositionFromRawValue(std::string_view rawValue);

std::string rawValue(SideviewBowPosition position);
