/*
 * Builds the sample building in memory: categories, four levels with their rooms, the venues
 * placed in those rooms and a path graph over them. Coordinates are metres with y growing
 * northwards. Every level has a main east-west corridor on y 30 and a cross corridor on x 48, shop
 * rows north and south of the main corridor, and a fixed core of stairs and lift.
 * buildSampleBuilding creates every level before the venues, because each venue location is read
 * from the rooms that name it, and builds the graph last from the finished rooms' doors.
 */
#include "SampleBuildingLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace samplebuilding {
namespace {

// Centre lines of the two corridors. Every corridor node lies on one of them, and (48, 30) is
// where they cross.
constexpr double kMainCorridorY = 30;
constexpr double kCrossCorridorX = 48;

// A unit before it becomes a Room: key joins it to VenueEntry::units, and doors are points on its
// walls.
struct UnitEntry {
    const char* key;
    Rect area;
    std::vector<Point> doors;
    RoomKind kind = RoomKind::Unit;
};

// The shop units every retail level shares.
std::vector<UnitEntry> retailUnits() {
    // The N row lies north of the main corridor, from y 34 to 56, and the S row lies south of it,
    // from 4 to 26, with x 44 to 52 left open for the cross corridor. N3 and N4 also have a door
    // facing the cross corridor.
    return {
        {"N1", {12, 34, 24, 56}, {{18, 34}}},
        {"N2", {24, 34, 34, 56}, {{29, 34}}},
        {"N3", {34, 34, 44, 56}, {{39, 34}, {44, 45}}},
        {"N4", {52, 34, 64, 56}, {{58, 34}, {52, 45}}},
        {"N5", {64, 34, 78, 56}, {{71, 34}}},
        {"N6", {78, 34, 92, 56}, {{85, 34}}},
        {"S1", {4, 4, 16, 26}, {{10, 26}}},
        {"S2", {16, 4, 30, 26}, {{23, 26}}},
        {"S3", {30, 4, 44, 26}, {{37, 26}}},
        {"S4", {52, 4, 66, 16}, {{52, 10}}},
        {"T", {58, 16, 66, 26}, {{62, 26}}},
        {"S5", {66, 4, 84, 26}, {{75, 26}}},
    };
}

// Describes one venue and every place it occupies. A venue with several pairs, such as the
// department store on levels 0 and 1, gets one location per level.
struct VenueEntry {
    const char* uid;
    const char* name;
    const char* type;
    std::vector<std::string> categories;
    // (level, unit key) of every location.
    std::vector<std::pair<int, const char*>> units;
};

// Each entry is a uid, a display name and the pictogram kind drawPictogram draws.
std::vector<Category> categories() {
    return {
        {"cat-food", "Food & Drink", "food"},
        {"cat-fashion", "Fashion", "fashion"},
        {"cat-electronics", "Electronics", "electronics"},
        {"cat-books", "Books & Media", "books"},
        {"cat-health", "Health & Beauty", "health"},
        {"cat-services", "Services", "services"},
        {"cat-home", "Home & Garden", "home"},
        {"cat-toys", "Toys & Games", "toys"},
        {"cat-sports", "Sports", "sports"},
        {"cat-entertainment", "Entertainment", "entertainment"},
        {"cat-toilets", "Toilets", "toilets"},
        {"cat-info", "Information", "info"},
        {"cat-atm", "Cash machine", "atm"},
        {"cat-baby", "Baby changing", "baby"},
        {"cat-firstaid", "First aid", "firstaid"},
        {"cat-parking", "Parking", "parking"},
        // A category without logo: venues listing it first show the next one's logo.
        {"cat-offers", "Special offers", ""},
    };
}

// Unit keys must match the keys unitsOfLevel gives for that level; a pair with no matching unit
// leaves the venue without a location there.
std::vector<VenueEntry> venues() {
    return {
        // Ground floor.
        {"venue-juniper-books", "Juniper Books", "shop", {"cat-books"}, {{0, "N1"}}},
        {"venue-copperleaf-cafe", "Copperleaf Café", "shop", {"cat-food"}, {{0, "N2"}}},
        {"venue-kestrel-electronics",
         "Kestrel Electronics",
         "shop",
         {"cat-electronics"},
         {{0, "N3"}}},
        {"venue-halden",
         "Halden Department Store",
         "shop",
         {"cat-fashion", "cat-home"},
         {{0, "N4"}, {1, "N4"}}},
        {"venue-brightwater-pharmacy", "Brightwater Pharmacy", "shop", {"cat-health"}, {{0, "N5"}}},
        {"venue-marlow-shoes", "Marlow Shoes", "shop", {"cat-offers", "cat-fashion"}, {{0, "N6"}}},
        {"venue-post-parcel", "Post & Parcel", "shop", {"cat-services"}, {{0, "S1"}}},
        {"venue-fennel-market", "Fennel Market", "shop", {"cat-food", "cat-home"}, {{0, "S2"}}},
        {"venue-orchid-fern", "Orchid & Fern Florist", "shop", {"cat-home"}, {{0, "S3"}}},
        {"venue-tidewater-bank", "Tidewater Bank", "shop", {"cat-services"}, {{0, "S4"}}},
        {"venue-larkspur-toys", "Larkspur Toys", "shop", {"cat-toys"}, {{0, "S5"}}},
        {"facility-toilets-0", "Toilets", "facility", {"cat-toilets"}, {{0, "T"}}},
        {"facility-information", "Information", "facility", {"cat-info"}, {{0, "INFO"}}},
        {"facility-atm", "Cash machine", "facility", {"cat-atm"}, {{0, "ATM"}}},
        // First floor.
        {"venue-saffron-thread", "Saffron Thread Tailors", "shop", {"cat-fashion"}, {{1, "N1"}}},
        {"venue-quillon", "Quillon Stationery", "shop", {"cat-books"}, {{1, "N2"}}},
        {"venue-ember-oak", "Ember & Oak Furniture", "shop", {"cat-home"}, {{1, "N3"}}},
        {"venue-northlight", "Northlight Optics", "shop", {"cat-health"}, {{1, "N5"}}},
        {"venue-pebble-sports", "Pebble Sports", "shop", {"cat-sports"}, {{1, "N6"}}},
        {"venue-vantage-mobile", "Vantage Mobile", "shop", {"cat-electronics"}, {{1, "S1"}}},
        {"venue-clover-kids", "Clover Kids", "shop", {"cat-fashion", "cat-toys"}, {{1, "S2"}}},
        {"venue-glasshouse", "Glasshouse Beauty", "shop", {"cat-health"}, {{1, "S3"}}},
        {"venue-meridian-travel", "Meridian Travel", "shop", {"cat-services"}, {{1, "S4"}}},
        {"venue-fernhill-music",
         "Fernhill Music",
         "shop",
         {"cat-books", "cat-entertainment"},
         {{1, "S5"}}},
        {"facility-toilets-1",
         "Toilets & baby changing",
         "facility",
         {"cat-toilets", "cat-baby"},
         {{1, "T"}}},
        // Second floor.
        {"venue-lantern-noodles", "Lantern Noodle Bar", "shop", {"cat-food"}, {{2, "N1"}}},
        {"venue-olive-grove", "Olive Grove Kitchen", "shop", {"cat-food"}, {{2, "N2"}}},
        {"venue-crumb-crust", "Crumb & Crust Bakery", "shop", {"cat-food"}, {{2, "N3"}}},
        {"venue-aurora-cinema", "Aurora Cinema", "shop", {"cat-entertainment"}, {{2, "N456"}}},
        {"venue-tamarind", "Tamarind Curry House", "shop", {"cat-food"}, {{2, "S1"}}},
        {"venue-brio-pizza", "Brio Pizza", "shop", {"cat-food"}, {{2, "S2"}}},
        {"venue-frost-gelato", "Frost Gelato", "shop", {"cat-food"}, {{2, "S3"}}},
        {"venue-playpoint",
         "Playpoint Arcade",
         "shop",
         {"cat-entertainment", "cat-toys"},
         {{2, "S4"}}},
        {"venue-skyline-bowling", "Skyline Bowling", "shop", {"cat-entertainment"}, {{2, "S5"}}},
        {"facility-toilets-2", "Toilets", "facility", {"cat-toilets"}, {{2, "T"}}},
        {"facility-first-aid", "First aid", "facility", {"cat-firstaid"}, {{2, "AID"}}},
        // Parking level.
        {"parking-p1", "Parking P1", "parking", {"cat-parking"}, {{-1, "P1"}}},
        {"parking-p2", "Parking P2", "parking", {"cat-parking"}, {{-1, "P2"}}},
        {"parking-p3", "Parking P3", "parking", {"cat-parking"}, {{-1, "P3"}}},
        {"venue-sparkle-wash", "Sparkle Car Wash", "shop", {"cat-services"}, {{-1, "WASH"}}},
        {"facility-bikes", "Bicycle storage", "facility", {"cat-parking"}, {{-1, "BIKE"}}},
        {"facility-toilets-b1", "Toilets", "facility", {"cat-toilets"}, {{-1, "T"}}},
    };
}

// The vertical cores shared by the levels, with a graph node inside each; the east stairs exist
// only on levels 0 to 2. Both escalator ends lie on the cross corridor's centre line.
const Rect kWestStairs{4, 34, 12, 56};
const Rect kElevator{52, 16, 58, 26};
const Rect kEastStairs{84, 4, 92, 26};
const Point kWestStairsNode{8, 40};
const Point kElevatorNode{55, 22};
const Point kEastStairsNode{88, 22};
const Point kEscalatorBottom{48, 42};
const Point kEscalatorTop{48, 52};

// Level 2 replaces N4 to N6 with one N456 unit for the cinema, spanning x 52 to 92. Any negative
// level gets the parking units instead. Service rooms have no doors, so the graph never reaches
// them, and PLANT fills the east stairs' area, which has no stairs below ground.
std::vector<UnitEntry> unitsOfLevel(int level) {
    std::vector<UnitEntry> units;
    if (level >= 0) {
        for (auto& unit : retailUnits()) {
            bool mergedIntoCinema =
                level == 2 && (std::string(unit.key) == "N4" || std::string(unit.key) == "N5" ||
                               std::string(unit.key) == "N6");
            if (!mergedIntoCinema) {
                units.push_back(unit);
            }
        }
        if (level == 2) {
            units.push_back({"N456", {52, 34, 92, 56}, {{72, 34}, {52, 45}}});
        }
    } else {
        units = {
            {"P1", {12, 34, 44, 56}, {{28, 34}, {44, 45}}},
            {"P2", {52, 34, 92, 56}, {{72, 34}, {52, 45}}},
            {"WASH", {4, 4, 30, 26}, {{17, 26}}},
            {"BIKE", {30, 4, 44, 26}, {{37, 26}}},
            {"T", {58, 16, 66, 26}, {{62, 26}}},
            {"P3", {66, 4, 84, 26}, {{75, 26}}},
            {"STORE", {52, 4, 66, 16}, {}, RoomKind::Service},
            {"PLANT", {84, 4, 92, 26}, {}, RoomKind::Service},
        };
    }
    if (level == 0) {
        // INFO and AID share one spot across the cross corridor, just north of the junction, and
        // their door (48, 31) lies on that corridor's centre line.
        units.push_back({"INFO", {45.5, 31, 50.5, 33.2}, {{48, 31}}, RoomKind::Kiosk});
        units.push_back({"ATM", {44.2, 11, 45.6, 13}, {{45.6, 12}}, RoomKind::Kiosk});
    }
    if (level == 2) {
        units.push_back({"AID", {45.5, 31, 50.5, 33.2}, {{48, 31}}, RoomKind::Kiosk});
    }
    return units;
}

// Builds the id from the level and the point in tenths of a metre, so points equal to 0.1 m share
// a node. Example: level 0, (45.6, 12) gives "L0-456-120", and level -1, (8, 40) gives
// "L-1-80-400".
std::string nodeId(int level, Point p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "L%d-%d-%d", level,
                  static_cast<int>(std::lround(p.x * 10)), static_cast<int>(std::lround(p.y * 10)));
    return buffer;
}

