#include "DemoElements.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "DemoClock.h"
#include "Platform/cl/Location.h"
#include "Platform/gfx/ImageContext.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"

namespace {

// Where a point of the level lies, given as fractions of its width from the west edge
// and of its height from the south edge.
struct LevelFrame {
    cl::LocationCoordinate2D southWest;
    cl::LocationCoordinate2D northEast;

    cl::LocationCoordinate2D at(double east, double north) const {
        return {southWest.latitude + north * (northEast.latitude - southWest.latitude),
                southWest.longitude + east * (northEast.longitude - southWest.longitude)};
    }
    cl::LocationPtr location(double east, double north) const {
        const auto c = at(east, north);
        return std::make_shared<cl::Location>(c.latitude, c.longitude);
    }
};

// A map pin: a round head with a white dot over a point at the bottom centre.
gfx::ImagePtr drawPin(const cg::Color& colour) {
    gfx::ImageContext context({28, 40}, false, 2.0);
    cg::Path tip;
    tip.moveTo({5, 18});
    tip.lineTo({14, 40});
    tip.lineTo({23, 18});
    tip.close();
    context.setFillColor(colour);
    context.fillPath(tip);
    context.fillEllipse({0, 0, 28, 28});
    context.setFillColor(cg::Color::white());
    context.fillEllipse({9, 9, 10, 10});
    return context.makeImage();
}

// The position arrow, pointing to the top of the icon (north before it is turned).
gfx::ImagePtr drawArrow() {
    gfx::ImageContext context({30, 30}, false, 2.0);
    context.setFillColor(cg::Color::white());
    context.fillEllipse({0, 0, 30, 30});
    cg::Path arrow;
    arrow.moveTo({15, 3});
    arrow.lineTo({26, 26});
    arrow.lineTo({15, 20});
    arrow.lineTo({4, 26});
    arrow.close();
    context.setFillColor(cg::Color::rgba(0.05, 0.35, 0.9));
    context.fillPath(arrow);
    return context.makeImage();
}

}  // namespace

void showDemoElements(
    const QuorvelMapEngineFactory& factory, const std::shared_ptr<QuorvelMapEngine>& map,
    cl::LocationCoordinate2D southWest, cl::LocationCoordinate2D northEast,
    const std::function<void(const std::string&, const std::string&)>& writeFrame) {
    const LevelFrame level{southWest, northEast};

    // An L-shaped highlight over the auditorium: concave, so it shows the fill rule.
    auto auditorium = factory.createMapPolygonWithCorners(
        {level.location(0.47, 0.05), level.location(0.71, 0.05), level.location(0.71, 0.42),
         level.location(0.60, 0.42), level.location(0.60, 0.20), level.location(0.47, 0.20)});
    auditorium->setColor(cg::Color::rgba(0.95, 0.45, 0.1, 0.45));
    auditorium->setMap(map);

    // The route from Lab 1 along the corridor into the cafeteria.
    const std::vector<cl::LocationPtr> route = {
        level.location(0.13, 0.40), level.location(0.13, 0.50), level.location(0.30, 0.50),
        level.location(0.30, 0.50),  // a repeated vertex, as routes sometimes have
        level.location(0.49, 0.51), level.location(0.49, 0.66)};
    auto line = factory.createMapPolylineWithVertices(route);
    line->setColor(cg::Color::rgba(0.1, 0.3, 0.95, 0.85));
    line->setWidth(7);
    line->setMap(map);

    // The position: an accuracy circle and a flat arrow turned along the first leg.
    const auto start = level.at(0.13, 0.40);
    auto accuracy = factory.createMapCircleWithCoordinate(start, 4.0);
    accuracy->setColor(cg::Color::rgba(0.2, 0.55, 1.0, 0.3));
    accuracy->setMap(map);
    auto position = factory.createMapMarkerWith(drawArrow(), start);
    position->setIsFlat(true);
    position->setMap(map);
    position->setRotation(0, false, 0);

    // Upright pins standing on their tips at the destination and at the library.
    auto destination =
        factory.createMapMarkerWith(drawPin(cg::Color::rgba(0.85, 0.1, 0.1)), level.at(0.49, 0.66));
    destination->setGroundAnchor({0.5, 1.0});
    destination->setMap(map);
    auto library =
        factory.createMapMarkerWith(drawPin(cg::Color::rgba(0.1, 0.6, 0.2)), level.at(0.82, 0.78));
    library->setGroundAnchor({0.5, 1.0});
    library->setMap(map);

    DemoClock::run(0.1);
    writeFrame("elements",
               "Engine: a route, an L-shaped area, an accuracy circle with a flat arrow and "
               "two upright pins");

    // Walk the position to the corridor: the arrow turns east on the way and the frame
    // in the middle of the move shows where it is presented.
    const auto corner = level.at(0.13, 0.50);
    const auto along = level.at(0.30, 0.50);
    position->setCoordinate(corner, true, 0.6);
    accuracy->updateCircleWithCoordinate(corner, 3.0, true, 0.6);
    DemoClock::run(0.6);
    position->setRotation(90, true, 0.3);
    position->setCoordinate(along, true, 1.0);
    accuracy->updateCircleWithCoordinate(along, 2.5, true, 1.0);
    DemoClock::run(0.5);
    const auto shown = position->presentedCoordinate();
    std::printf("position mid-way: %.7f, %.7f\n", shown.latitude, shown.longitude);
    writeFrame("position-mid-way",
               "Engine: the arrow halfway along its animated move, turning east");
    DemoClock::run(0.6);
    writeFrame("position-in-corridor", "Engine: the arrow at rest in the corridor, facing east");
}
