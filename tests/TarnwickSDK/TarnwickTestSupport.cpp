/*
 * Builds the fixtures the venue tests share: per-test scratch folders that files are written or
 * copied into, and a hand-made venue in JSON. The venue's positions are given in local metres and
 * turned into coordinates by one fixed frame. Loaders push either that venue or the sample
 * building into the shared controller. loadSmallVenue copies sample images and tiles next to the
 * venue.json it writes, so the relative paths inside the JSON point at real files. waitForCount
 * serves the main run loop until a counter fed by callbacks reaches a target.
 */
#include "TarnwickTestSupport.h"

#include <fstream>

#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "support/ProcessScratchFolder.h"

namespace tarnwick::testing {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // makeFolder hands out a fresh "tarnwick-<n>" folder with n counting per process, so two
    // TempFolders in one process never share a path.
    path_ = qv_test::ProcessScratchFolder::makeFolder("tarnwick");
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of a destructor; whatever
    // is left goes with the process scratch folder when the process ends.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TempFolder::write(const std::string& relative, const std::string& content) const {
    fs::path file = path_ / relative;
    // Makes any parent folders, so names like "logos/food.png" work; this overload throws on
    // failure.
    fs::create_directories(file.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when the path is returned; binary mode writes the content byte for byte.
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

fs::path TempFolder::copySample(const std::string& sampleRelative,
                                const std::string& relative) const {
    fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    // The source is taken relative to the folder of the sample building's venue file;
    // overwrite_existing lets a second copy to the same name replace the first.
    fs::copy_file(sampleBuildingVenueFile().parent_path() / sampleRelative, file,
                  fs::copy_options::overwrite_existing);
    return file;
}

const LocalFrame& SmallVenue::frame() {
    // A function-local static, built once on the first call, so every helper below converts
    // through the same origin.
    static const LocalFrame frame(cl::LocationCoordinate2D{10.0, 20.0});
    return frame;
}

cl::LocationCoordinate2D SmallVenue::at(double x, double y) {
    // x is metres east and y metres north of the frame's origin.
    return frame().toCoordinate({x, y});
}

nlohmann::json SmallVenue::coordinate(double x, double y) {
    auto c = at(x, y);
    // Gives the {"latitude", "longitude"} object shape that every coordinate in the venue file
    // uses.
    return {{"latitude", c.latitude}, {"longitude", c.longitude}};
}

cl::Location SmallVenue::location(double x, double y, int level) {
    // Only the position and level vary; the remaining constructor arguments are fixed at 0 or -1
    // for every test location.
    return cl::Location(at(x, y), level, 0, 0, -1, -1, 0);
}

Vec2 SmallVenue::local(cl::LocationCoordinate2D coordinate) {
    return frame().toLocal(coordinate);
}

nlohmann::json SmallVenue::json() {
    using nlohmann::json;
    // Each plan spans local (-10,-30) to (70,30), 80 m east-west by 60 m north-south. An empty
    // tiles name leaves out both "tiles" and "tilesUrlPattern".
    auto plan = [](const char* image, const char* tiles) {
        json p = json::object();
        p["southWest"] = coordinate(-10, -30);
        p["northEast"] = coordinate(70, 30);
        p["rotation"] = 12.5;
        p["image"] = image;
        if (tiles[0] != '\0') {
            p["tiles"] = tiles;
            p["tilesUrlPattern"] = std::string(tiles) + "-tiles/%zoom%/%x%/%y%.png";
        }
        return p;
    };
    auto level = [&](const char* uid, int number, const char* name, json levelPlan) {
        return json{{"uid", uid}, {"number", number}, {"name", name}, {"plan", levelPlan}};
    };
    auto point = [](double x, double y, const char* category) {
        json p = coordinate(x, y);
        p["category"] = category;
        return p;
    };
    auto node = [](const char* id, int level, double x, double y) {
        json n = coordinate(x, y);
        n["id"] = id;
        n["level"] = level;
        return n;
    };
    auto edge = [](const char* from, const char* to) { return json{{"from", from}, {"to", to}}; };

    json venue = json::object();
    venue["format"] = "TarnwickVenueFile";
    venue["version"] = 1;
    venue["name"] = "Small venue";
    venue["rootScopeId"] = 7;
    // Levels are stored as 1, 0, 2 rather than sorted; the parser test reads levels[0].number as
    // 1, so file order must survive parsing. The roof plan has an empty image and no tiles.
    venue["levels"] =
        json::array({level("upper", 1, "Upper", plan("plan1.png", "")),
                     level("ground", 0, "Ground", plan("plan0.png", "ground.mbtiles")),
                     level("roof", 2, "Roof", plan("", ""))});
    venue["categories"] =
        json::array({json{{"uid", "cat-none"}, {"name", "No logo"}, {"logo", "  "}},
                     json{{"uid", "cat-food"}, {"name", "Food"}, {"logo", "logos/food.png"}}});

    json cafeLocation = json::object();
    cafeLocation["uid"] = "cafe-0";
    cafeLocation["level"] = 0;
    // The centre (20,27) is the middle of the 20 m by 10 m polygon, which runs from x 10 to 30 and
    // y 22 to 32.
    cafeLocation["center"] = coordinate(20, 27);
    cafeLocation["polygon"] = json::array(
        {coordinate(10, 22), coordinate(30, 22), coordinate(30, 32), coordinate(10, 32)});
    cafeLocation["points"] = json::array({point(20, 20, "entrance"), point(25, 22, "window")});
    json cafe = json::object();
    cafe["uid"] = "cafe";
    cafe["name"] = "Corner Café";
    cafe["type"] = "shop";
    cafe["categories"] = json::array({"cat-none", "cat-food"});
    cafe["logo"] = "logos/cafe.png";
    cafe["image"] = "images/cafe.png";
    cafe["locations"] = json::array({cafeLocation});

    json toilets = json::object();
    toilets["uid"] = "wc";
    toilets["name"] = "Toilets";
    toilets["type"] = "facility";
    // wc-1 has an empty points list and wc-0 has none, and neither has a polygon, so the parser
    // leaves their polygon area unset.
    toilets["locations"] =
        json::array({json{{"uid", "wc-1"},
                          {"level", 1},
                          {"center", coordinate(0, 24)},
                          {"points", json::array()}},
                     json{{"uid", "wc-0"}, {"level", 0}, {"center", coordinate(40, 4)}}});
    venue["venues"] = json::array({cafe, toilets});

    // Thirteen nodes: eight on level 0 and five on level 1. A0/A1 and C0/C1 sit at the same local
    // positions on their two levels.
    json nodes = json::array({node("A0", 0, 0, 0), node("B0", 0, 20, 0), node("C0", 0, 40, 0),
                              node("D0", 0, 20, 20), node("K0", 0, 20, -20), node("F0", 0, 60, 17),
                              node("H0", 0, 60, -17), node("G0", 0, 44, -8), node("A1", 1, 0, 0),
                              node("B1", 1, 20, 0), node("C1", 1, 40, 0), node("D1", 1, 20, 20),
                              node("E1", 1, 0, 20)});
    // The stairs and the elevator are the only edges between levels, and both give an explicit
    // length and time factor. Their places at the end of the edge list make them edges[11] and
    // edges[12], the indices the parser tests use.
    json stairs = edge("A0", "A1");
    stairs["type"] = "stairs";
    stairs["length"] = 8;
    stairs["timeFactor"] = 1.5;
    json elevator = edge("C0", "C1");
    elevator["type"] = "elevator";
    elevator["length"] = 4;
    elevator["timeFactor"] = 5;
    json edges =
        json::array({edge("A0", "B0"), edge("B0", "C0"), edge("B0", "D0"), edge("B0", "K0"),
                     edge("C0", "F0"), edge("C0", "H0"), edge("F0", "G0"), edge("A1", "B1"),
                     edge("B1", "C1"), edge("B1", "D1"), edge("D1", "E1"), stairs, elevator});
    venue["graph"] = json{{"nodes", nodes}, {"edges", edges}};
    return venue;
}

void TarnwickTest::loadSmallVenue(const nlohmann::json& venue) {
    // Each target is a path the JSON names: plan0.png, logos/food.png, logos/cafe.png and
    // ground.mbtiles. plan1.png and images/cafe.png are not copied.
    folder_.copySample("plans/level-0.png", "plan0.png");
    folder_.copySample("logos/cat-food.png", "logos/food.png");
    folder_.copySample("logos/venue-copperleaf-cafe.png", "logos/cafe.png");
    folder_.copySample("tiles/level-0.mbtiles", "ground.mbtiles");
    // dump(2) indents the JSON with two spaces, so the file on disk is readable when a test fails.
    folder_.write("venue.json", venue.dump(2));
    auto result = controller()->loadVenueFile(folder_.path() / "venue.json");
    // ASSERT_TRUE in a void helper returns only from this helper; the calling test keeps running
    // unless it checks HasFatalFailure.
    ASSERT_TRUE(result) << result.error;
}

void TarnwickTest::loadSampleBuilding() {
    auto result = controller()->loadVenueFile(sampleBuildingVenueFile());
    ASSERT_TRUE(result) << result.error;
}

bool waitForCount(const std::atomic<int>& count, int expected) {
    // The check uses >=, so deliveries beyond the expected count still end the wait; the result is
    // whatever runUntil reports.
    return dispatch::RunLoop::main().runUntil([&] { return count.load() >= expected; });
}

}  // namespace tarnwick::testing
