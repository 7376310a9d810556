/*
 * Tests VenueFileParser and the controller's venue loading against SmallVenue's JSON. One test
 * reads the whole file and checks the edge defaults. A table of one-fault edits each expects a
 * TWVenueFileException whose reason names the faulty entry by its path, such as
 * "graph.edges[2].to". Other tests cover text that is not JSON, nesting that is too deep, and
 * error messages that must stay well-formed UTF-8. Controller-level tests show that a failed load
 * leaves the loaded venue in place. Indices such as edges[11] depend on the order in which
 * SmallVenue::json builds its arrays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "Outside/TarnwickSDK/Geodesy.h"
#include "Outside/TarnwickSDK/Venue.h"
#include "Outside/TarnwickSDK/VenueFileParser.h"
#include "Platform/rt/Exception.h"
#include "TarnwickTestSupport.h"

namespace tarnwick::testing {
namespace {

using nlohmann::json;

// Inherits the controller reset in SetUp and TearDown and a TempFolder for each test.
class VenueFileTest : public TarnwickTest {};

TEST_F(VenueFileTest, ReadsEveryPartOfAHandMadeFile) {
    // Parses text only, so plan and tile paths stay strings and no file is opened.
    VenueData data = VenueFileParser::parse(SmallVenue::json().dump());
    EXPECT_EQ(data.name, "Small venue");
    EXPECT_EQ(data.rootScopeId, 7);
    ASSERT_EQ(data.levels.size(), 3u);
    // File order is kept: the first level in the file is "upper", number 1.
    EXPECT_EQ(data.levels[0].number, 1);
    EXPECT_EQ(data.levels[1].number, 0);
    EXPECT_EQ(data.levels[1].name, "Ground");
    EXPECT_DOUBLE_EQ(data.levels[1].plan.rotationInDegrees, 12.5);
    EXPECT_EQ(data.levels[1].plan.tilesPath, "ground.mbtiles");
    // SmallVenue builds this pattern from the tiles name; the parser keeps it as given.
    EXPECT_EQ(data.levels[1].plan.tilesUrlPattern, "ground.mbtiles-tiles/%zoom%/%x%/%y%.png");
    // The roof's empty image string is read as an empty path, not refused.
    EXPECT_EQ(data.levels[2].plan.imagePath, "");

    ASSERT_EQ(data.venues.size(), 2u);
    const auto& cafe = data.venues[0].locations.at(0);
    ASSERT_TRUE(cafe.polygonArea.has_value());
    // The corners (10,22) to (30,32) give 20 × 10 = 200 m²; the 0.5 tolerance allows for the round
    // trip through coordinates.
    EXPECT_NEAR(*cafe.polygonArea, 200.0, 0.5);  // 20 m x 10 m
    ASSERT_EQ(cafe.points.size(), 2u);
    EXPECT_EQ(cafe.points[0].category, "entrance");
    // wc-1 has no polygon, so its area stays unset.
    EXPECT_FALSE(data.venues[1].locations[0].polygonArea.has_value());
    EXPECT_EQ(data.venues[1].type, "facility");

    // Edge defaults: a walk edge is as long as the distance between its nodes; a level
    // change keeps the length the file gives.
    ASSERT_EQ(data.edges.size(), 13u);
    // edges[0] is A0 (0,0) to B0 (20,0), so its default length is the 20 m between the nodes.
    EXPECT_NEAR(data.edges[0].length, 20.0, 0.01);
    EXPECT_EQ(data.edges[0].type, EdgeType::Walk);
    EXPECT_DOUBLE_EQ(data.edges[0].timeFactor, 1.0);
    EXPECT_TRUE(data.edges[0].barrierFree);
    // edges[11] is the stairs from A0 to A1, whose length of 8 is kept as the file gives it.
    EXPECT_EQ(data.edges[11].type, EdgeType::Stairs);
    EXPECT_DOUBLE_EQ(data.edges[11].length, 8.0);
    EXPECT_FALSE(data.edges[11].barrierFree);
    // edges[12] is the elevator, which counts as barrier-free where the stairs do not.
    EXPECT_TRUE(data.edges[12].barrierFree);
}

TEST_F(VenueFileTest, LevelChangesWithoutLengthCountAStoreyPerLevel) {
    json venue = SmallVenue::json();
    // A reference into the JSON, so the erases below change the venue that is parsed next.
    auto& stairs = venue["graph"]["edges"][11];
    stairs.erase("length");
    stairs.erase("timeFactor");
    VenueData data = VenueFileParser::parse(venue.dump());
    // A0 and A1 share the position (0,0), so the whole 4 m is the one storey between levels 0 and
    // 1. Stairs without a time factor default to 2.0.
    EXPECT_NEAR(data.edges[11].length, 4.0, 1e-6);  // stacked nodes, one storey
    EXPECT_DOUBLE_EQ(data.edges[11].timeFactor, 2.0);
}

// One refusal case: a name for SCOPED_TRACE, an edit to a valid venue, and text the error reason
// must contain.
struct BadFile {
    const char* name;
    std::function<void(json&)> change;
    const char* expected;
};

// Each case breaks one thing of a valid file; the error must name the faulty entry.
TEST_F(VenueFileTest, RefusesBadFilesNamingWhatIsWrong) {
    const std::vector<BadFile> cases = {
        {"root not an object", [](json& v) { v = json::array(); }, "expected an object"},
        {"wrong format", [](json& v) { v["format"] = "Other"; }, "format: expected"},
        {"future version", [](json& v) { v["version"] = 2; }, "version 2 is not supported"},
        {"no levels", [](json& v) { v.erase("levels"); }, "levels: missing"},
        {"empty levels", [](json& v) { v["levels"] = json::array(); }, "at least one level"},
        {"level number text", [](json& v) { v["levels"][1]["number"] = "0"; },
         "levels[1].number: expected a whole number"},
        {"level number fraction", [](json& v) { v["levels"][1]["number"] = 0.5; },
         "levels[1].number: expected a whole number"},
        {"level number huge", [](json& v) { v["levels"][1]["number"] = 5000000000; },
         "levels[1].number"},
        {"duplicate level", [](json& v) { v["levels"][2]["number"] = 1; },
         "levels[2].number: level number 1 is used twice"},
        {"latitude out of range",
         [](json& v) { v["levels"][0]["plan"]["southWest"]["latitude"] = 91; },
         "levels[0].plan.southWest.latitude: expected a number from -90 to 90, found 91"},
        {"longitude text",
         [](json& v) { v["levels"][0]["plan"]["northEast"]["longitude"] = "east"; },
         "levels[0].plan.northEast.longitude: expected a number from -180 to 180, found "
         "\"east\""},
        {"corners swapped",
         [](json& v) {
             // After the swap, southWest holds the corner (70,30), which lies north-east of
             // (-10,-30).
             std::swap(v["levels"][0]["plan"]["southWest"], v["levels"][0]["plan"]["northEast"]);
         },
         "levels[0].plan: southWest must lie south and west of northEast"},
        {"rotation text", [](json& v) { v["levels"][0]["plan"]["rotation"] = "north"; },
         "levels[0].plan.rotation"},
        {"image leaves folder",
         [](json& v) { v["levels"][0]["plan"]["image"] = "../../etc/x.png"; },
         "levels[0].plan.image: the path \"../../etc/x.png\" leaves the venue file's folder"},
        {"pattern is a file URL",
         [](json& v) { v["levels"][1]["plan"]["tilesUrlPattern"] = "file:///etc/%x%"; },
         "levels[1].plan.tilesUrlPattern"},
        {"category without uid", [](json& v) { v["categories"][0].erase("uid"); },
         "categories[0].uid: missing"},
        {"uid used twice", [](json& v) { v["venues"][1]["uid"] = "cat-food"; },
         "venues[1].uid: the uid \"cat-food\" is used twice"},
        {"unknown category", [](json& v) { v["venues"][0]["categories"][1] = "cat-missing"; },
         "venues[0].categories[1]: no category has the uid \"cat-missing\""},
        {"location on unknown level", [](json& v) { v["venues"][1]["locations"][0]["level"] = 9; },
         "venues[1].locations[0].level: level 9 is not one of the file's levels"},
        {"polygon too short",
         [](json& v) {
             // Erasing index 0 twice leaves 2 of the 4 corners.
             auto& polygon = v["venues"][0]["locations"][0]["polygon"];
             polygon.erase(0);
             polygon.erase(0);
         },
         "venues[0].locations[0].polygon: a polygon needs at least 3 corners"},
        {"point without category",
         [](json& v) { v["venues"][0]["locations"][0]["points"][1].erase("category"); },
         "venues[0].locations[0].points[1].category: missing"},
        {"points not a list", [](json& v) { v["venues"][0]["locations"][0]["points"] = 5; },
         "venues[0].locations[0].points: expected an array, found 5"},
        {"node on unknown level", [](json& v) { v["graph"]["nodes"][3]["level"] = -4; },
         "graph.nodes[3].level: level -4 is not one of the file's levels"},
        {"node id twice", [](json& v) { v["graph"]["nodes"][1]["id"] = "A0"; },
         "graph.nodes[1].id: the node id \"A0\" is used twice"},
        {"edge to unknown node", [](json& v) { v["graph"]["edges"][2]["to"] = "Z9"; },
         "graph.edges[2].to: no node has the id \"Z9\""},
        {"edge loop", [](json& v) { v["graph"]["edges"][2]["to"] = "B0"; },
         "graph.edges[2]: an edge must join two different nodes"},
        {"unknown edge type", [](json& v) { v["graph"]["edges"][0]["type"] = "slide"; },
         "graph.edges[0].type: expected \"walk\", \"stairs\", \"elevator\" or \"escalator\""},
        {"walk between levels", [](json& v) { v["graph"]["edges"][11]["type"] = "walk"; },
         "graph.edges[11]: a walk edge must stay on one level"},
        {"stairs on one level", [](json& v) { v["graph"]["edges"][0]["type"] = "stairs"; },
         "graph.edges[0]: a stairs edge must join two different levels"},
        {"negative length", [](json& v) { v["graph"]["edges"][0]["length"] = -3; },
         "graph.edges[0].length"},
        {"zero time factor", [](json& v) { v["graph"]["edges"][0]["timeFactor"] = 0; },
         "graph.edges[0].timeFactor: expected a number greater than 0"},
        {"one way not a flag", [](json& v) { v["graph"]["edges"][0]["oneWay"] = "yes"; },
         "graph.edges[0].oneWay: expected true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh venue, so no edit carries over into the next case.
        json venue = SmallVenue::json();
        c.change(venue);
        try {
            (void)VenueFileParser::parse(venue.dump());
            // Reached only if parse returned normally; an exception of any other type leaves the
            // loop and fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const rt::Exception& e) {
            EXPECT_EQ(e.name(), "TWVenueFileException");
            // A substring match, so a short expected text like "levels[1].number" passes whatever
            // the rest of the message says.
            EXPECT_NE(e.reason().find(c.expected), std::string::npos) << e.reason();
        }
    }
}

TEST_F(VenueFileTest, RefusesTextThatIsNoJsonAndNumbersBeyondDouble) {
    // The cases are empty text, an unclosed object, a broken array, raw bytes, and a number that
    // overflows a double.
    for (const char* text : {"", "{", "{\"levels\": [}", "\xff\xfe", "{\"levels\": 1e400}"}) {
        SCOPED_TRACE(text);
        try {
            (void)VenueFileParser::parse(text);
            ADD_FAILURE() << "accepted";
        } catch (const rt::Exception& e) {
            // Only the reason is checked here; the exception name is not.
            EXPECT_NE(e.reason().find("not a valid JSON document"), std::string::npos)
                << e.reason();
        }
    }
}

// Messages quote the file's text: cut or broken UTF-8 must still give the venue file error
// naming the entry, in readable (well-formed) text.
TEST_F(VenueFileTest, MessagesQuotingBrokenOrCutTextStayVenueFileErrors) {
    // The two bytes of é are the 40th and 41st of the string, so a cut between them splits the
    // character.
    const std::string cutInTwo = std::string(39, 'a') + "\u00e9tage";  // 'é' at bytes 40-41
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    const std::string valid = SmallVenue::json().dump();
    std::string withRawByte = valid;
    // Replaces the first quoted "cat-food" in the dump, which is 10 characters with its quotes,
    // with a string of raw bytes, so the text stops being valid JSON.
    withRawByte.replace(withRawByte.find("\"cat-food\""), 10, "\"cat-\xff\xfe\"");
    // Three cases: a text cut inside a character, a raw byte inside a string, and nesting 10000
    // levels deep, which must hit the limit of 512.
    const std::vector<Case> cases = {
        {"a long text cut inside a character", R"({"levels": [{"number": ")" + cutInTwo + R"("}]})",
         "levels[0].number: expected"},
        {"an invalid byte in a string", withRawByte, "not a valid JSON document"},
        {"nested 10000 deep",
         R"({"levels": )" + std::string(10000, '[') + std::string(10000, ']') + "}",
         "nested deeper than 512"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)VenueFileParser::parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const rt::Exception& e) {
            EXPECT_EQ(e.name(), "TWVenueFileException");
            EXPECT_NE(e.reason().find(c.expected), std::string::npos) << e.reason();
            // Well-formed UTF-8: strict dumping throws on anything else.
            EXPECT_NO_THROW((void)json(e.reason()).dump()) << e.reason();
        }
    }
}

TEST_F(VenueFileTest, ControllerAnswersLoadErrorsAndKeepsTheVenueItHad) {
    // before keeps the venue loaded at the start, to compare after the three failed loads.
    loadSmallVenue();
    auto before = controller()->venue();

    auto missing = controller()->loadVenueFile(folder_.path() / "nothing.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("no venue file at"), std::string::npos) << missing.error;

    // true is not a whole number, so the error names levels[0].number.
    folder_.write("broken.json", "{\"levels\": [{\"number\": true}]}");
    auto broken = controller()->loadVenueFile(folder_.path() / "broken.json");
    EXPECT_FALSE(broken);
    EXPECT_NE(broken.error.find("levels[0].number"), std::string::npos) << broken.error;

    // A folder is no file either.
    EXPECT_FALSE(controller()->loadVenueFile(folder_.path()));

    // The venue held before the failed loads is still the one returned.
    EXPECT_EQ(controller()->venue(), before);
    // 7 is SmallVenue's rootScopeId, which is still in force.
    EXPECT_EQ(controller()->currentRootScopeId(), 7);
}

TEST_F(VenueFileTest, VenuesLoadFromTextAndUnload) {
    // Loads from text; relative paths in the JSON are resolved against the folder passed
    // alongside.
    auto result = controller()->loadVenueJson(SmallVenue::json().dump(), folder_.path());
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(controller()->currentRootScopeId(), 7);
    // The venue keeps its folder in canonical form, so the expected path is canonicalised too.
    EXPECT_EQ(controller()->venue()->folder().path(), std::filesystem::canonical(folder_.path()));
    // A JSON array is refused, and the venue loaded above stays.
    EXPECT_FALSE(controller()->loadVenueJson("[]", folder_.path()));
    EXPECT_EQ(controller()->currentRootScopeId(), 7);
    controller()->unloadVenue();
    // After unloading, the root scope id falls back to 0.
    EXPECT_EQ(controller()->currentRootScopeId(), 0);
    EXPECT_EQ(controller()->venue(), nullptr);
}

TEST_F(VenueFileTest, RefusesOversizedFilesBeforeReadingThem) {
    auto file = folder_.path() / "huge.json";
    {
        std::ofstream out(file, std::ios::binary);
        // Seeks past the end and writes one byte, making the file kMaximumFileSize + 2 bytes long
        // without writing the bytes before it.
        out.seekp(static_cast<std::streamoff>(VenueFileParser::kMaximumFileSize) + 1);
        out.put(' ');
    }
    auto result = controller()->loadVenueFile(file);
    EXPECT_FALSE(result);
    // The refusal must come from the size check, whose message says "larger than".
    EXPECT_NE(result.error.find("larger than"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace tarnwick::testing
