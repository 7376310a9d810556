/*
 * Tests the model store and the classes the platform publishes in the runtime class registry,
 * against the small venue. models() asks the store for one type, with an optional filter object,
 * in the current root scope. The tests then read the returned models' members: levels and their
 * plans, venues with categories and locations, optional members that the controller's behaviour
 * can switch off, and level-plan models built by a caller. Without a loaded venue, or with the
 * platform's classes removed from the registry, the store answers nothing.
 */
#include <gtest/gtest.h>

#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTask.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"
#include "TarnwickTestSupport.h"

namespace tarnwick::testing {
namespace {

using nlohmann::json;

class ModelStoreTest : public TarnwickTest {
  protected:
    // A null filter selects every model of the type. kTWSDKModelStoreUseCurrentRootScopeId makes
    // the store use the controller's current scope instead of an explicit id.
    static std::vector<TWGenericModelSQLitePtr> models(const std::string& type,
                                                       const json& filters = nullptr) {
        return TWSDKModelStore::modelsForType(type, filters, kTWSDKModelStoreUseCurrentRootScopeId);
    }
    static std::shared_ptr<TWGenericModelSQLite::ClassMethods> modelClass() {
        return TWGenericModelSQLite::publishedClass();
    }
};

TEST_F(ModelStoreTest, PublishesItsClassesByRunTimeName) {
    // Each published name must resolve in the registry to a class that reports the same name.
    for (const char* name : {"TarnwickSDKController", "TWSDKModelStore", "TWSDKLevelPlanModel",
                             "TWGenericModelSQLite", "TWSDKNavigationTask"}) {
        auto cls = rt::ClassRegistry::lookup(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->className(), name);
    }
    EXPECT_EQ(TarnwickSDKController::sharedInstance(), controller());
    EXPECT_EQ(modelClass()->modelTypeLevel(), "level");
    EXPECT_EQ(modelClass()->modelTypeVenueLocation(), "venueLocation");
    EXPECT_EQ(modelClass()->modelTypeNavigationPoint(), "navigationPoint");
}

TEST_F(ModelStoreTest, AnAbsentPlatformAnswersLikeNil) {
    loadSmallVenue();
    // With both classes removed from the registry, sharedInstance() answers null and the store
    // answers empty, even with a venue loaded.
    rt::ClassRegistry::ScopedRemoval noController("TarnwickSDKController");
    rt::ClassRegistry::ScopedRemoval noStore("TWSDKModelStore");
    EXPECT_EQ(TarnwickSDKController::sharedInstance(), nullptr);
    EXPECT_TRUE(models("level").empty());
}

TEST_F(ModelStoreTest, WithoutVenueThereIsNoScopeAndNoModel) {
    // With no venue loaded the root scope id is 0.
    EXPECT_EQ(controller()->currentRootScopeId(), 0);
    EXPECT_TRUE(models("level").empty());
    Delivery<std::vector<TWSDKLevelPlanModelPtr>> levels;
    // Immediate delivery lets the count be checked right after the call. The list is still
    // delivered once, empty.
    controller()->behaviour().setDeliveryMode(Callback::LevelList, DeliveryMode::Immediate);
    controller()->availableIndoorLevelsForNavigation([&](const auto& l) { levels.record(l); });
    EXPECT_EQ(levels.count, 1);
    EXPECT_TRUE(levels.get().empty());
}

TEST_F(ModelStoreTest, LevelsComeInTheStoresOrderWithTheirPlans) {
    loadSmallVenue();
    // The store's order is 1, 0, 2, not sorted by level number, so index 1 is the ground level.
    auto levels = models(modelClass()->modelTypeLevel());
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0]->levelNumber(), 1);
    EXPECT_EQ(levels[1]->levelNumber(), 0);
    EXPECT_EQ(levels[2]->levelNumber(), 2);
    EXPECT_EQ(levels[1]->levelName(), "Ground");
    EXPECT_EQ(levels[1]->modelUID(), "ground");
    EXPECT_EQ(levels[1]->modelType(), "level");

    auto plan = levels[1]->levelPlan();
    ASSERT_NE(plan, nullptr);
    auto sw = SmallVenue::at(-10, -30);
    auto ne = SmallVenue::at(70, 30);
    EXPECT_DOUBLE_EQ(plan->levelPlanSouthWestLatitude(), sw.latitude);
    EXPECT_DOUBLE_EQ(plan->levelPlanSouthWestLongitude(), sw.longitude);
    EXPECT_DOUBLE_EQ(plan->levelPlanNorthEastLatitude(), ne.latitude);
    EXPECT_DOUBLE_EQ(plan->levelPlanNorthEastLongitude(), ne.longitude);
    EXPECT_DOUBLE_EQ(plan->levelPlanRotationInDegrees(), 12.5);
    EXPECT_EQ(plan->levelPlanRelativeImageUrl(), "plan0.png");
    EXPECT_EQ(plan->levelPlanRelativeTilesUrl(), "ground.mbtiles");

