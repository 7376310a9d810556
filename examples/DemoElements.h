#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/cl/LocationCoordinate2D.h"

class QuorvelMapEngine;
class QuorvelMapEngineFactory;

// The map elements of the demo on the sample level (south-west and north-east corners):
// a route polyline along the corridor, a concave polygon over the auditorium, an
// accuracy circle with a flat position marker turned along the route, and upright pins
// anchored at their tips. Attaches them to `map`, moves the position along the route and
// calls `writeFrame` with a name and a caption after each step.
void showDemoElements(
    const QuorvelMapEngineFactory& factory, const std::shared_ptr<QuorvelMapEngine>& map,
    cl::LocationCoordinate2D southWest, cl::LocationCoordinate2D northEast,
    const std::function<void(const std::string&, const std::string&)>& writeFrame);
