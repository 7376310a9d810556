/*
 * Checks the bundled sample building end to end: the models in its store, the pictures and tile
 * files they reference, and routing on its walking graph. The fixture loads the building and sets
 * every callback to immediate delivery, so helpers can make a controller request and read the
 * recorded result right away. Venues are found by name and represented by their first location,
 * whose entrance coordinate serves as a route end.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <set>

#include "Outside/TarnwickSDK/PictureLoader.h"
#include "Outside/TarnwickSDK/RouteCalculator.h"
#include "Outside/TarnwickSDK/Venue.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "TarnwickTestSupport.h"

namespace tarnwick::testing {
namespace {

class SampleBuildingTest : public TarnwickTest {
  protected:
    void SetUp() override {
        TarnwickTest::SetUp();
        loadSampleBuilding();
        controller()->behaviour().setDeliveryModeForAll(DeliveryMode::Immediate);
    }

    static std::vector<TWGenericModelSQLitePtr> models(const std::string& type) {
        // Every stored model of the type in the current root scope;
        // HasFourLevelsAndAFewDozenVenues expects levels in the order they come back.
        return TWSDKModelStore::modelsForType(type, nullptr, kTWSDKModelStoreUseCurrentRootScopeId);
    }

    // Relies on the immediate delivery set in SetUp; the tests treat a null image as a picture
    // that could not be had.
    gfx::ImagePtr picture(const std::string& path, int64_t maximum) {
        Delivery<gfx::ImagePtr> delivery;
        controller()->requestImageAtRelativeServerRestPath(
            path, maximum, [&](gfx::ImagePtr image) { delivery.record(image); });
        return delivery.get();
    }

    // Leaves approach distance and timestamp at the request's defaults, since these tests only
    // look at the path.
    RouteResult route(int64_t fromLevel, cl::LocationCoordinate2D from, int64_t toLevel,
                      cl::LocationCoordinate2D to, bool barrierFree = false) {
        RouteCalculator::Request request;
        request.start = {fromLevel, from};
        request.targets = {{toLevel, to}};
        request.barrierFree = barrierFree;
        request.computeDirections = true;
        return RouteCalculator::calculate(controller()->venue()->graph(), request);
    }

    // The entrance of a venue location as the view library reads it.
    static cl::LocationCoordinate2D entrance(const TWGenericModelSQLite& location) {
        // The first point categorised "entrance" wins; without one the invalid coordinate comes
        // back, which the validity check turns into a failure.
        for (const auto& point : location.venueLocationTypedGeoPoints()) {
            if (point["pointCategory"] == "entrance") {
                return TWGenericModelSQLite::coordinateFromDictionary(point["geoPoint"]);
            }
        }
        return cl::kLocationCoordinate2DInvalid;
    }

    TWGenericModelSQLitePtr locationOf(const std::string& venueName) {
        for (const auto& venue : models("venue")) {
            if (venue->venueName() == venueName) {
                // Only the first location is returned, and at throws if that venue has none; an
                // unknown name gives nullptr.
                return venue->venueLocations().at(0);
            }
        }
        return nullptr;
    }
};

TEST_F(SampleBuildingTest, HasFourLevelsAndAFewDozenVenues) {
    auto levels = models("level");
    std::vector<int64_t> numbers;
    for (const auto& level : levels) {
        numbers.push_back(level->levelNumber());
    }
    // The basement, -1, comes last in store order.
    EXPECT_EQ(numbers, (std::vector<int64_t>{0, 1, 2, -1}));

    auto venues = models("venue");
    EXPECT_GE(venues.size(), 30u);
    std::set<int64_t> levelsWithVenues;
    int facilities = 0;
    for (const auto& venue : venues) {
        SCOPED_TRACE(venue->venueName());
        EXPECT_FALSE(venue->venueName().empty());
        EXPECT_FALSE(venue->venueCategories().empty());
        ASSERT_FALSE(venue->venueLocations().empty());
        for (const auto& location : venue->venueLocations()) {
            levelsWithVenues.insert(location->venueLocationLevelNumber());
            EXPECT_TRUE(cl::LocationCoordinate2DIsValid(entrance(*location)));
            // value_or(0) makes a location without a polygon area fail the check instead of
            // throwing.
            EXPECT_TRUE(location->venueLocationPolygonArea().value_or(0) > 1.0);
        }
        facilities += venue->venueType() == kTWVenueTypeFacility;
    }
    EXPECT_EQ(levelsWithVenues, (std::set<int64_t>{-1, 0, 1, 2}));
    EXPECT_GE(facilities, 5);
    // One venue spreads over two levels.
    auto store = locationOf("Halden Department Store");
    ASSERT_NE(store, nullptr);
    // The department store's locations on two levels put exactly one more location in the store
    // than there are venues.
    EXPECT_EQ(models("venueLocation").size(), venues.size() + 1);
}

TEST_F(SampleBuildingTest, LogosAndPicturesOfEveryVenueCanBeHad) {
    for (const auto& venue : models("venue")) {
        SCOPED_TRACE(venue->venueName());
        if (!venue->venueRelativeLogoUrl().empty()) {
            EXPECT_NE(picture(venue->venueRelativeLogoUrl(), 40), nullptr);
            EXPECT_NE(picture(venue->venueRelativeImageUrl(), 100), nullptr);
        }
        // Every venue needs at least one category with a logo path, and each such logo must load.
        bool categoryLogo = false;
        for (const auto& category : venue->venueCategories()) {
            auto path = category->venueCategoryRelativeLogoUrl();
            if (!path.empty()) {
                EXPECT_NE(picture(path, 28), nullptr) << path;
                categoryLogo = true;
            }
        }
        EXPECT_TRUE(categoryLogo);
    }
}

TEST_F(SampleBuildingTest, EveryLevelHasAPlanPictureAndATileFile) {
    for (const auto& plan : controller()->venue()->levelPlanModels()) {
        SCOPED_TRACE(plan->levelName());
        Delivery<gfx::ImagePtr> image;
        // Asked for at most 2500 pixels, the plan still comes back at 1920 by 1200, so the value
        // is an upper limit.
        plan->requestLevelPlanImageWithMaximumDimensionInPixel(
            2500, [&](gfx::ImagePtr i) { image.record(i); });
        ASSERT_NE(image.get(), nullptr);
        EXPECT_EQ(image.get()->pixelWidth(), 1920);
        EXPECT_EQ(image.get()->pixelHeight(), 1200);
        Delivery<std::optional<std::string>> tiles;
        plan->requestLevelPlanTilesFileWithCompletionBlock(
            [&](const std::optional<std::string>& p) { tiles.record(p); });
        ASSERT_TRUE(tiles.get().has_value());
        EXPECT_TRUE(std::filesystem::is_regular_file(*tiles.get()));
        auto pattern = plan->levelPlanTilesUrlPattern();
        ASSERT_TRUE(pattern.has_value());
        // rfind from position 0 can only match at the start, making this a prefix check.
        EXPECT_EQ(pattern->rfind("file://", 0), 0u);
    }
}

// The tile of the building's centre at zoom 20, found by its Web-Mercator column and
// row: the row in the file is counted from the south, and so is the "%y%" of the tile
// URL template.
TEST_F(SampleBuildingTest, TilesAreStoredWithRowsCountedFromTheSouth) {
    auto plan = controller()->venue()->levelPlanModels().at(0);
    auto sw = plan->southWestCorner();
    auto ne = plan->northEastCorner();
    double lat = (sw.latitude + ne.latitude) / 2, lon = (sw.longitude + ne.longitude) / 2;
    const int zoom = 20;
    // n = 2^20 = 1048576 tiles per axis at this zoom.
    double n = std::ldexp(1.0, zoom);
    // Columns count east from longitude -180: longitude 0 gives floor(0.5 × 1048576) = 524288.
    long x = static_cast<long>(std::floor((lon + 180) / 360 * n));
    double phi = lat * M_PI / 180;
    // Web-Mercator row counted from the north: latitude 0 gives ln(1) = 0, so (1 - 0) / 2 × n =
    // 524288.
    long yFromNorth = static_cast<long>(
        std::floor((1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / M_PI) / 2 * n));
    // Flipped to count from the south: a north-counted 400000 becomes 1048575 - 400000 = 648575.
    long row = static_cast<long>(n) - 1 - yFromNorth;

    Delivery<std::optional<std::string>> tiles;
    plan->requestLevelPlanTilesFileWithCompletionBlock(
        [&](const std::optional<std::string>& p) { tiles.record(p); });
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(tiles.get()->c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT length(tile_data) FROM tiles WHERE zoom_level = ? AND "
                                 "tile_column = ? AND tile_row = ?",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    // Byte length of the tile at zoom 20 and the given column and row, or 0 when none is stored;
    // reset lets the one prepared statement run again with new bindings.
    auto bytesAt = [&](long column, long r) {
        sqlite3_reset(stmt);
        sqlite3_bind_int(stmt, 1, zoom);
        sqlite3_bind_int64(stmt, 2, column);
        sqlite3_bind_int64(stmt, 3, r);
        return sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    };
    EXPECT_GT(bytesAt(x, row), 100);
    // Nothing may sit under the north-counted row, so a file with rows the other way round fails
    // here.
    EXPECT_EQ(bytesAt(x, yFromNorth), 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);

    // The tile folder of the URL template holds the same tile under the same row.
    std::string url = *plan->levelPlanTilesUrlPattern();
    // Replaces the first occurrence of the placeholder with the number.
    auto replace = [&](const std::string& key, long value) {
        url.replace(url.find(key), key.size(), std::to_string(value));
    };
    replace("%zoom%", zoom);
    replace("%x%", x);
    replace("%y%", row);
    auto tile = PictureLoader::loadFile(url.substr(std::string("file://").size()));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->pixelWidth(), 256);
    EXPECT_EQ(tile->pixelAt(128, 128).a, 255);  // inside the building
}

TEST_F(SampleBuildingTest, TheWalkingGraphReachesEveryEntrance) {
    // Every route starts at this entrance, taken to be on level 0.
    auto desk = locationOf("Information");
    ASSERT_NE(desk, nullptr);
    auto start = entrance(*desk);
    for (const auto& location : models("venueLocation")) {
        SCOPED_TRACE(location->modelUID());
        // Each location is reached both ways; the last step must end exactly on its entrance at
        // its level, and the last direction must carry code 9.
        for (bool barrierFree : {false, true}) {
            auto r = route(0, start, location->venueLocationLevelNumber(), entrance(*location),
                           barrierFree);
            ASSERT_FALSE(r.steps.empty());
            auto last = r.steps.back()->routeStepStartLocation();
            EXPECT_EQ(last.coordinate(), entrance(*location));
            EXPECT_DOUBLE_EQ(last.altitude(),
                             static_cast<double>(location->venueLocationLevelNumber()));
            EXPECT_EQ(r.directions.back()->turnByTurnRouteDirection(), 9);
        }
    }
}

// From the car wash on level -1 to the cinema on level 2, step altitudes must cover all four
// levels.
TEST_F(SampleBuildingTest, RoutesCrossThreeLevels) {
    auto wash = locationOf("Sparkle Car Wash");
    auto cinema = locationOf("Aurora Cinema");
    auto r = route(-1, entrance(*wash), 2, entrance(*cinema));
    ASSERT_FALSE(r.steps.empty());
    std::set<double> levels;
    for (const auto& step : r.steps) {
        levels.insert(step->routeStepStartLocation().altitude());
    }
    EXPECT_EQ(levels, (std::set<double>{-1, 0, 1, 2}));
    // One level change up, straight to the top, then on to the cinema.
    std::vector<int64_t> levelChanges;
    for (const auto& d : r.directions) {
        // Codes 7 and 8 mark level changes; a single entry of 2 means the climb through levels 0
        // and 1 is announced as one direction straight to level 2.
        if (d->turnByTurnRouteDirection() == 7 || d->turnByTurnRouteDirection() == 8) {
            levelChanges.push_back(d->levelNumberForNextDirection());
        }
    }
    EXPECT_EQ(levelChanges, (std::vector<int64_t>{2}));

    // The barrier-free route may not use stairs and must take an elevator at least once.
    auto barrierFree = route(-1, entrance(*wash), 2, entrance(*cinema), true);
    bool elevator = false;
    for (const auto& step : barrierFree.steps) {
        EXPECT_NE(step->neighbourType(), "stairs");
        elevator = elevator || step->neighbourType() == "elevator";
    }
    EXPECT_TRUE(elevator);
}

}  // namespace
}  // namespace tarnwick::testing