    // The level list hands out level-plan models, in the same order.
    Delivery<std::vector<TWSDKLevelPlanModelPtr>> list;
    // No delivery mode is set here. Running the main loop for zero seconds drains a queued answer,
    // and an immediate one has already arrived.
    controller()->availableIndoorLevelsForNavigation([&](const auto& l) { list.record(l); });
    dispatch::RunLoop::main().runFor(0);
    auto delivered = list.get();
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0]->levelNumber(), 1);
    EXPECT_EQ(delivered[1]->levelNumber(), 0);
    EXPECT_EQ(delivered[1]->levelName(), "Ground");
    // The delivered level-plan models carry the same values as the level models' plans above,
    // under their own member names.
    EXPECT_EQ(delivered[1]->relativeTilesUrl(), "ground.mbtiles");
    EXPECT_DOUBLE_EQ(delivered[1]->rotationOfLevelPlanImageInDegrees(), 12.5);
    EXPECT_EQ(delivered[1]->southWestCorner(), sw);
    EXPECT_EQ(delivered[1]->northEastCorner(), ne);
}

TEST_F(ModelStoreTest, VenuesLocationsAndCategoriesAnswerTheirMembers) {
    loadSmallVenue();
    auto venues = models("venue");
    ASSERT_EQ(venues.size(), 2u);
    const auto& cafe = venues[0];
    EXPECT_EQ(cafe->venueName(), "Corner Café");
    EXPECT_EQ(cafe->venueType(), "shop");
    EXPECT_EQ(cafe->venueRelativeLogoUrl(), "logos/cafe.png");
    EXPECT_EQ(cafe->venueRelativeImageUrl(), "images/cafe.png");
    ASSERT_EQ(cafe->venueCategories().size(), 2u);
    EXPECT_EQ(cafe->venueCategories()[0]->venueCategoryName(), "No logo");
    // A blank logo URL comes back as stored, two spaces, without trimming.
    EXPECT_EQ(cafe->venueCategories()[0]->venueCategoryRelativeLogoUrl(), "  ");
    EXPECT_EQ(cafe->venueCategories()[1]->venueCategoryRelativeLogoUrl(), "logos/food.png");
    EXPECT_EQ(venues[1]->venueType(), kTWVenueTypeFacility);
    EXPECT_EQ(venues[1]->venueRelativeLogoUrl(), "");

    auto location = cafe->venueLocations().at(0);
    EXPECT_EQ(location->modelType(), modelClass()->modelTypeVenueLocation());
    EXPECT_EQ(location->modelUID(), "cafe-0");
    EXPECT_EQ(location->venueName(), "Corner Café");
    EXPECT_EQ(location->venueLocationLevelNumber(), 0);
    // coordinateFromDictionary reads the centre dictionary, whose latitude is stored as a number
    // under kQVLLatitude.
    auto centre = TWGenericModelSQLite::coordinateFromDictionary(location->venueLocationCenter());
    EXPECT_EQ(centre, SmallVenue::at(20, 27));
    EXPECT_TRUE(location->venueLocationCenter()[kQVLLatitude].is_number());

    // Each typed point is a JSON object holding pointCategory and a geoPoint dictionary.
    auto points = location->venueLocationTypedGeoPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]["pointCategory"], "entrance");
    EXPECT_EQ(points[1]["pointCategory"], "window");
    EXPECT_EQ(TWGenericModelSQLite::coordinateFromDictionary(points[0]["geoPoint"]),
              SmallVenue::at(20, 20));
    // What callers read from a point without "geoPoint": latitude and longitude 0.
    EXPECT_EQ(TWGenericModelSQLite::coordinateFromDictionary(json::object()),
              (cl::LocationCoordinate2D{0, 0}));

    // The store holds the very objects the venue links to.
    auto locations = models("venueLocation");
    // The store and the venue hand out the same shared objects, so pointer equality holds. The
    // cafe's location comes first of the three.
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_EQ(locations[0], location);
    EXPECT_EQ(locations[1]->modelUID(), "wc-1");
}