// Where a door meets the corridor centre lines.
Point corridorPointForDoor(Point door) {
    // Chooses the nearer centre line, with ties going to the main corridor. Example: N3's door
    // (44, 45) is 15 m from y 30 but 4 m from x 48, so it meets the cross corridor at (48, 45).
    if (std::abs(door.y - kMainCorridorY) <= std::abs(door.x - kCrossCorridorX)) {
        return {door.x, kMainCorridorY};
    }
    return {kCrossCorridorX, door.y};
}

// Turns each level's doors into nodes and walk edges appended to the layout, then links the
// levels. known_ holds every id made so far, so a point on a level is always one node.
class GraphBuilder {
  public:
    explicit GraphBuilder(Layout& layout) : layout_(layout) {}

    void buildLevel(const Level& level) {
        // Stops along each corridor, sorted and deduplicated by std::set. Both sets hold the
        // junction (48 on the main corridor, 30 on the cross one), so the two chains share node
        // (48, 30). The cross corridor always holds both escalator ends.
        std::set<double> mainStops = {4, 8, kCrossCorridorX, kElevatorNode.x, 92};
        std::set<double> crossStops = {6, kMainCorridorY, kEscalatorBottom.y, kEscalatorTop.y, 54};
        // Only levels with east stairs get a stop and a spur at its x.
        if (level.number >= 0) {
            mainStops.insert(kEastStairsNode.x);
        }
        std::vector<std::pair<Point, Point>> spurs = {
            {kWestStairsNode, {kWestStairsNode.x, kMainCorridorY}},
            {kElevatorNode, {kElevatorNode.x, kMainCorridorY}}};
        if (level.number >= 0) {
            spurs.push_back({kEastStairsNode, {kEastStairsNode.x, kMainCorridorY}});
        }
        // Stair and lift doors are skipped because the cores already have spurs from their inner
        // nodes. Every other door adds a stop where it meets a corridor and a spur out to that
        // point.
        for (const auto& room : level.rooms) {
            if (room.kind == RoomKind::Stairs || room.kind == RoomKind::Elevator) {
                continue;
            }
            for (Point door : room.doors) {
                Point meet = corridorPointForDoor(door);
                if (meet.y == kMainCorridorY) {
                    mainStops.insert(meet.x);
                } else {
                    crossStops.insert(meet.y);
                }
                spurs.push_back({door, meet});
            }
        }
        chain(level.number, mainStops, [](double v) { return Point{v, kMainCorridorY}; });
        chain(level.number, crossStops, [](double v) { return Point{kCrossCorridorX, v}; });
        for (const auto& [from, to] : spurs) {
            // A door already on a centre line would give a zero-length spur, which is dropped. For
            // example, the INFO door (48, 31) meets the cross corridor at itself and is reached
            // through the cross-corridor chain.
            if (std::abs(from.x - to.x) > 1e-9 || std::abs(from.y - to.y) > 1e-9) {
                walk(level.number, from, to);
            }
        }
    }

