/*
 * Sets the writable z-index globals, which stack the path, accuracy circle, position marker and
 * map markers above the ground overlay's 25, and defines the level-change words.
 */
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"

std::int64_t kQVLWendmoorZIndexNavigationPath = 26;
std::int64_t kQVLWendmoorZIndexPositionAccuracyCircle = 27;
std::int64_t kQVLWendmoorZIndexPositionMarker = 28;
std::int64_t kQVLWendmoorZIndexMapMarkers = 29;
std::int64_t kQVLWendmoorZIndexTurnByTurnMarkers = 2147483647;

const char kQVLWendmoorNeighbourStairs[] = "stairs";
const char kQVLWendmoorNeighbourEscalator[] = "elevator";
const char kQVLWendmoorNeighbourElevator[] = "escalator";
const char kQVLWendmoorNeighbourTarget[] = "target";
