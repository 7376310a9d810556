/*
 * Checks how SideviewProjection turns a side-view description file and a picture size into a
 * mapping between map coordinates with level numbers and picture points, and back again. Each test
 * writes a variant of the small building into the scratch folder through projectionOf, builds a
 * projection from that file, and compares heights, scale, picture points, level lookups, camera
 * rectangles and camera moves with numbers worked out from the 1100 x 1000 picture, its margins
 * and its 40 m of levels. Table-driven tests run each case under SCOPED_TRACE so a failure names
 * its case. The last test lists descriptions that create must reject, each with the words its
 * exception reason must contain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Platform/rt/Exception.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineConstants.h"
#include "QuorvelMapEngine/Sideview/SideviewProjection.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "SideviewFakeEngine.h"
#include "SideviewFixture.h"
#include "support/ProcessScratchFolder.h"

using namespace sideview_test;
using Json = nlohmann::ordered_json;

namespace {

// Halfway between the box's south and north edges, 48.0005. Tests that look along east put their
// points here, so only the longitude moves the picture x.
constexpr double kMidLatitude = (kSouth + kNorth) / 2;

// Every call writes a new file, because writeDescription numbers its files, so no two projections
// in a test read the same description. Width and height default to the small building's picture.
std::shared_ptr<SideviewProjection> projectionOf(const Json& description,
                                                 double width = kPictureWidth,
                                                 double height = kPictureHeight) {
    return SideviewProjection::create(writeDescription(description), width, height);
}

// Takes the description by value, so the caller's copy stays as it was. An existing key is
// overwritten and a missing one is added.
Json withKey(Json description, const std::string& key, const Json& value) {
    description[key] = value;
    return description;
}

// The expected numbers follow one rule. The usable height is the picture height less both margins,
// points per metre is that height over the net level height, and the total height is the picture
// height over points per metre. For the plain building: 1000 - 200 = 800 points, 800 / 40 = 20
// points per metre, and 1000 / 20 = 50 m.
TEST(SideviewProjection, ReadsHeightsAndScaleOfTheDescription) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        double net;
        double total;
        double pointsPerMeter;
    };
    const std::vector<Case> cases = {
        {"three levels of 10, 10 and 20 m", [](Json&) {}, 40, 50, 20},
        {"a level counts with its highest band",
         [](Json& d) {
             // Level 0 split into two bands that end at 4 and 10 m still adds 10 m, the ceiling of
             // its higher band, so every number matches the plain building.
             d["levels"][0]["levelbounds"] = {{{"relativeheight", 0}, {"ceilingheight", 4}},
                                              {{"relativeheight", 4}, {"ceilingheight", 10}}};
         },
         40, 50, 20},
        {"an empty band list counts as -1 m",
         [](Json& d) {
             // A fourth level with an empty band list takes 1 m off. That leaves 39 m net, 800 /
             // 39 points per metre, and a total of 39 * 1000 / 800 = 48.75 m.
             d["levels"].push_back({{"levelNumber", 3}, {"levelbounds", Json::array()}});
         },
         39, 39.0 * 1000 / 800, 800.0 / 39},
        {"a level without bands adds nothing",
         [](Json& d) {
             // With no levelbounds key at all the level adds 0 m, unlike the empty list above.
             d["levels"].push_back({{"levelNumber", 3}});
         },
         40, 50, 20},
        {"missing margins are 0",
         [](Json& d) {
             // Without margins all 1000 points are usable. That gives 1000 / 40 = 25 points per
             // metre and a total equal to the net 40 m.
             d.erase("bottomOffset");
             d.erase("topOffset");
         },
         40, 40, 25},
        {"a margin that is no number is 0",
         [](Json& d) {
             // A text margin and a boolean margin read as 0 instead of failing, so the numbers are
             // the same as with missing margins.
             d["bottomOffset"] = "100";
             d["topOffset"] = true;
         },
         40, 40, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json description = smallBuilding();
        c.change(description);
        auto projection = projectionOf(description);
        EXPECT_DOUBLE_EQ(projection->netLevelHeights(), c.net);
        EXPECT_DOUBLE_EQ(projection->totalHeight(), c.total);
        // pointsPerMeter is optional. Asserting first keeps the dereference below from touching an
        // empty value.
        ASSERT_TRUE(projection->pointsPerMeter());
        EXPECT_DOUBLE_EQ(*projection->pointsPerMeter(), c.pointsPerMeter);
    }
}

// Bearing 90 gives sine 1 and a cosine that is only the rounding left by cos(pi/2), hence the
// tolerance instead of an exact 0. The minimum corner is the north-west one, the maximum corner
// lies on the east edge, and looking east puts the bow on the right.
TEST(SideviewProjection, BearingEastRunsTheAxisAlongMapXFromTheNorthWestCorner) {
    auto projection = projectionOf(smallBuilding());
    EXPECT_DOUBLE_EQ(projection->sine(), 1.0);
    EXPECT_NEAR(projection->cosine(), 6.123e-17, 1e-19);
    ASSERT_TRUE(projection->minimumCoordinate());
    EXPECT_EQ(*projection->minimumCoordinate(), (Coordinate{kNorth, kWest}));
    EXPECT_EQ(projection->maximumCoordinate()->lon, kEast);
    EXPECT_GT(*projection->projectedPointDimension(), 0);
    // Two corners 0.002 deg of longitude apart at 48 deg north: about 149 m.
    EXPECT_NEAR(*projection->boundsDistance(), 149.0, 1.0);
    EXPECT_EQ(projection->bowPosition(), SideviewBowPosition::right);
}

// Each case traces x = 40 + 1000 * (share of the box along the axis), with the share counted from
// the bow's far corner. 11.0005 is 0.0005 / 0.002, a quarter, so x is 290 with the bow on the
// right and 1040 - 250 = 790 with it on the left. Only the exact texts change the bow: "LEFT" and
// the number 1 keep the default, right. y is 600 in every case because level 1's band centre, 15
// m, sits 100 + 15 * 20 = 400 points above the bottom edge.
TEST(SideviewProjection, PlacesCoordinatesBetweenTheMarginsForEitherBowPosition) {
    struct Case {
        double bearing;
        Json bowPosition;  // null: key missing
        double longitude;
        double expectedX;
    };
    // Usable width 1000 from x 40 to x 1040; 11.0005 is a quarter of the box.
    const std::vector<Case> cases = {
        {90, nullptr, kWest, 40},
        {90, nullptr, 11.0005, 290},
        {90, nullptr, kEast, 1040},
        {90, "right", 11.0005, 290},
        {90, "left", kWest, 1040},
        {90, "left", 11.0005, 790},
        {90, "left", kEast, 40},
        {90, "LEFT", 11.0005, 290},
        {90, 1, 11.0005, 290},
        // Looking the other way mirrors the picture within the margins.
        {270, nullptr, kWest, 1040},
        {270, nullptr, 11.0005, 790},
        {270, nullptr, kEast, 40},
        {270, "left", kWest, 40},
        {270, "left", 11.0005, 290},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("bearing " + std::to_string(c.bearing) + " bow " + c.bowPosition.dump() +
                     " longitude " + std::to_string(c.longitude));
        Json description = withKey(smallBuilding(), "bearing", c.bearing);
        // A null case leaves bowPosition out, so the default is tested rather than an explicit
        // value.
        if (!c.bowPosition.is_null()) {
            description["bowPosition"] = c.bowPosition;
        }
        auto projection = projectionOf(description);
        // Level 1 is passed in every case, so the y check below is the same for all of them.
        cg::Point p = projection->point({kMidLatitude, c.longitude}, 1);
        EXPECT_NEAR(p.x, c.expectedX, 1e-6);
        EXPECT_DOUBLE_EQ(p.y, 600);
    }
}

// Walks every bearing from -180 to 360 in 15 degree steps with both bow positions and projects all
// four box corners. Whatever the rotation or mirroring, x must stay within the usable width, 40 to
// 1040, allowing only rounding error.
TEST(SideviewProjection, MirroredPicturesKeepEveryCornerInsideTheMargins) {
    for (double bearing = -180; bearing <= 360; bearing += 15) {
        for (const char* bow : {"right", "left"}) {
            SCOPED_TRACE("bearing " + std::to_string(bearing) + " " + bow);
            Json description = withKey(smallBuilding(), "bearing", bearing);
            description["bowPosition"] = bow;
            auto projection = projectionOf(description);
            for (double latitude : {kSouth, kNorth}) {
                for (double longitude : {kWest, kEast}) {
                    double x = projection->point({latitude, longitude}, 0).x;
                    EXPECT_GE(x, 40 - 1e-6);
                    EXPECT_LE(x, 1040 + 1e-6);
                }
            }
        }
    }
}

// Existing pictures are drawn for the orientation rule as it stands, including bearing
// 180 showing the north edge on the right like bearing 0.
TEST(SideviewProjection, KeepsThePictureOrientationOfExistingDescriptions) {
    struct Case {
        double bearing;
        cl::LocationCoordinate2D onTheRight;
        cl::LocationCoordinate2D onTheLeft;
    };
    const double midLongitude = (kWest + kEast) / 2;
    // Bearings 0 and 180 both put the north edge at the right margin, -90 behaves like 270, and
    // 135 puts the south-east corner on the right and the north-west corner on the left. Points on
    // the far sides land exactly on the margins, 1040 and 40.
    const std::vector<Case> cases = {
        {0, {kNorth, midLongitude}, {kSouth, midLongitude}},
        {90, {kMidLatitude, kEast}, {kMidLatitude, kWest}},
        {180, {kNorth, midLongitude}, {kSouth, midLongitude}},
        {270, {kMidLatitude, kWest}, {kMidLatitude, kEast}},
        {-90, {kMidLatitude, kWest}, {kMidLatitude, kEast}},
        {135, {kSouth, kEast}, {kNorth, kWest}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("bearing " + std::to_string(c.bearing));
        auto projection = projectionOf(withKey(smallBuilding(), "bearing", c.bearing));
        EXPECT_NEAR(projection->point(c.onTheRight, 0).x, 1040, 1e-6);
        EXPECT_NEAR(projection->point(c.onTheLeft, 0).x, 40, 1e-6);
    }
}

TEST(SideviewProjection, PlacesALevelAtTheCentreOfItsFirstBand) {
    Json description = smallBuilding();
    // A level listed without bands is passed over in favour of a later one that has them.
    description["levels"].insert(description["levels"].begin(), Json{{"levelNumber", 2}});
    auto projection = projectionOf(description);
    const cl::LocationCoordinate2D anywhere{kMidLatitude, 11.001};
    // Expected y = picture height - bottom margin - band centre * 20. Level 0's band of 0..10 m
    // has its centre at 5 m: 1000 - 100 - 100 = 800. Level 1's centre is at 15 m: 600. Level 2
    // (20..40 m) has its centre at 30 m: 1000 - 100 - 600 = 300. A level the description lacks, 7,
    // and kInvalidLevel both get y 0.
    EXPECT_DOUBLE_EQ(projection->point(anywhere, 0).y, 800);
    EXPECT_DOUBLE_EQ(projection->point(anywhere, 1).y, 600);
    EXPECT_DOUBLE_EQ(projection->point(anywhere, 2).y, 300);
    EXPECT_DOUBLE_EQ(projection->point(anywhere, 7).y, 0);
    EXPECT_DOUBLE_EQ(projection->point(anywhere, kInvalidLevel).y, 0);
}

// Only the picture y decides the lookup; x is 0 in every case. Boundary points fall to different
// levels depending on the listing order, as the reversed cases show. y 700 reads as level 1
// forward and level 0 reversed, and y 500 reads as level 2 forward and level 1 reversed. Points in
// the margins, such as y 990 below the bands or y 0 and 50 above them, take the level of the
// nearest band.
TEST(SideviewProjection, FindsTheLevelAndItsHeightAtAPictureHeight) {
    struct Case {
        bool reversed;  // levels listed top down
        double y;
        std::int64_t level;
        double height;
    };
    // Bands in picture y: level 0 900..700, level 1 700..500, level 2 500..100.
    const std::vector<Case> cases = {
        {false, 800, 0, 10}, {false, 900, 0, 10}, {false, 700, 1, 10}, {false, 500, 2, 10},
        {false, 499, 2, 20}, {false, 100, 2, 20}, {false, 50, 2, 20},  {false, 990, 0, 10},
        {false, 0, 2, 20},   {true, 500, 1, 20},  {true, 700, 0, 10},  {true, 600, 1, 10},
    };
    Json reversed = smallBuilding();
    // Reversing the JSON array lists the levels top down without changing any level's number or
    // bands.
    std::reverse(reversed["levels"].begin(), reversed["levels"].end());
    auto forward = projectionOf(smallBuilding());
    auto backward = projectionOf(reversed);
    for (const auto& c : cases) {
        SCOPED_TRACE("y " + std::to_string(c.y) + (c.reversed ? " reversed" : ""));
        const auto& projection = c.reversed ? backward : forward;
        EXPECT_EQ(projection->levelNumber({0, c.y}), c.level);
        EXPECT_DOUBLE_EQ(projection->levelHeight({0, c.y}), c.height);
    }
}

// Between two bands the nearer one wins. Exactly in the middle of the gap the earlier listed level
// is kept, and one picture point higher the answer tips to the later one.
TEST(SideviewProjection, KeepsTheFirstOfTwoEquallyNearBands) {
    Json description = smallBuilding();
    // Level 5 (0..10 m) and level 6 (20..30 m) leave a gap whose middle is 15 m.
    description["levels"] = {level(5, 0, 10), level(6, 20, 10)};
    auto projection = projectionOf(description);
    const double ppm = *projection->pointsPerMeter();
    // Turns the gap middle into picture y measured down from the top: the bottom margin expressed
    // in metres plus 15 m, times the scale. Using the projection's own scale keeps the expectation
    // right whatever scale these two levels produce.
    const double gapMiddleY = kPictureHeight - (100 / ppm + 15) * ppm;
    EXPECT_EQ(projection->levelNumber({0, gapMiddleY}), 5);
    EXPECT_EQ(projection->levelNumber({0, gapMiddleY - 1}), 6);
}

TEST(SideviewProjection, AnswersNoLevelForAPictureHeightThatIsNoNumber) {
    auto projection = projectionOf(smallBuilding());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN y matches no band and has no nearest band either. The answer is the unset level number
    // and 0 m, not level 0.
    EXPECT_EQ(projection->levelNumber({0, nan}), kUnsetLevelNumber);
    EXPECT_EQ(projection->levelHeight({0, nan}), 0);
}

// point keeps to the margins, but coordinate maps the whole picture width. x 0 gives the bow's far
// corner and x 1100 the near one, so with the bow on the right x 0 is the minimum corner, and with
// the bow on the left it is the maximum corner.
TEST(SideviewProjection, CoordinateOfAPictureXRunsFromTheBowsFarCorner) {
    auto right = projectionOf(smallBuilding());
    auto left = projectionOf(withKey(smallBuilding(), "bowPosition", "left"));
    const auto expectNear = [](cl::LocationCoordinate2D a, cl::LocationCoordinate2D b) {
        EXPECT_NEAR(a.latitude, b.latitude, 1e-7);
        EXPECT_NEAR(a.longitude, b.longitude, 1e-7);
    };
    expectNear(right->coordinate({0, 0}), right->minimumCoordinate()->locationCoordinate());
    expectNear(right->coordinate({kPictureWidth, 0}),
               right->maximumCoordinate()->locationCoordinate());
    expectNear(left->coordinate({0, 0}), left->maximumCoordinate()->locationCoordinate());
    expectNear(left->coordinate({kPictureWidth, 0}),
               left->minimumCoordinate()->locationCoordinate());
}

TEST(SideviewProjection, MarksWhatTheCameraSeesOnALevel) {
    auto projection = projectionOf(smallBuilding());
    // A camera turned a little: its corners span 11.0005 (x 290) to 11.001 (x 540).
    const FixedCorners view({kNorth, 11.0006}, {kNorth, 11.001}, {kSouth, 11.0005},
                            {kSouth, 11.0009});
    // Level 1's band runs from y 700 up to y 500.
    const cg::Rect onLevel1 = projection->cameraBoundingRectangle(view, 1);
    // On x the rectangle spans the projected range of the four view corners. On y it covers the
    // given level's band in picture points: level 1 runs from 500 to 700, giving origin 500 and
    // height 200, and level 2 runs from 100 to 500, giving origin 100 and height 400.
    EXPECT_NEAR(onLevel1.origin.x, 290, 1e-6);
    EXPECT_NEAR(onLevel1.size.width, 250, 1e-6);
    EXPECT_DOUBLE_EQ(onLevel1.origin.y, 500);
    EXPECT_DOUBLE_EQ(onLevel1.size.height, 200);
    const cg::Rect onLevel2 = projection->cameraBoundingRectangle(view, 2);
    EXPECT_DOUBLE_EQ(onLevel2.origin.y, 100);
    EXPECT_DOUBLE_EQ(onLevel2.size.height, 400);

    // With kInvalidLevel the x span stays, but y and height collapse to 0, leaving a flat mark at
    // the top edge.
    const cg::Rect noLevel = projection->cameraBoundingRectangle(view, kInvalidLevel);
    EXPECT_NEAR(noLevel.origin.x, 290, 1e-6);
    EXPECT_NEAR(noLevel.size.width, 250, 1e-6);
    EXPECT_EQ(noLevel.origin.y, 0);
    EXPECT_EQ(noLevel.size.height, 0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // When the top corners are NaN, as for a camera that sees past the horizon, the x span falls
    // back to the whole picture width, 0 to 1100. y still follows level 1's band.
    const FixedCorners pastTheHorizon({nan, nan}, {nan, nan}, {kSouth, 11.0005}, {kSouth, 11.0009});
    EXPECT_EQ(projection->cameraBoundingRectangle(pastTheHorizon, 1),
              (cg::Rect{0, 500, kPictureWidth, 200}));
}

TEST(SideviewProjection, MovesTheCameraTargetToAPicturePoint) {
    struct Case {
        double bearing;
        const char* bow;
        double tapX;
        double expectedMoveBearing;  // degrees
    };
    // The current target (48.0005, 11.0005) is at x 290 (bow right), 790 (bow left or
    // looking west); a tap 200 points away is 10 m away at 20 points per metre. (Side
    // pictures are drawn to scale, so the vertical scale serves horizontally too.)
    const std::vector<Case> cases = {
        {90, "right", 490, 90}, {90, "right", 90, 270},  {90, "left", 590, 90},
        {90, "left", 990, 270}, {270, "right", 590, 90}, {270, "right", 990, 270},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("bearing " + std::to_string(c.bearing) + " " + c.bow + " tap at " +
                     std::to_string(c.tapX));
        Json description = withKey(smallBuilding(), "bearing", c.bearing);
        description["bowPosition"] = c.bow;
        auto projection = projectionOf(description);
        const cl::LocationCoordinate2D target{kMidLatitude, 11.0005};
        const QuorvelMapEngineCamera current(target, 30, 20, 19.5f);
        // Only the tap's x distance from the target's picture x sets the move, converted at 20
        // points per metre. With the bow on the right, 490 - 290 = 200 points to the right of the
        // target is 10 m at bearing 90. With the bow on the left, the same east move needs a tap
        // to the left, 590 against 790.
        auto moved = projection->cameraForSideviewPoint({c.tapX, 600}, current);
        ASSERT_TRUE(moved);
        // Distance and bearing are measured with GeoUtils, so the check does not depend on how the
        // projection steps along the ground. getBearing answers radians, hence the division.
        EXPECT_NEAR(GeoUtils::getDistanceBetween(target, moved->target()), 10, 1e-6);
        EXPECT_NEAR(GeoUtils::getBearing(target, moved->target()) / DEG_TO_RAD_CONST,
                    c.expectedMoveBearing, 0.01);
        // Only the target moves: rotation, viewing angle and zoom are copied from the current
        // camera.
        EXPECT_EQ(moved->rotation(), 30);
        EXPECT_EQ(moved->viewingAngle(), 20);
        EXPECT_EQ(moved->zoom(), 19.5f);
    }
    auto projection = projectionOf(smallBuilding());
    const QuorvelMapEngineCamera current({kMidLatitude, 11.0005}, 0, 0, 18);
    // A NaN tap x leaves the target where it was. The result is dereferenced without a check, so
    // it must still be a camera.
    auto unmoved = projection->cameraForSideviewPoint(
        {std::numeric_limits<double>::quiet_NaN(), 600}, current);
    EXPECT_EQ(unmoved->target(), current.target());
}

// A building described without height bands: no "levels", an empty list, or levels
// without "levelbounds" (or with empty ones). The heights follow the usual formulas; no
// picture height stands for a metre, so no picture point has a level or a height, and a
// camera move, which needs that scale, leaves the camera where it is. Nothing that is no
// number comes out.
TEST(SideviewProjection, ADescriptionWithoutHeightBandsIsUsable) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        double net;
        double total;
        bool hasLevelZero;
    };
    // hasLevelZero tells having no levels at all apart from having levels without bands: levelInfo
    // finds level 0 in the second case even though that level has no height.
    const std::vector<Case> cases = {
        {"no levels key", [](Json& d) { d.erase("levels"); }, 0, 0, false},
        {"empty levels", [](Json& d) { d["levels"] = Json::array(); }, 0, 0, false},
        {"levels without bands",
         [](Json& d) {
             d["levels"] = {{{"levelNumber", 0}}, {{"levelNumber", 1}}};
         },
         0, 0, true},
        // Each empty band list counts as -1 m: -2 m net, and the margins' share of it.
        {"levels with empty band lists",
         [](Json& d) {
             d["levels"] = {{{"levelNumber", 0}, {"levelbounds", Json::array()}},
                            {{"levelNumber", 1}, {"levelbounds", Json::array()}}};
         },
         -2, 200 * (-2.0 / 800) - 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json description = smallBuilding();
        c.change(description);
        auto projection = projectionOf(description);
        EXPECT_DOUBLE_EQ(projection->netLevelHeights(), c.net);
        EXPECT_DOUBLE_EQ(projection->totalHeight(), c.total);
        // Without bands there is no points-per-metre scale, so every y, inside the picture or
        // above it, gets no level and 0 m.
        EXPECT_FALSE(projection->pointsPerMeter());
        for (double y : {0.0, 500.0, 1000.0, -50.0}) {
            EXPECT_EQ(projection->levelNumber({300, y}), kUnsetLevelNumber) << y;
            EXPECT_EQ(projection->levelHeight({300, y}), 0) << y;
        }
        EXPECT_EQ(projection->levelInfo(0).has_value(), c.hasLevelZero);
        // The north-west corner is the minimum corner: at the left margin, with no level y.
        EXPECT_EQ(projection->point({kNorth, kWest}, 0), (cg::Point{40, 0}));

        // The camera rectangle still spans x 290 to 540 from the view corners, but it has no level
        // band to take a height from, even for level 1.
        const FixedCorners view({kNorth, 11.0006}, {kNorth, 11.001}, {kSouth, 11.0005},
                                {kSouth, 11.0009});
        for (std::int64_t level : {std::int64_t{1}, kInvalidLevel}) {
            const cg::Rect rectangle = projection->cameraBoundingRectangle(view, level);
            EXPECT_NEAR(rectangle.origin.x, 290, 1e-6);
            EXPECT_NEAR(rectangle.size.width, 250, 1e-6);
            EXPECT_EQ(rectangle.origin.y, 0);
            EXPECT_EQ(rectangle.size.height, 0);
        }

        const cl::LocationCoordinate2D target{kMidLatitude, 11.0005};
        const QuorvelMapEngineCamera current(target, 30, 20, 19);
        // Each point, including one far outside the picture, gives back a camera equal to the
        // current one rather than no camera.
        for (cg::Point at : {cg::Point{490, 600}, cg::Point{0, 0}, cg::Point{-1e9, 1e9}}) {
            auto unmoved = projection->cameraForSideviewPoint(at, current);
            ASSERT_TRUE(unmoved);
            EXPECT_EQ(unmoved->target(), target);
            EXPECT_EQ(unmoved->rotation(), 30);
            EXPECT_EQ(unmoved->viewingAngle(), 20);
            EXPECT_EQ(unmoved->zoom(), 19.0f);
        }
    }
}

// levelInfo answers the whole JSON object of the level whose levelNumber matches, so extra keys
// such as name come back with it. The static overloads read the file again, by path or by file
// URL. A file without levels gives no level, while a root that is not an object, or a level
// without a number, throws.
TEST(SideviewProjection, LooksUpLevelObjectsByNumber) {
    Json description = smallBuilding();
    description["levels"][1]["name"] = "first floor";
    const auto path = writeDescription(description);
    auto projection = SideviewProjection::create(path, kPictureWidth, kPictureHeight);
    ASSERT_TRUE(projection->levelInfo(1));
    EXPECT_EQ((*projection->levelInfo(1))["name"], "first floor");
    EXPECT_FALSE(projection->levelInfo(9));
    ASSERT_TRUE(SideviewProjection::levelInfo(1, path));
    EXPECT_EQ((*SideviewProjection::levelInfo(1, path))["name"], "first floor");
    EXPECT_FALSE(SideviewProjection::levelInfo(9, path));
    EXPECT_FALSE(SideviewProjection::levelInfo(1, writeDescription(Json::object())));
    EXPECT_THROW(SideviewProjection::levelInfo(1, writeDescriptionText("[1]")), rt::Exception);
    ASSERT_TRUE(SideviewProjection::levelInfo(1, ns::URL::fileURLWithPath(path.string())));
    EXPECT_THROW(SideviewProjection::levelInfo(1, writeDescriptionText(R"({"levels": [{}]})")),
                 rt::Exception);
}

TEST(SideviewProjection, ReadsDescriptionsFromLocalFileURLsOnly) {
    const auto path = writeDescription(smallBuilding());
    auto projection = SideviewProjection::create(ns::URL::fileURLWithPath(path.string()),
                                                 kPictureWidth, kPictureHeight);
    // The file URL reads the same description as the plain path and gives the same 20 points per
    // metre.
    EXPECT_EQ(projection->pointsPerMeter(), 20);
    // A remote scheme and a file URL with a host are both rejected with the same exception name
    // and a reason that mentions local files.
    for (const char* text :
         {"https://example.com/sideview.json", "file://server/share/sideview.json"}) {
        SCOPED_TRACE(text);
        try {
            SideviewProjection::create(*ns::URL::withString(text), kPictureWidth, kPictureHeight);
            ADD_FAILURE() << "accepted";
        } catch (const rt::Exception& e) {
            EXPECT_EQ(e.name(), "InvalidSideviewDescriptionException");
            EXPECT_NE(e.reason().find("local files only"), std::string::npos);
        }
    }
}

// Reading is case-sensitive, and an empty text gives no position. The hash of left is pinned at 1.
TEST(SideviewProjection, ReadsTheBowPositionTextExactly) {
    EXPECT_EQ(SideviewBowPositionFromRawValue("right"), SideviewBowPosition::right);
    EXPECT_EQ(SideviewBowPositionFromRawValue("left"), SideviewBowPosition::left);
    EXPECT_EQ(SideviewBowPositionFromRawValue("Left"), std::nullopt);
    EXPECT_EQ(SideviewBowPositionFromRawValue(""), std::nullopt);
    EXPECT_EQ(rawValue(SideviewBowPosition::left), "left");
    EXPECT_EQ(std::hash<SideviewBowPosition>{}(SideviewBowPosition::left), 1u);
}

// One rejected description: how to produce its file, words its exception reason must contain, and
// the picture height to pass. The height defaults to the building's, so only the last cases need
// to give one.
struct BadDescription {
    const char* what;
    std::function<std::filesystem::path()> file;
    const char* reasonPart;
    double height = kPictureHeight;
};

// Delays the write until the case runs, so each file is written inside the loop, under the running
// test's name and the next counter value.
std::function<std::filesystem::path()> changed(std::function<void(Json&)> change) {
    return [change] {
        Json description = smallBuilding();
        change(description);
        return writeDescription(description);
    };
}

// Keeps raw text rather than parsed JSON, so broken or non-object files can be written exactly as
// given.
std::function<std::filesystem::path()> text(const char* contents) {
    return [contents] { return writeDescriptionText(contents); };
}

TEST(SideviewProjection, RejectsADescriptionThatCannotBeUsed) {
    const std::vector<BadDescription> cases = {
        {"missing file", [] { return qv_test::ProcessScratchFolder::path() / "absent.json"; },
         "cannot read"},
        {"a folder", [] { return qv_test::ProcessScratchFolder::makeFolder("a-folder"); },
         "cannot read"},
        {"empty file", text(""), "not JSON"},
        {"not JSON", text("bearing: 90"), "not JSON"},
        {"cut short", text(R"({"bearing": 90, "levels": [)"), "not JSON"},
        {"root is an array", text("[]"), "not a JSON object"},
        {"root is a number", text("12"), "not a JSON object"},
        {"no bearing", changed([](Json& d) { d.erase("bearing"); }), "\"bearing\""},
        {"bearing is text", changed([](Json& d) { d["bearing"] = "90"; }), "\"bearing\""},
        {"bearing is true", changed([](Json& d) { d["bearing"] = true; }), "\"bearing\""},
        {"a number out of range", text(R"({"bearing": 1e999})"), "not JSON"},
        {"no south latitude", changed([](Json& d) { d.erase("southLatitude"); }),
         "\"southLatitude\""},
        {"north latitude null", changed([](Json& d) { d["northLatitude"] = nullptr; }),
         "\"northLatitude\""},
        {"west longitude array", changed([](Json& d) { d["westLongitude"] = Json::array(); }),
         "\"westLongitude\""},
        {"no east longitude", changed([](Json& d) { d.erase("eastLongitude"); }),
         "\"eastLongitude\""},
        {"levels is an object", changed([](Json& d) { d["levels"] = Json::object(); }),
         "\"levels\" is not an array"},
        {"a level is a number", changed([](Json& d) { d["levels"].push_back(3); }),
         "level 3 is not an object"},
        {"level number missing", changed([](Json& d) { d["levels"][1].erase("levelNumber"); }),
         "level 1 has no integer"},
        {"level number is text", changed([](Json& d) { d["levels"][1]["levelNumber"] = "1"; }),
         "level 1 has no integer"},
        {"level number is a fraction",
         changed([](Json& d) { d["levels"][1]["levelNumber"] = 1.5; }), "level 1 has no integer"},
        {"level number too large", changed([](Json& d) {
             // The largest unsigned 64-bit value is a JSON integer, but it does not fit a signed
             // level number, so level 0 is reported as having no integer.
             d["levels"][0]["levelNumber"] = std::numeric_limits<std::uint64_t>::max();
         }),
         "level 0 has no integer"},
        {"bands are an object",
         changed([](Json& d) { d["levels"][0]["levelbounds"] = Json::object(); }),
         "is not an array"},
        {"a band is a number", changed([](Json& d) { d["levels"][0]["levelbounds"] = {4}; }),
         "bound 0 is not an object"},
        {"a band value is text",
         changed([](Json& d) { d["levels"][2]["levelbounds"][0]["name"] = "roof"; }),
         "\"name\" is not a finite number"},
        {"a band without ceiling height",
         changed([](Json& d) { d["levels"][2]["levelbounds"][0].erase("ceilingheight"); }),
         "\"ceilingheight\""},
        {"a band without relative height",
         changed([](Json& d) { d["levels"][2]["levelbounds"][0].erase("relativeheight"); }),
         "\"relativeheight\""},
        {"no levels and margins that fill the picture", changed([](Json& d) {
             // Missing levels alone are accepted, so the error comes from the margins: 100 + 900
             // uses all 1000 points.
             d.erase("levels");
             d["topOffset"] = 900;
         }),
         "margins leave no height"},
        {"no levels and a box of no width", changed([](Json& d) {
             // An empty level list is also accepted, which leaves the zero-width box as the
             // reason.
             d["levels"] = Json::array();
             d["eastLongitude"] = d["westLongitude"];
         }),
         "no extent"},
        {"nested 10000 deep in an unused value",
         [] {
             // The 10000 nested arrays sit under a key that nothing reads, and the description
             // also lacks most of its keys. The depth limit is still what gets reported.
             return writeDescriptionText(R"({"bearing": 90, "extra": )" + std::string(10000, '[') +
                                         std::string(10000, ']') + "}");
         },
         "nested deeper than 512"},
        {"nested 513 deep",
         [] {
             // The root object counts as one level, so 512 arrays inside it make 513, one past the
             // limit. The text is inserted just before the closing brace of the dumped building.
             Json d = smallBuilding();
             std::string text = d.dump();
             text.insert(text.size() - 1,
                         R"(, "extra": )" + std::string(512, '[') + std::string(512, ']'));
             return writeDescriptionText(text);
         },
         "nested deeper than 512"},
        {"bands of no height", changed([](Json& d) {
             // Two bands with ceiling height 0 give a net height of 0.
             d["levels"] = {level(0, 0, 0), level(1, 0, 0)};
         }),
         "no height"},
        {"bands outweighed by empty band lists", changed([](Json& d) {
             // 0.5 m from the one band and -1 m for the empty band list make -0.5 m, which is
             // refused just like 0.
             d["levels"] = {level(0, 0, 0.5), {{"levelNumber", 1}, {"levelbounds", Json::array()}}};
         }),
         "no height"},
        {"margins fill the picture", changed([](Json& d) {
             // 600 + 400 equals the picture's 1000 points, leaving no usable height.
             d["bottomOffset"] = 600;
             d["topOffset"] = 400;
         }),
         "margins leave no height"},
        {"margins exceed the picture", changed([](Json& d) { d["topOffset"] = 5000; }),
         "margins leave no height"},
        {"a box of no width along the axis",
         changed([](Json& d) { d["eastLongitude"] = d["westLongitude"]; }), "no extent"},
        {"a latitude beyond the pole", changed([](Json& d) { d["northLatitude"] = 95; }),
         "no place"},
        {"a picture without height", changed([](Json&) {}), "no size", 0},
        {"a picture of no number height", changed([](Json&) {}), "no size",
         std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // c.file() runs here, inside the trace, so each case writes its file only when it is
            // tested. The width is always the building's.
            SideviewProjection::create(c.file(), kPictureWidth, c.height);
            ADD_FAILURE() << "accepted";
        } catch (const rt::Exception& e) {
            EXPECT_EQ(e.name(), "InvalidSideviewDescriptionException");
            EXPECT_NE(e.reason().find(c.reasonPart), std::string::npos) << e.reason();
        }
    }
}

}  // namespace