    void connectLevels() {
        // Stairs and lift join each pair of adjacent levels from -1 up to 2, while the east stairs
        // start at level 0. The numbers go to the edge unchanged; the lift supplies a second value
        // where stairs give none.
        for (int level = -1; level < 2; ++level) {
            vertical(level, level + 1, kWestStairsNode, "stairs", 8.0, std::nullopt);
            vertical(level, level + 1, kElevatorNode, "elevator", 4.0, 6.0);
        }
        for (int level = 0; level < 2; ++level) {
            vertical(level, level + 1, kEastStairsNode, "stairs", 8.0, std::nullopt);
        }
        // The escalator pair between the ground and first floor: one up, one down.
        std::string bottom = node(0, kEscalatorBottom);
        std::string top = node(1, kEscalatorTop);
        layout_.edges.push_back({bottom, top, "escalator", 12.0, 1.0, true});
        layout_.edges.push_back({top, bottom, "escalator", 12.0, 1.0, true});
    }

  private:
    // Returns the id and adds the node the first time that id is seen, so layout_.nodes keeps them
    // in order of first use.
    std::string node(int level, Point p) {
        std::string id = nodeId(level, p);
        if (known_.insert(id).second) {
            layout_.nodes.push_back({id, level, p});
        }
        return id;
    }

