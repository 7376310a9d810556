#pragma once

#include <optional>
#include <string>
#include <vector>

namespace samplebuilding {

struct Point {
    double x = 0;
    double y = 0;
};

// An axis-parallel rectangle in local metres (x east, y north).
struct Rect {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    double centreX() const { return (x0 + x1) / 2; }
    double centreY() const { return (y0 + y1) / 2; }
};

enum class RoomKind { Unit, Kiosk, Stairs, Elevator, Service };

struct Room {
    std::string label;
    Rect area;
    RoomKind kind = RoomKind::Unit;
    std::vector<Point> doors;
    // The venue in the room, or empty.
    std::string venueUid;
};

struct Level {
    int number = 0;
    std::string uid;
    std::string name;
    std::vector<Room> rooms;
    bool hasEscalators = false;
};

struct Category {
    std::string uid;
    std::string name;
    // Which pictogram the generator draws as the logo; empty: no logo.
    std::string pictogram;
};

struct VenueLocation {
    std::string uid;
    int level = 0;
    Rect area;
    std::vector<Point> entrances;
    // Typed points that are no entrance, with their category.
    std::vector<std::pair<Point, std::string>> otherPoints;
};

struct Venue {
    std::string uid;
    std::string name;
    std::string type;
    std::vector<std::string> categories;
    std::vector<VenueLocation> locations;
};

struct GraphNode {
    std::string id;
    int level = 0;
    Point position;
};

struct GraphEdge {
    std::string from;
    std::string to;
    std::string type;
    std::optional<double> length;
    std::optional<double> timeFactor;
    bool oneWay = false;
};

// The sample building: a shopping centre of 96 m x 60 m with four levels (ground
// floor, two upper floors, a parking level below), an east-west and a north-south
// corridor on every level, two staircases, an elevator and a pair of escalators, about
// forty venues and facilities, and a walking graph that reaches every entrance.
struct Layout {
    static constexpr double kWidth = 96;
    static constexpr double kHeight = 60;
    // The outer walls.
    static constexpr Rect kOutline{2, 2, 94, 58};
    static constexpr Rect kMainCorridor{4, 26, 92, 34};
    static constexpr Rect kCrossCorridor{44, 4, 52, 56};
    static constexpr Rect kEscalators{45.5, 41, 50.5, 53};

    std::vector<Level> levels;  // in store order
    std::vector<Category> categories;
    std::vector<Venue> venues;
    std::vector<GraphNode> nodes;
    std::vector<GraphEdge> edges;

    const Level* level(int number) const;
    const Category* category(const std::string& uid) const;
    const Venue* venue(const std::string& uid) const;
};

Layout buildSampleBuilding();

}  // namespace samplebuilding