TEST_F(ModelStoreTest, PolygonAreaIsAnOptionalMember) {
    loadSmallVenue();
    auto locations = models("venueLocation");
    const auto& withPolygon = locations[0];
    const auto& withoutPolygon = locations[1];
    // The polygon area is answered only by a location that has one, and 200 is checked to within
    // 0.5.
    EXPECT_TRUE(withPolygon->respondsToVenueLocationPolygonArea());
    ASSERT_TRUE(withPolygon->venueLocationPolygonArea().has_value());
    EXPECT_NEAR(*withPolygon->venueLocationPolygonArea(), 200.0, 0.5);
    EXPECT_FALSE(withoutPolygon->respondsToVenueLocationPolygonArea());
    EXPECT_FALSE(withoutPolygon->venueLocationPolygonArea().has_value());

    // Switching the member off hides it even on the location that has a polygon: it no longer
    // responds and answers no value.
    controller()->behaviour().setEnabled(OptionalMember::VenueLocationPolygonArea, false);
    EXPECT_FALSE(withPolygon->respondsToVenueLocationPolygonArea());
    EXPECT_FALSE(withPolygon->venueLocationPolygonArea().has_value());
}

TEST_F(ModelStoreTest, FiltersAndRootScopesSelectModels) {
    loadSmallVenue();
    // A filter object matches models whose named field equals the given value, and two locations
    // lie on level 0.
    EXPECT_EQ(models("venueLocation", {{"venueLocationLevelNumber", 0}}).size(), 2u);
    EXPECT_EQ(models("venue", {{"venueType", "facility"}}).size(), 1u);
    EXPECT_EQ(models("level", {{"modelUID", "roof"}}).at(0)->levelNumber(), 2);
    EXPECT_TRUE(models("level", {{"levelNumber", 5}}).empty());
    // A filter that is an array rather than an object selects nothing.
    EXPECT_TRUE(models("level", json::array()).empty());
    EXPECT_TRUE(models("unknownType").empty());

    auto store = TWSDKModelStore::publishedClass();
    // An explicit root scope id replaces the current one: scope 7 finds the three levels and scope
    // 8 finds none.
    EXPECT_EQ(store->modelsForType("level", nullptr, 7).size(), 3u);
    EXPECT_TRUE(store->modelsForType("level", nullptr, 8).empty());
    // Every node of the walking graph is a navigation point.
    EXPECT_EQ(models(modelClass()->modelTypeNavigationPoint()).size(), 13u);
}

TEST_F(ModelStoreTest, LevelPlanModelsAnswerTheirTileTemplate) {
    loadSmallVenue();
    auto cls = TWSDKLevelPlanModel::publishedClass();
    ASSERT_NE(cls, nullptr);
    // Built by a caller from a level's plan, like the view library does.
    auto plan =
        cls->initWithLevelNumber(0, "Ground", SmallVenue::at(-10, -30), SmallVenue::at(70, 30),
                                 12.5, "plan0.png", "ground.mbtiles");
    EXPECT_EQ(plan->levelNumber(), 0);
    EXPECT_EQ(plan->relativeImageUrl(), "plan0.png");
    EXPECT_TRUE(plan->respondsToLevelPlanTilesUrlPattern());
    // The pattern is a file URL under the canonical venue folder: the tiles file name plus -tiles,
    // then %zoom%, %x% and %y% placeholders.
    auto expected = "file://" + (std::filesystem::canonical(folder_.path()) /
                                 "ground.mbtiles-tiles/%zoom%/%x%/%y%.png")
                                    .string();
    EXPECT_EQ(plan->levelPlanTilesUrlPattern(), expected);

    // An empty tiles URL still responds to the member but answers no pattern.
    auto upper = cls->initWithLevelNumber(1, "Upper", {}, {}, 0, "plan1.png", "");
    EXPECT_TRUE(upper->respondsToLevelPlanTilesUrlPattern());
    EXPECT_EQ(upper->levelPlanTilesUrlPattern(), std::nullopt);

    // Once the member is off, even the plan with a tiles file stops responding and answers
    // nothing.
    controller()->behaviour().setEnabled(OptionalMember::LevelPlanTilesUrlPattern, false);
    EXPECT_FALSE(plan->respondsToLevelPlanTilesUrlPattern());
    EXPECT_EQ(plan->levelPlanTilesUrlPattern(), std::nullopt);
}

TEST_F(ModelStoreTest, LastIndoorLocationIsWhatTheTestSets) {
    EXPECT_EQ(controller()->lastCalculatedIndoorLocation(), nullptr);
    auto location = std::make_shared<const cl::Location>(SmallVenue::location(3, 4, 1));
    // The controller stores and hands back the very pointer it is given.
    controller()->setLastCalculatedIndoorLocation(location);
    EXPECT_EQ(controller()->lastCalculatedIndoorLocation(), location);
    EXPECT_DOUBLE_EQ(controller()->lastCalculatedIndoorLocation()->altitude(), 1.0);
}

}  // namespace
}  // namespace tarnwick::testing