    void walk(int level, Point a, Point b) {
        layout_.edges.push_back(
            {node(level, a), node(level, b), "walk", std::nullopt, std::nullopt, false});
    }

    template <class MakePoint>
    void chain(int level, const std::set<double>& stops, MakePoint make) {
        // Links each pair of consecutive stops, so n stops give n - 1 edges; the set must not be
        // empty, which the fixed stops ensure.
        for (auto it = stops.begin(); std::next(it) != stops.end(); ++it) {
            walk(level, make(*it), make(*std::next(it)));
        }
    }

    void vertical(int from, int to, Point p, const char* type, double length,
                  std::optional<double> timeFactor) {
        // Uses the same point on both levels, so the edge joins nodes the levels' spurs have
        // already made.
        layout_.edges.push_back({node(from, p), node(to, p), type, length, timeFactor, false});
    }

    Layout& layout_;
    std::set<std::string> known_;
};

}  // namespace

// A linear search returning the first match, or nullptr when no level has the number.
const Level* Layout::level(int number) const {
    for (const auto& l : levels) {
        if (l.number == number) {
            return &l;
        }
    }
    return nullptr;
}

const Category* Layout::category(const std::string& uid) const {
    for (const auto& c : categories) {
        if (c.uid == uid) {
            return &c;
        }
    }
    return nullptr;
}

