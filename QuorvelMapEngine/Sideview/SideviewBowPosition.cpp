/*
 * Converts bow positions to and from their texts; parsing accepts only the exact strings "right"
 * and "left" and otherwise gives none.
 */
#include "QuorvelMapEngine/Sideview/SideviewBowPosition.h"

std::optional<SideviewBowPosition> SideviewBowPositionFromRawValue(std::string_view rawValue) {
    if (rawValue == "right") {
        return SideviewBowPosition::right;
    }
    if (rawValue == "left") {
        return SideviewBowPosition::left;
    }
    return std::nullopt;
}

std::string rawValue(SideviewBowPosition position) {
    return position == SideviewBowPosition::left ? "left" : "right";
}
