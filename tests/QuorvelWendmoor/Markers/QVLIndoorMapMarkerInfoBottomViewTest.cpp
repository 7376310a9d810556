/*
 * Drives the built-in marker info sheet inside the public map view, once per map backend, over a
 * scripted outside platform. The scripted controller records picture and route requests and
 * answers only when a test calls their callbacks, so each test chooses the order, the thread and
 * whether an answer ever comes. SetUp installs the controller and a store of navigation points
 * through class overrides, puts the view in a 320 by 480 window and finds the sheet the marker
 * layer installed. A last suite runs the sheet over the sample building with the platform's real
 * data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Layer.h"
#include "Platform/ui/NibRegistry.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomView.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoorDelegate.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/support/AppearanceGlobalsGuard.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/CoreViewFixture.h"
#include "QuorvelWendmoor/support/PositioningFixture.h"
#include "QuorvelWendmoor/support/ScopedClassOverride.h"

namespace {

// --- a scripted outside platform: positions, pictures and route answers on demand

class ScriptedRouteStep : public TWSDKNavigationRouteStep {
  public:
    // A route step whose only varying value is its length. The distance tests expect the sheet to
    // show the sum of these lengths.
    explicit ScriptedRouteStep(double metres) : metres_(metres) {}
    cl::Location routeStepStartLocation() const override { return {}; }
    double realDistanceToNextStepLocation() const override { return metres_; }
    double timeDelayMultiplicator() const override { return 1.0; }
    double heading() const override { return 0.0; }
    std::string neighbourType() const override { return "walk"; }

  private:
    double metres_;
};

// Records requests in place of answering them. The root scope is fixed at 1, the level list never
// answers, and the synchronous picture call returns null.
class ScriptedController : public TarnwickSDKController {
  public:
    struct RouteRequest {
        std::int64_t startLevel = 0;
        std::int64_t targetLevel = 0;
        cl::LocationCoordinate2D target;
        RouteStepsCallback completion;
    };
    struct PictureRequest {
        std::string path;
        std::int64_t maximumDimension = 0;
        ImageCallback success;
    };

    int64_t currentRootScopeId() const override { return 1; }
    void availableIndoorLevelsForNavigation(LevelsCallback) override {}
    // Whatever the test stored, null by default, which the sheet treats as having no position.
    cl::LocationPtr lastCalculatedIndoorLocation() const override { return position; }
    void requestImageAtRelativeServerRestPath(const std::string& relativePath,
                                              int64_t maximumDimensionInPixel,
                                              ImageCallback success) override {
        // Kept with its callback so a test can deliver the picture later, from any thread, or
        // never.
        pictures.push_back({relativePath, maximumDimensionInPixel, std::move(success)});
    }
    gfx::ImagePtr synchronouslyRequestImageAtRelativeServerRestPath(const std::string&, int64_t,
                                                                    int64_t) override {
        return nullptr;
    }
    void calculateNavigationRouteStepsFromStartLevel(int64_t startLevel, cl::LocationCoordinate2D,
                                                     int64_t targetLevel,
                                                     cl::LocationCoordinate2D targetCoordinate,
                                                     RouteStepsCallback completion) override {
        // The start coordinate is dropped; tests check only the levels and the target.
        routes.push_back({startLevel, targetLevel, targetCoordinate, std::move(completion)});
    }

    // Answers a route request with steps of these lengths.
    void answerRoute(std::size_t index, const std::vector<double>& lengths) {
        // Builds one step per length and calls the stored completion at once, on the calling
        // thread. An index with no request makes at() throw.
        std::vector<TWSDKNavigationRouteStepPtr> steps;
        for (double metres : lengths) {
            steps.push_back(std::make_shared<ScriptedRouteStep>(metres));
        }
        routes.at(index).completion(steps);
    }

    cl::LocationPtr position;
    std::vector<RouteRequest> routes;
    std::vector<PictureRequest> pictures;
};

class ScriptedControllerClass : public TarnwickSDKController::ClassMethods {
  public:
    std::string className() const override { return TarnwickSDKController::kClassName; }
    // Every lookup of the controller class gets this one scripted controller, so requests made
    // anywhere during a test land in the same lists.
    std::shared_ptr<TarnwickSDKController> sharedInstance() const override { return controller; }
    std::shared_ptr<ScriptedController> controller = std::make_shared<ScriptedController>();
};

// A store that holds navigation points or none.
class ScriptedStoreClass : public TWSDKModelStore::ClassMethods {
  public:
    std::string className() const override { return TWSDKModelStore::kClassName; }
    std::vector<TWGenericModelSQLitePtr> modelsForType(const std::string& type,
                                                       const nlohmann::json&,
                                                       int64_t) const override {
        // Answers only for the navigation-point model type, and only while hasNavigationPoints is
        // set. Without a published model class even that gives an empty list.
        const auto modelClass = TWGenericModelSQLite::publishedClass();
        if (hasNavigationPoints && modelClass && type == modelClass->modelTypeNavigationPoint()) {
            return {navigationPoint};
        }
        return {};
    }
    bool hasNavigationPoints = true;
    TWGenericModelSQLitePtr navigationPoint;
};

// A venue, category or venue location made by hand.
class SheetModel : public TWGenericModelSQLite {
  public:
    // type decides what the model acts as: venue, venueCategory or venueLocation.
    std::string type = "venue";
    // Serves at once as uid, venue name and category name.
    std::string name;
    std::string logo;
    std::string picture;
    std::vector<TWGenericModelSQLitePtr> categories;
    // Latitude and longitude under the library's keys; venueLocation below fills it.
    nlohmann::json center = nlohmann::json::object();
    std::int64_t level = 0;

    std::string modelType() const override { return type; }
    std::string modelUID() const override { return name; }
    std::string venueName() const override { return name; }
    std::vector<TWGenericModelSQLitePtr> venueCategories() const override { return categories; }
    std::string venueRelativeLogoUrl() const override { return logo; }
    std::string venueRelativeImageUrl() const override { return picture; }
    std::string venueCategoryName() const override { return name; }
    std::string venueCategoryRelativeLogoUrl() const override { return logo; }
    nlohmann::json venueLocationCenter() const override { return center; }
    int64_t venueLocationLevelNumber() const override { return level; }
};

// A category whose name goes into the sheet's category line and whose logo the sheet may request.
std::shared_ptr<SheetModel> category(const std::string& name, const std::string& logo = {}) {
    auto model = std::make_shared<SheetModel>();
    model->type = "venueCategory";
    model->name = name;
    model->logo = logo;
    return model;
}

// A venue location on the given level with a fixed longitude; tests vary the latitude only to make
// distinct targets.
std::shared_ptr<SheetModel> venueLocation(std::int64_t level, double latitude) {
    auto model = std::make_shared<SheetModel>();
    model->type = "venueLocation";
    model->level = level;
    model->center = {{kQVLLatitude, latitude}, {kQVLLongitude, 11.5}};
    return model;
}

// A position at a fixed coordinate. Only the altitude varies, and the start-level test shows the
// sheet deriving the start level from it.
cl::LocationPtr positionOnLevel(double altitude) {
    return std::make_shared<const cl::Location>(cl::LocationCoordinate2D{48.1, 11.5}, altitude, 3.0,
                                                -1.0, -1.0, -1.0, 0.0);
}

// --- the view: a top layer that records the navigation entry the sheet calls

class SheetRecordingView : public QVLIndoorMapNavigationView {
  public:
    // Writes into a log that SetUp shares with the host delegate, so one list shows the order of
    // map-view and host calls.
    void setNavigationTargetVenueLocation(const TWGenericModelSQLitePtr& venueLocation) override {
        log->push_back("setNavigationTargetVenueLocation");
        navigationTarget = venueLocation;
    }
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    TWGenericModelSQLitePtr navigationTarget;
};

class SheetTestWendmoor : public QVLWendmoor {
  protected:
    // Makes the public view build the recording map view in place of its usual one, passing itself
    // as owner.
    std::shared_ptr<QVLIndoorMapNavigationView> makeInternalMapView() override {
        return ui::View::make<SheetRecordingView>(
            cg::Rect{}, std::static_pointer_cast<QVLWendmoor>(shared_from_this()));
    }
};

// Claims both optional delegate methods and logs each call; SetUp points its log at the view's
// log.
class RecordingSheetHost : public QVLWendmoorDelegate {
  public:
    bool respondsToMapMarkerInfoViewReceivedTap() const override { return true; }
    void mapMarkerInfoViewReceivedTap() override { log->push_back("sheet tapped"); }
    bool respondsToUserHasStartedNavigationMode() const override { return true; }
    void userHasStartedNavigationMode() override { log->push_back("userHasStartedNavigationMode"); }
    std::shared_ptr<std::vector<std::string>> log;
};

// The public view in a window over the scripted platform, the built-in sheet installed by
// the marker layer.
class InfoSheetTest : public testing::TestWithParam<std::int64_t> {
  protected:
    void SetUp() override {
        // The test parameter picks the map backend before the view is built.
        kQVLUsedMapEngine = GetParam();
        window = ui::Window::create({0, 0, 320, 480});
        wendmoor = ui::View::make<SheetTestWendmoor>(cg::Rect{0, 0, 320, 480});
        window->addSubview(wendmoor);
        window->layoutIfNeeded();
        // Both casts are checked, so a test fails here if the view or the sheet is not the
        // expected class.
        view = std::dynamic_pointer_cast<SheetRecordingView>(wendmoor->mapView());
        ASSERT_TRUE(view);
        sheet = std::dynamic_pointer_cast<QVLIndoorMapMarkerInfoBottomView>(
            wendmoor->markerInfoBottomView());
        ASSERT_TRUE(sheet);
        // From here on, the map view and the host append to one log.
        host->log = view->log;
        wendmoor->setQuorvelMapViewDelegate(host);
        // A navigation point in the store is one of the conditions for the start button to show.
        store->navigationPoint = venueLocation(0, 48.1);
    }

    void TearDown() override {
        // Removes the view and drops the pointers, then runs the main loop for a second so queued
        // work and animations run out. The class overrides are fixture members, so they stay in
        // place until after TearDown.
        wendmoor->removeFromSuperview();
        sheet.reset();
        view.reset();
        wendmoor.reset();
        window.reset();
        dispatch::RunLoop::main().runFor(1.0);
    }

    ScriptedController& platform() { return *controllerClass->controller; }
    std::string distanceText() const { return sheet->distanceLabel()->text(); }
    bool distanceShown() const { return !sheet->distanceLabel()->isHidden(); }
    bool buttonShown() const { return !sheet->startNavigationButton()->isHidden(); }

    // Shows a location on the sheet and answers its route request with these lengths.
    void showRouteOf(const std::vector<double>& lengths) {
        // Needs a position to be set, or no request is made and the assertion fails. An ASSERT in
        // this helper returns only from the helper, so the calling test goes on.
        sheet->setVenueLocationModel(venueLocation(1, 48.2));
        ASSERT_FALSE(platform().routes.empty());
        platform().answerRoute(platform().routes.size() - 1, lengths);
        // Runs work waiting on the main loop, where the answer may have been queued.
        dispatch::RunLoop::main().runFor(0.0);
    }

    std::shared_ptr<ScriptedControllerClass> controllerClass =
        std::make_shared<ScriptedControllerClass>();
    std::shared_ptr<ScriptedStoreClass> store = std::make_shared<ScriptedStoreClass>();
    // Installed when the fixture is built, before SetUp, and removed after TearDown, so the view
    // never reaches the real platform.
    ScopedClassOverride controllerOverride{TarnwickSDKController::kClassName, controllerClass};
    ScopedClassOverride storeOverride{TWSDKModelStore::kClassName, store};
    BackendChoiceGuard backend;
    AppearanceGlobalsGuard look;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<SheetTestWendmoor> wendmoor;
    std::shared_ptr<SheetRecordingView> view;
    std::shared_ptr<QVLIndoorMapMarkerInfoBottomView> sheet;
    std::shared_ptr<RecordingSheetHost> host = std::make_shared<RecordingSheetHost>();
};

// The sheet starts hidden just below the window, 64 high and as wide as the window. Its outlets
// are direct subviews within its bounds, and distance and button start hidden.
TEST_P(InfoSheetTest, TheMarkerLayerInstallsTheSheetOfTheNibHiddenBelowTheMap) {
    EXPECT_TRUE(ui::NibRegistry::shared().hasNib(QVLIndoorMapMarkerInfoBottomView::kNibName));
    EXPECT_EQ(sheet->mapView(), view);
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_DOUBLE_EQ(sheet->frame().origin.y, 480.0);
    EXPECT_DOUBLE_EQ(sheet->frame().size.height, 64.0);
    EXPECT_DOUBLE_EQ(sheet->frame().size.width, 320.0);

    // The outlets are the nib's subviews; distance and button start hidden.
    for (const std::shared_ptr<ui::View>& outlet : std::vector<std::shared_ptr<ui::View>>{
             sheet->venueIconView(), sheet->venueNameLabel(), sheet->venueCategoriesLabel(),
             sheet->distanceLabel(), sheet->startNavigationButton()}) {
        ASSERT_TRUE(outlet);
        EXPECT_EQ(outlet->superview(), sheet);
        // Outlet frames are in the sheet's own coordinates, so they are checked against its bounds
        // placed at the origin.
        const cg::Rect inside{{0, 0}, sheet->bounds().size};
        EXPECT_TRUE(inside.contains(outlet->frame()));
    }
    EXPECT_FALSE(distanceShown());
    EXPECT_FALSE(buttonShown());
    const auto button = sheet->startNavigationButton();
    // A corner radius of half the 40-point width makes the button round.
    EXPECT_DOUBLE_EQ(button->layer()->cornerRadius(), 20.0);
    EXPECT_DOUBLE_EQ(button->layer()->borderWidth(), 1.0);
    ASSERT_TRUE(button->image(ui::ControlState::Normal));
    EXPECT_EQ(button->image(ui::ControlState::Normal)->renderingMode(),
              gfx::RenderingMode::AlwaysTemplate);
    // The start button is round, at the right edge.
    EXPECT_DOUBLE_EQ(button->frame().size.width, 40.0);
    EXPECT_DOUBLE_EQ(button->frame().maxX(), 320.0 - 12.0);
}

// The category line joins at most two names with a comma and adds ", ..." when there are more. No
// categories give an empty line, while the name always shows.
TEST_P(InfoSheetTest, NameAndCategoriesOfTheVenue) {
    struct Case {
        std::vector<std::string> categories;
        const char* line;
    };
    const Case cases[] = {
        {{"Shoes", "Bags", "Sport"}, "Shoes, Bags, ..."},
        {{"Shoes", "Bags"}, "Shoes, Bags"},
        {{"Shoes"}, "Shoes"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto venue = std::make_shared<SheetModel>();
        venue->name = "Corner Shop";
        for (const auto& name : c.categories) {
            venue->categories.push_back(category(name));
        }
        sheet->setVenueModel(venue);
        EXPECT_EQ(sheet->venueModel(), venue);
        EXPECT_EQ(sheet->venueNameLabel()->text(), "Corner Shop");
        EXPECT_EQ(sheet->venueCategoriesLabel()->text(), c.line);
    }
    // A name too wide for its line shrinks to fit.
    EXPECT_TRUE(sheet->venueNameLabel()->adjustsFontSizeToFitWidth());
}

// Icon types 0 and 1 ask for a category logo, here Food's since Plain has none. Types 2 and 3 ask
// for the venue logo, and 4 and 7 for the venue picture. Every request asks for at most 100
// pixels.
TEST_P(InfoSheetTest, TheIconTypeChoosesThePictureAskedFor) {
    auto venue = std::make_shared<SheetModel>();
    venue->logo = "logos/venue.png";
    venue->picture = "pictures/venue.jpg";
    venue->categories = {category("Plain"), category("Food", "logos/food.png")};
    struct Case {
        std::int64_t iconType;
        const char* path;
    };
    const Case cases[] = {
        {0, "logos/food.png"},  {1, "logos/food.png"},     {2, "logos/venue.png"},
        {3, "logos/venue.png"}, {4, "pictures/venue.jpg"}, {7, "pictures/venue.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iconType);
        platform().pictures.clear();
        sheet->setIconType(c.iconType);
        sheet->setVenueModel(venue);
        ASSERT_EQ(platform().pictures.size(), 1u);
        EXPECT_EQ(platform().pictures[0].path, c.path);
        EXPECT_EQ(platform().pictures[0].maximumDimension, 100);
    }
}

// A forced tint makes even a coloured picture a template. Tint alone makes only a one-colour
// picture a template, and without either the picture stays as drawn.
TEST_P(InfoSheetTest, IconsAreTintedInTheTextColourOnlyWhenAsked) {
    const auto monochrome = gfx::Image::filled(8, 8, {200, 30, 30, 255});
    std::vector<gfx::Rgba8> pixels(64, gfx::Rgba8{200, 30, 30, 255});
    // One pixel of another colour is enough for the picture to count as coloured.
    pixels[0] = {20, 200, 20, 255};
    const auto coloured = gfx::Image::create(8, 8, pixels);
    struct Case {
        const char* what;
        bool force;
        bool tint;
        gfx::ImagePtr image;
        bool template_;
    };
    const Case cases[] = {
        {"forced, coloured", true, false, coloured, true},
        {"tint, coloured", false, true, coloured, false},
        {"tint, monochrome", false, true, monochrome, true},
        {"no tint, monochrome", false, false, monochrome, false},
    };
    auto venue = std::make_shared<SheetModel>();
    venue->logo = "logos/venue.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform().pictures.clear();
        sheet->setForceTintImage(c.force);
        sheet->setTintImage(c.tint);
        sheet->setVenueModel(venue);
        // The icon stays empty until the platform calls back.
        EXPECT_FALSE(sheet->venueIconView()->image());
        ASSERT_EQ(platform().pictures.size(), 1u);
        platform().pictures[0].success(c.image);
        ASSERT_TRUE(sheet->venueIconView()->image());
        EXPECT_EQ(
            sheet->venueIconView()->image()->renderingMode() == gfx::RenderingMode::AlwaysTemplate,
            c.template_);
    }
}

TEST_P(InfoSheetTest, PicturesReachTheIconOnTheMainThreadAndOnlyForTheVenueShown) {
    auto first = std::make_shared<SheetModel>();
    first->logo = "logos/first.png";
    auto second = std::make_shared<SheetModel>();
    second->logo = "logos/second.png";
    const auto picture = gfx::Image::filled(4, 4, {0, 0, 0, 255});

    // Delivered on another thread: set only when the main queue runs.
    sheet->setVenueModel(first);
    ASSERT_EQ(platform().pictures.size(), 1u);
    // The thread is joined before the check, so the still-empty icon shows the answer was queued
    // for the main loop, not dropped.
    std::thread([&] { platform().pictures[0].success(picture); }).join();
    EXPECT_FALSE(sheet->venueIconView()->image());
    ASSERT_TRUE(dispatch::RunLoop::main().runUntil(
        [&] { return sheet->venueIconView()->image() != nullptr; }));

    // The first venue's picture arrives after the second venue took its place: dropped.
    platform().pictures.clear();
    sheet->setVenueModel(first);
    sheet->setVenueModel(second);
    ASSERT_EQ(platform().pictures.size(), 2u);
    // Called on the main thread, so any effect would show at once; there is none because second is
    // now the venue shown.
    platform().pictures[0].success(picture);
    EXPECT_FALSE(sheet->venueIconView()->image());
    platform().pictures[1].success(picture);
    EXPECT_TRUE(sheet->venueIconView()->image());
    // No picture leaves the icon empty.
    sheet->setVenueModel(first);
    // The newest request belongs to first, now shown again, and its null answer leaves the icon
    // empty.
    platform().pictures.back().success(nullptr);
    EXPECT_FALSE(sheet->venueIconView()->image());
}

// The step lengths are added: 12.4 plus 30.3 is 42.7 metres, shown as 43 m or 141 ft. 2500 metres
// show as 2 km, 1700 metres as 1 mi, and no steps as 0 m. Each row also shows the distance and the
// button.
TEST_P(InfoSheetTest, TheRouteLengthInTheHostsUnits) {
    struct Case {
        bool metric;
        std::vector<double> lengths;
        const char* text;
    };
    const Case cases[] = {
        {true, {12.4, 30.3}, "43 m"},     {false, {12.4, 30.3}, "141 ft"},  {true, {}, "0 m"},
        {true, {1500.0, 1000.0}, "2 km"}, {false, {1000.0, 700.0}, "1 mi"},
    };
    platform().position = positionOnLevel(0.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        wendmoor->setUseMetricDistanceUnits(c.metric);
        showRouteOf(c.lengths);
        EXPECT_EQ(distanceText(), c.text);
        EXPECT_TRUE(distanceShown());
        EXPECT_TRUE(buttonShown());
    }
    // The request went from the position's level to the venue location's level and centre.
    EXPECT_EQ(platform().routes.back().startLevel, 0);
    EXPECT_EQ(platform().routes.back().targetLevel, 1);
    EXPECT_DOUBLE_EQ(platform().routes.back().target.latitude, 48.2);
}

TEST_P(InfoSheetTest, AnAnswerForAVenueNoLongerShownIsDropped) {
    platform().position = positionOnLevel(0.0);
    // This is request 0; the two below become requests 1 and 2.
    showRouteOf({43.0});
    ASSERT_EQ(distanceText(), "43 m");

    // Two requests in flight; the first one's venue is gone when its answer comes.
    sheet->setVenueLocationModel(venueLocation(1, 48.3));
    sheet->setVenueLocationModel(venueLocation(2, 48.4));
    ASSERT_EQ(platform().routes.size(), 3u);
    // Request 1 is for the 48.3 location, already replaced by the 48.4 one, so its 500 m is
    // ignored.
    platform().answerRoute(1, {500.0});
    EXPECT_EQ(distanceText(), "43 m");
    platform().answerRoute(2, {12.0});
    EXPECT_EQ(distanceText(), "12 m");

    // The sheet was hidden (its models cleared) before the answer came.
    sheet->setVenueLocationModel(venueLocation(1, 48.3));
    sheet->setVenueLocationModel(nullptr);
    // Request 3 was made for the location set just before clearing, so its answer finds no model
    // to belong to.
    platform().answerRoute(3, {77.0});
    EXPECT_EQ(distanceText(), "12 m");
}

// An answer from another thread is queued to the main loop. Right after the join the label still
// holds its empty starting text.
TEST_P(InfoSheetTest, AnAnswerFromAnotherThreadIsShownOnTheMainThread) {
    platform().position = positionOnLevel(0.0);
    sheet->setVenueLocationModel(venueLocation(1, 48.2));
    ASSERT_EQ(platform().routes.size(), 1u);
    std::thread([&] { platform().answerRoute(0, {20.0}); }).join();
    EXPECT_EQ(distanceText(), "");
    ASSERT_TRUE(dispatch::RunLoop::main().runUntil([&] { return distanceText() == "20 m"; }));
}

// Each row first shows a good 43 m, then answers with a sum that is infinite, not a number,
// overflows to infinity, or is beyond any whole number. The text must then be emptied and the
// label hidden, not left at 43 m.
TEST_P(InfoSheetTest, LengthsThatAreNoNumberShowNoDistance) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kMax = std::numeric_limits<double>::max();
    struct Case {
        const char* what;
        std::vector<double> lengths;
    };
    const Case cases[] = {
        {"infinite", {10.0, kInfinity}},          {"not a number", {std::nan("")}},
        {"sum overflows", {kMax, kMax}},          {"too long for a whole number", {1e300}},
        {"infinite the other way", {-kInfinity}},
    };
    platform().position = positionOnLevel(0.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showRouteOf({43.0});
        ASSERT_EQ(distanceText(), "43 m");
        showRouteOf(c.lengths);
        EXPECT_EQ(distanceText(), "");
        EXPECT_FALSE(distanceShown());
    }
}

TEST_P(InfoSheetTest, ThePositionsAltitudeGivesTheStartLevel) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        double altitude;
        std::optional<std::int64_t> level;
    };
    const Case cases[] = {
        {1.9, 1},
        {-0.5, 0},
        {-1.5, -1},
        {std::nan(""), std::nullopt},
        {kInfinity, std::nullopt},
        {-kInfinity, std::nullopt},
        {1e19, std::nullopt},
        {-1e19, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.altitude);
        platform().routes.clear();
        platform().position = positionOnLevel(c.altitude);
        sheet->setVenueLocationModel(venueLocation(1, 48.2));
        if (c.level) {
            ASSERT_EQ(platform().routes.size(), 1u);
            EXPECT_EQ(platform().routes[0].startLevel, *c.level);
            EXPECT_TRUE(buttonShown());
        } else {
            // No level: no position to route from.
            EXPECT_TRUE(platform().routes.empty());
            EXPECT_FALSE(buttonShown());
        }
    }
}

// Any one of no navigation points, no position or no venue location means no route request and a
// hidden button. The distance from the earlier route keeps both its text and its visibility.
TEST_P(InfoSheetTest, WithoutNavigationPointsPositionOrLocationTheButtonHides) {
    platform().position = positionOnLevel(0.0);
    showRouteOf({43.0});
    ASSERT_TRUE(buttonShown());
    struct Case {
        const char* what;
        bool navigationPoints;
        bool position;
        bool location;
    };
    const Case cases[] = {
        {"no navigation points", false, true, true},
        {"no position", true, false, true},
        {"no venue location", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Shown by hand first, so a hidden button afterwards is the sheet's own doing.
        sheet->startNavigationButton()->setHidden(false);
        platform().routes.clear();
        store->hasNavigationPoints = c.navigationPoints;
        platform().position = c.position ? positionOnLevel(0.0) : nullptr;
        sheet->setVenueLocationModel(c.location ? venueLocation(1, 48.2) : nullptr);
        EXPECT_TRUE(platform().routes.empty());
        EXPECT_FALSE(buttonShown());
        // The distance keeps its text and visibility.
        EXPECT_EQ(distanceText(), "43 m");
        EXPECT_TRUE(distanceShown());
    }
}

// The controller class is overridden to null only inside this test's scope. The sheet then just
// stores the venue: the name label stays empty, nothing is requested and the button stays hidden.
TEST_P(InfoSheetTest, WithoutThePlatformTheVenueIsOnlyStored) {
    ScopedClassOverride noPlatform{TarnwickSDKController::kClassName, nullptr};
    auto venue = std::make_shared<SheetModel>();
    venue->name = "Corner Shop";
    venue->logo = "logos/venue.png";
    sheet->setVenueModel(venue);
    sheet->setVenueLocationModel(venueLocation(1, 48.2));
    EXPECT_EQ(sheet->venueModel(), venue);
    EXPECT_EQ(sheet->venueNameLabel()->text(), "");
    EXPECT_TRUE(platform().pictures.empty());
    EXPECT_TRUE(platform().routes.empty());
    EXPECT_FALSE(buttonShown());
}

// In both the map-only and the position display state, a posted position makes a new route
// request, and its answer updates the text.
TEST_P(InfoSheetTest, EveryPositionRefreshesTheDistanceWhateverTheDisplayState) {
    platform().position = positionOnLevel(0.0);
    sheet->setVenueLocationModel(venueLocation(1, 48.2));
    for (const auto state : {QVLWendmoorDisplayStateMapOnly, QVLWendmoorDisplayStatePosition}) {
        SCOPED_TRACE(state);
        wendmoor->setMapViewDisplayState(state);
        platform().routes.clear();
        positiontest::postPosition(positionOnLevel(0.0));
        ASSERT_EQ(platform().routes.size(), 1u);
        platform().answerRoute(0, {7.0});
        EXPECT_EQ(distanceText(), "7 m");
    }
}

// The host's block runs at once with the direction and the clock time of the toggle. The model
// frame jumps to its end while the presentation frame moves there over about half a second. On
// hiding, the sheet keeps showing and keeps its models until the slide ends.
TEST_P(InfoSheetTest, ShowAndHideSlideOnTheVirtualClockWithTheHostsBlock) {
    // Shared with the block, which the public view keeps beyond the test.
    const auto blockCalls =
        std::make_shared<std::vector<std::pair<bool, double>>>();  // shown, time
    wendmoor->setMarkerInfoBottomViewAnimationBlock([blockCalls](bool shown) {
        // Records the loop time of each call, so the test can tell the block runs when toggling,
        // not when the slide ends.
        blockCalls->emplace_back(shown, dispatch::RunLoop::main().now());
    });
    auto venue = std::make_shared<SheetModel>();
    venue->name = "Corner Shop";
    sheet->setVenueModel(venue);
    const double start = dispatch::RunLoop::main().now();
    wendmoor->toggleMarkerInfoBottomView(true);
    EXPECT_FALSE(sheet->isHidden());
    ASSERT_EQ(blockCalls->size(), 1u);
    EXPECT_TRUE((*blockCalls)[0].first);
    EXPECT_DOUBLE_EQ((*blockCalls)[0].second, start);
    // The model is at its end at once; what is shown moves there over 0.5 s.
    EXPECT_DOUBLE_EQ(sheet->frame().origin.y, 480.0 - 64.0);
    dispatch::RunLoop::main().runFor(0.25);
    const double halfway = sheet->presentationFrame().origin.y;
    EXPECT_GT(halfway, 480.0 - 64.0);
    EXPECT_LT(halfway, 480.0);
    dispatch::RunLoop::main().runFor(0.3);
    EXPECT_DOUBLE_EQ(sheet->presentationFrame().origin.y, 480.0 - 64.0);
    EXPECT_EQ(sheet->venueModel(), venue);

    wendmoor->toggleMarkerInfoBottomView(false);
    ASSERT_EQ(blockCalls->size(), 2u);
    EXPECT_FALSE((*blockCalls)[1].first);
    // Still visible while it slides out; hidden and emptied when the slide ends.
    dispatch::RunLoop::main().runFor(0.4);
    EXPECT_FALSE(sheet->isHidden());
    EXPECT_EQ(sheet->venueModel(), venue);
    dispatch::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_FALSE(sheet->venueModel());
    EXPECT_FALSE(sheet->venueLocationModel());
}

// A show 0.2 s into a slide-out must cancel the pending hide. The sheet stays shown in place with
// the new venue, and the block sees true, false, true.
TEST_P(InfoSheetTest, AShowWhileTheSheetSlidesOutKeepsItShown) {
    const auto blockCalls = std::make_shared<std::vector<bool>>();
    wendmoor->setMarkerInfoBottomViewAnimationBlock(
        [blockCalls](bool shown) { blockCalls->push_back(shown); });
    wendmoor->toggleMarkerInfoBottomView(true);
    dispatch::RunLoop::main().runFor(1.0);
    auto venue = std::make_shared<SheetModel>();
    wendmoor->toggleMarkerInfoBottomView(false);
    dispatch::RunLoop::main().runFor(0.2);
    // The host shows the next venue before the slide-out ended.
    sheet->setVenueModel(venue);
    wendmoor->toggleMarkerInfoBottomView(true);
    dispatch::RunLoop::main().runFor(1.0);
    EXPECT_EQ(*blockCalls, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(sheet->isHidden());
    EXPECT_EQ(sheet->venueModel(), venue);
    EXPECT_DOUBLE_EQ(sheet->frame().origin.y, 480.0 - 64.0);
}

// The button first sets the map view's target and then tells the host that navigation started,
// leaving the display state at navigation. The sheet then slides out and clears its venue
// location.
TEST_P(InfoSheetTest, TheStartButtonStartsNavigationThenTheSheetSlidesOut) {
    platform().position = positionOnLevel(0.0);
    const auto location = venueLocation(1, 48.2);
    sheet->setVenueModel(std::make_shared<SheetModel>());
    sheet->setVenueLocationModel(location);
    wendmoor->toggleMarkerInfoBottomView(true);
    dispatch::RunLoop::main().runFor(1.0);
    ASSERT_TRUE(buttonShown());

    sheet->startNavigationButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(wendmoor->mapViewDisplayState(), QVLWendmoorDisplayStateNavigation);
    EXPECT_EQ(view->navigationTarget, location);
    EXPECT_EQ(*view->log, (std::vector<std::string>{"setNavigationTargetVenueLocation",
                                                    "userHasStartedNavigationMode"}));
    dispatch::RunLoop::main().runFor(1.0);
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_FALSE(sheet->venueLocationModel());
}

TEST_P(InfoSheetTest, ATapOnTheSheetButNotOnTheVisibleButtonTellsTheHost) {
    platform().position = positionOnLevel(0.0);
    sheet->setVenueModel(std::make_shared<SheetModel>());
    sheet->setVenueLocationModel(venueLocation(1, 48.2));
    wendmoor->toggleMarkerInfoBottomView(true);
    dispatch::RunLoop::main().runFor(1.0);
    // Layout runs before the points are converted, so they match the frames the touches will hit.
    window->layoutIfNeeded();
    const auto button = sheet->startNavigationButton();
    const cg::Point onButton = button->convertPointToView(
        {button->bounds().size.width / 2.0, button->bounds().size.height / 2.0}, nullptr);
    const cg::Point onName = sheet->venueNameLabel()->convertPointToView({5.0, 5.0}, nullptr);
    // Touches go through the window, so hit testing decides whether the button or the sheet
    // receives them.
    ui::TouchInjector fingers(window);

    fingers.tap(onName);
    EXPECT_EQ(*view->log, std::vector<std::string>{"sheet tapped"});
    view->log->clear();
    // Of a double tap only the first touch counts (taps close together count up).
    dispatch::RunLoop::main().runFor(1.0);
    fingers.tap(onName, 2);
    EXPECT_EQ(std::count(view->log->begin(), view->log->end(), "sheet tapped"), 1);
    view->log->clear();
    // The visible button takes its tap (and starts navigation).
    ASSERT_TRUE(buttonShown());
    fingers.tap(onButton);
    EXPECT_EQ(std::count(view->log->begin(), view->log->end(), "sheet tapped"), 0);
    EXPECT_EQ(std::count(view->log->begin(), view->log->end(), "setNavigationTargetVenueLocation"),
              1);

    // With the button hidden a tap in the same place is a sheet tap.
    view->log->clear();
    // The button tap started navigation and the sheet slides out, so it is shown again before the
    // next tap.
    wendmoor->toggleMarkerInfoBottomView(true);
    dispatch::RunLoop::main().runFor(1.0);
    button->setHidden(true);
    fingers.tap(onButton);
    EXPECT_EQ(*view->log, std::vector<std::string>{"sheet tapped"});
}

// With "none", the background is white, at 0.9 alpha without shadows and opaque with them, and the
// text is black. A dark background with no text colour gives white text, and an unset background
// gives clear. In every row the button tint is the accent colour, and with shadows the layer has
// opacity 0.7 in black at 0.8 alpha.
TEST_P(InfoSheetTest, ColoursFollowTheGlobalLookAndTheHostsShadows) {
    struct Case {
        const char* what;
        std::optional<std::string> background;
        std::optional<std::string> text;
        bool shadows;
        cg::Color expectedBackground;
        cg::Color expectedText;
    };
    const Case cases[] = {
        {"no colour", "none", "none", false, cg::Color::white().withAlpha(0.9), cg::Color::black()},
        {"no colour, shadows", "none", "none", true, cg::Color::white(), cg::Color::black()},
        {"dark, contrast text", "000080", std::nullopt, false,
         cg::Color::rgba(0, 0, 128 / 255.0, 0.9), cg::Color::white()},
        {"unset: clear", std::nullopt, "FF0000", false, cg::Color::white().withAlpha(0.0),
         cg::Color::rgba(1, 0, 0)},
    };
    // The accent colour that tints the start button in every row.
    kQVLWendmoorAppearanceDetailViewsViewAccentColor = "00FF00";
    // Colours pass through single precision on their way from the hex string.
    const auto same = [](const std::optional<cg::Color>& a, const cg::Color& b) {
        return a && std::fabs(a->red - b.red) < 1e-6 && std::fabs(a->green - b.green) < 1e-6 &&
               std::fabs(a->blue - b.blue) < 1e-6 && std::fabs(a->alpha - b.alpha) < 1e-6;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kQVLWendmoorAppearanceDetailViewsBackgroundColor = c.background;
        kQVLWendmoorAppearanceDetailViewsViewTextColor = c.text;
        wendmoor->setShowShadowsForTopAndBottomViews(c.shadows);
        wendmoor->toggleMarkerInfoBottomView(true);
        EXPECT_TRUE(same(sheet->backgroundColor(), c.expectedBackground));
        EXPECT_TRUE(same(sheet->startNavigationButton()->backgroundColor(), c.expectedBackground));
        EXPECT_TRUE(same(sheet->venueNameLabel()->textColor(), c.expectedText));
        EXPECT_TRUE(same(sheet->distanceLabel()->textColor(), c.expectedText));
        EXPECT_TRUE(same(sheet->venueIconView()->tintColor(), c.expectedText));
        EXPECT_TRUE(same(sheet->startNavigationButton()->tintColor(), cg::Color::rgba(0, 1, 0)));
        if (c.shadows) {
            EXPECT_DOUBLE_EQ(sheet->layer()->shadowOpacity(), 0.7);
            EXPECT_TRUE(same(sheet->layer()->shadowColor(), cg::Color::black().withAlpha(0.8)));
        }
    }
    // The host's shadow colour wins over the contrast colour.
    wendmoor->setShowShadowsForTopAndBottomViews(true);
    wendmoor->setShadowColorForTopAndBottomViews("FF0000");
    wendmoor->toggleMarkerInfoBottomView(true);
    EXPECT_TRUE(same(sheet->layer()->shadowColor(), cg::Color::rgba(1, 0, 0, 0.8)));
}

// Each test above runs once per core view backend, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, InfoSheetTest, testing::ValuesIn(coretest::kCoreViewBackends),
                         coretest::backendName);

// The built-in sheet over the sample building: the platform's own pictures and routes.
class InfoSheetSampleBuildingTest : public positiontest::PositioningFixture {};

// Uses the sample building's real data. It picks the first venue that has a logo and whose first
// location is on level 1, then sets a calculated position. It expects the venue's name, a loaded
// logo, a distance in metres greater than 10 and a visible start button.
TEST_P(InfoSheetSampleBuildingTest, ShowsAVenueWithItsLogoAndWalkingDistance) {
    const auto sheet = std::dynamic_pointer_cast<QVLIndoorMapMarkerInfoBottomView>(
        wendmoor->markerInfoBottomView());
    ASSERT_TRUE(sheet);
    const auto modelClass = TWGenericModelSQLite::publishedClass();
    ASSERT_TRUE(modelClass);
    const auto venues = TWSDKModelStore::modelsForType(modelClass->modelTypeVenue(), nullptr,
                                                       kTWSDKModelStoreUseCurrentRootScopeId);
    TWGenericModelSQLitePtr venue;
    for (const auto& candidate : venues) {
        if (!candidate->venueRelativeLogoUrl().empty() && !candidate->venueLocations().empty() &&
            candidate->venueLocations()[0]->venueLocationLevelNumber() == 1) {
            venue = candidate;
            break;
        }
    }
    ASSERT_TRUE(venue);
    controller()->setLastCalculatedIndoorLocation(positiontest::positionAt(10.0, 10.0, 0.0));

    sheet->setVenueModel(venue);
    sheet->setVenueLocationModel(venue->venueLocations()[0]);
    wendmoor->toggleMarkerInfoBottomView(true);
    settle();
    EXPECT_EQ(sheet->venueNameLabel()->text(), venue->venueName());
    EXPECT_TRUE(sheet->venueIconView()->image());
    const std::string distance = sheet->distanceLabel()->text();
    EXPECT_FALSE(sheet->distanceLabel()->isHidden());
    EXPECT_TRUE(distance.ends_with(" m")) << distance;
    // A route to another level is longer than the two points lie apart.
    EXPECT_GT(std::stoi(distance), 10);
    EXPECT_FALSE(sheet->startNavigationButton()->isHidden());
}

// The sample-building suite runs once per core view backend as well.
INSTANTIATE_TEST_SUITE_P(Backends, InfoSheetSampleBuildingTest,
                         testing::ValuesIn(coretest::kCoreViewBackends), coretest::backendName);

}  // namespace