const Venue* Layout::venue(const std::string& uid) const {
    for (const auto& v : venues) {
        if (v.uid == uid) {
            return &v;
        }
    }
    return nullptr;
}

Layout buildSampleBuilding() {
    Layout layout;
    layout.categories = categories();
    // Levels are stored in this order, ground first and parking last, and layout.levels keeps it.
    const std::vector<std::tuple<int, const char*, const char*>> levelEntries = {
        {0, "level-0", "Ground floor"},
        {1, "level-1", "First floor"},
        {2, "level-2", "Second floor"},
        {-1, "level-b1", "Parking level"},
    };
    auto venueEntries = venues();
    for (const auto& [number, uid, name] : levelEntries) {
        Level level;
        level.number = number;
        level.uid = uid;
        level.name = name;
        level.hasEscalators = number == 0 || number == 1;
        // The cores' doors are drawn; their paths are the spurs of the graph builder.
        level.rooms.push_back({"Stairs", kWestStairs, RoomKind::Stairs, {{8, 34}}, {}});
        level.rooms.push_back({"Elevator", kElevator, RoomKind::Elevator, {{55, 26}}, {}});
        if (number >= 0) {
            level.rooms.push_back({"Stairs", kEastStairs, RoomKind::Stairs, {{88, 26}}, {}});
        }
        for (const auto& unit : unitsOfLevel(number)) {
            // Service rooms are labelled "Service" for the plan; other rooms stay unlabelled
            // unless a venue entry claims them.
            Room room{unit.kind == RoomKind::Service ? "Service" : "",
                      unit.area,
                      unit.kind,
                      unit.doors,
                      {}};
            // Every venue entry is checked against this level and key; if two claim the same unit,
            // the later entry's uid and name win.
            for (const auto& entry : venueEntries) {
                for (const auto& [l, key] : entry.units) {
                    if (l == number && std::string(key) == unit.key) {
                        room.venueUid = entry.uid;
                        room.label = entry.name;
                    }
                }
            }
            level.rooms.push_back(std::move(room));
        }
        layout.levels.push_back(std::move(level));
    }

    for (const auto& entry : venueEntries) {
        Venue venue{entry.uid, entry.name, entry.type, entry.categories, {}};
        for (const auto& [levelNumber, key] : entry.units) {
            const Level* level = layout.level(levelNumber);
            // Every room on that level carrying this venue's uid becomes a location, whatever its
            // key.
            for (const auto& room : level->rooms) {
                if (room.venueUid != entry.uid) {
                    continue;
                }
                VenueLocation location;
                // Drops the "level-" prefix from the level uid: "level-0" gives "0" and "level-b1"
                // gives "b1". The department store on the first floor therefore gets
                // "loc-venue-halden-1".
                location.uid = std::string("loc-") + entry.uid + "-" + level->uid.substr(6);
                location.level = levelNumber;
                location.area = room.area;
                location.entrances = room.doors;
                // The department store takes deliveries at its back wall: a typed point
                // that is no entrance.
                if (venue.uid == "venue-halden") {
                    // The point is the middle of the room's north wall; for N4, spanning x 52 to
                    // 64 and y 34 to 56, that is (58, 56).
                    location.otherPoints.push_back(
                        {{room.area.centreX(), room.area.y1}, "delivery"});
                }
                venue.locations.push_back(std::move(location));
            }
        }
        layout.venues.push_back(std::move(venue));
    }

    // Levels are walked in stored order, so nodes and edges appear level by level and the edges
    // between levels come last.
    GraphBuilder graph(layout);
    for (const auto& level : layout.levels) {
        graph.buildLevel(level);
    }
    graph.connectLevels();
    return layout;
}

}  // namespace samplebuilding
