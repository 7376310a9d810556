/*
 * Converts edge types to and from the lowercase words venue files use.
 */
#include "Outside/TarnwickSDK/VenueData.h"

namespace tarnwick {

std::string_view edgeTypeName(EdgeType type) {
    switch (type) {
        case EdgeType::Walk:
            return "walk";
        case EdgeType::Stairs:
            return "stairs";
        case EdgeType::Elevator:
            return "elevator";
        case EdgeType::Escalator:
            return "escalator";
    }
    // Reached only for a value outside the enumerators, which then reads as walk.
    return "walk";
}

// Tries every type in turn with an exact comparison, so "Walk" or an unknown word gives nullopt.
std::optional<EdgeType> edgeTypeFromName(std::string_view name) {
    for (EdgeType type :
         {EdgeType::Walk, EdgeType::Stairs, EdgeType::Elevator, EdgeType::Escalator}) {
        if (edgeTypeName(type) == name) {
            return type;
        }
    }
    return std::nullopt;
}

}  // namespace tarnwick
