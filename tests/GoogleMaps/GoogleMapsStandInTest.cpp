#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "Outside/GoogleMapsStandIn/MapProjection.h"
#include "Outside/GoogleMapsStandIn/MapView.h"
#include "Outside/GoogleMapsStandIn/StyleSpans.h"
#include "Outside/GoogleMapsStandIn/SyncTileLayer.h"
#include "Outside/GoogleMapsStandIn/TileCache.h"
#include "Outside/GoogleMapsStandIn/URLTileLayer.h"
#include "Outside/GoogleMapsStandIn/WebMercator.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSGroundOverlay.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMarker.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMutablePath.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPolygon.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPolyline.h"
#include "support/ThreadPoolHold.h"

namespace standin_test {
namespace {

using googlemaps::MapProjection;
using googlemaps::WebMercator;

const cl::LocationCoordinate2D kTarget{48.137154, 11.576124};

TEST(WebMercatorAgreement, WorldPointsAndScaleAreTheEnginesAtEveryZoom) {
    for (float zoom : {0.0f, 15.0f, 18.5f, 22.0f}) {
        for (const cl::LocationCoordinate2D c :
             {kTarget, cl::LocationCoordinate2D{-33.9, 151.2}, cl::LocationCoordinate2D{0, 0},
              cl::LocationCoordinate2D{70.0, -179.5}}) {
            const cg::Point p = WebMercator::pointForCoordinate(c, zoom);
            const double size = WebMercator::worldSize(zoom);
            EXPECT_NEAR(p.x, GeoUtils::convertLongToMapX(c.longitude, zoom), 1e-9 * size);
            EXPECT_NEAR(p.y, GeoUtils::convertLatToMapY(c.latitude, zoom), 1e-9 * size);
            const auto back = WebMercator::coordinateForPoint(p, zoom);
            EXPECT_NEAR(back.latitude, c.latitude, 1e-9);
            EXPECT_NEAR(back.longitude, c.longitude, 1e-9);
            EXPECT_NEAR(WebMercator::pointsPerMeter(c.latitude, zoom),
                        GeoUtils::mapPointsPerMeter(c.latitude, zoom),
                        1e-12 * GeoUtils::mapPointsPerMeter(c.latitude, zoom));
        }
    }
}

// At tilt 0 both backends put the target in the middle and show the map north up at
// bearing 0, turned alike at other bearings, without distortion. The engine's perspective
// camera takes its scale from its field of view, so its points per metre grow with the
// view's height: they are those of 256-point tiles at a height of about 591 points.
TEST(WebMercatorAgreement, ScreenPointsMatchTheEnginesCameraAtTiltZero) {
    for (const ScreenPoint size : {ScreenPoint{1024, 768}, ScreenPoint{320, 480}}) {
        const double engineScale = size.y / 591.2;
        for (double bearing : {0.0, 30.0, 250.0}) {
            auto engine = CameraProjection::create(Coordinate::from(kTarget), size);
            engine->setMapZoom(18.5f);
            engine->setMapRotation(-bearing * std::numbers::pi / 180.0);
            engine->setMapViewingAngle(0);
            const MapProjection standIn(GMSCameraPosition(kTarget, 18.5f, bearing, 0),
                                        {size.x, size.y}, {});
            const cg::Point middle{size.x / 2, size.y / 2};
            const cg::Point centre = standIn.pointForCoordinate(kTarget);
            EXPECT_NEAR(centre.x, middle.x, 1e-6);
            EXPECT_NEAR(centre.y, middle.y, 1e-6);
            for (const cl::LocationCoordinate2D c : {GeoUtils::getCoordinate(kTarget, 0.3, 60),
                                                     GeoUtils::getCoordinate(kTarget, 2.0, 90),
                                                     GeoUtils::getCoordinate(kTarget, 4.5, 40)}) {
                const cg::Point a = standIn.pointForCoordinate(c);
                const cg::Point b = engine->screenCoordinateFor(c);
                const double expectedX = middle.x + (a.x - middle.x) * engineScale;
                const double expectedY = middle.y + (a.y - middle.y) * engineScale;
                const double distance = std::hypot(a.x - middle.x, a.y - middle.y);
                EXPECT_NEAR(b.x, expectedX, 0.005 * distance) << "bearing " << bearing;
                EXPECT_NEAR(b.y, expectedY, 0.005 * distance) << "bearing " << bearing;
            }
        }
    }
}

TEST(StandInProjection, PaddingMovesTheMiddleAndTheVisibleRegionFollowsTheCorners) {
    const MapProjection projection(GMSCameraPosition(kTarget, 18, 0, 0), {320, 480},
                                   {100, 0, 0, 0});
    const cg::Point centre = projection.pointForCoordinate(kTarget);
    EXPECT_NEAR(centre.x, 160, 1e-9);
    EXPECT_NEAR(centre.y, 290, 1e-9);
    const auto region = projection.visibleRegion();
    EXPECT_GT(region.farLeft.latitude, region.nearLeft.latitude);
    EXPECT_GT(region.farRight.longitude, region.farLeft.longitude);
    const cg::Point nearRight = projection.pointForCoordinate(region.nearRight);
    EXPECT_NEAR(nearRight.x, 320, 1e-6);
    EXPECT_NEAR(nearRight.y, 480, 1e-6);
}

// Long runs tell tile memory from leaks by these tallies: a cache counts the pictures it
// keeps (not pending tiles, not "no tile" answers) until it forgets them, never more than
// its capacity, and an answer counts while it carries a picture to the main thread.
TEST(StandInTileCache, CountsTheTilePicturesItKeepsWithinItsBound) {
    using googlemaps::TileCache;
    const auto keptBefore = TileCache::keptPictures();
    const auto kept = [&] { return TileCache::keptPictures() - keptBefore; };
    const auto picture = gfx::Image::filled(256, 256, {10, 20, 30, 255});
    {
        // The tally counts the whole process's answers, which pool threads make for tiles
        // asked for by tests before this one: with the pool held, none comes or goes between
        // the two readings.
        qv_test::ThreadPoolHold hold;
        ASSERT_TRUE(hold.holding());
        const auto onTheirWay = TileCache::picturesOnTheirWay();
        const TileCache::Answer some(picture);
        const TileCache::Answer none(nullptr);
        EXPECT_EQ(TileCache::picturesOnTheirWay(), onTheirWay + 1);
        EXPECT_EQ(some.image(), picture);
        EXPECT_EQ(none.image(), nullptr);
    }
    {
        TileCache cache;
        EXPECT_GE(TileCache::keptPictureBound(), static_cast<std::int64_t>(TileCache::kCapacity));
        ASSERT_TRUE(cache.markRequested({18, 1, 1}));
        ASSERT_TRUE(cache.markRequested({18, 1, 2}));
        ASSERT_TRUE(cache.markRequested({18, 1, 3}));
        EXPECT_EQ(kept(), 0);
        EXPECT_TRUE(cache.deliver({18, 1, 1}, picture));
        EXPECT_TRUE(cache.deliver({18, 1, 2}, nullptr));
        EXPECT_FALSE(cache.deliver({18, 1, 1}, picture));  // answered before
        EXPECT_FALSE(cache.deliver({18, 9, 9}, picture));  // never asked for
        EXPECT_EQ(kept(), 1);
        EXPECT_EQ(cache.imageFor({18, 1, 1}), picture);
        // Full: the next tile asked for makes it start over, pictures included.
        for (std::uint64_t y = 4; cache.size() < TileCache::kCapacity; ++y) {
            cache.markRequested({18, 1, y});
        }
        EXPECT_EQ(kept(), 1);
        cache.markRequested({18, 2, 1});
        EXPECT_EQ(kept(), 0);
        EXPECT_EQ(cache.size(), 1u);
        EXPECT_FALSE(cache.deliver({18, 1, 3}, picture));  // forgotten meanwhile
        EXPECT_TRUE(cache.deliver({18, 2, 1}, picture));
        EXPECT_EQ(kept(), 1);
        cache.clear();
        EXPECT_EQ(kept(), 0);
        cache.markRequested({18, 2, 1});
        cache.deliver({18, 2, 1}, picture);
        EXPECT_EQ(kept(), 1);
    }
    EXPECT_EQ(kept(), 0);  // gone with its cache
}

TEST(StandInStyleSpans, DashesAlternateAlongThePathInFractionsOfSegments) {
    auto path = std::make_shared<GMSMutablePath>();
    path->addCoordinate(kTarget);
    // 10 m east, then 5 m north.
    path->addCoordinate(GeoUtils::getCoordinate(kTarget, std::numbers::pi / 2, 10));
    path->addCoordinate(GeoUtils::getCoordinate(path->coordinateAtIndex(1), 0, 5));
    const auto dash = GMSStrokeStyle::solidColor(cg::Color::black());
    const auto gap = GMSStrokeStyle::solidColor(cg::Color::clear());
    const auto spans =
        googlemaps::StyleSpans::spansForPath(*path, {dash, gap}, {4, 4}, kGMSLengthGeodesic);
    // 4 + 4 + 2 of the first segment, then 2 + 3 of the second.
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_NEAR(spans[0]->segments(), 0.4, 1e-6);
    EXPECT_NEAR(spans[1]->segments(), 0.4, 1e-6);
    EXPECT_NEAR(spans[2]->segments(), 0.2 + 0.4, 1e-6);
    EXPECT_NEAR(spans[3]->segments(), 0.6, 1e-6);
    EXPECT_EQ(spans[0]->style(), dash);
    EXPECT_EQ(spans[1]->style(), gap);
    EXPECT_EQ(spans[2]->style(), dash);

    // Lengths that are no positive numbers give no spans rather than an endless walk.
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        EXPECT_TRUE(
            googlemaps::StyleSpans::spansForPath(*path, {dash, gap}, {bad, 4}, kGMSLengthProjected)
                .empty());
    }
    // Tiny lengths stop at the span limit.
    EXPECT_EQ(
        googlemaps::StyleSpans::spansForPath(*path, {dash}, {1e-12}, kGMSLengthGeodesic).size(),
        googlemaps::StyleSpans::kMaxSpans);
}

// --- drawing

class StandInDrawing : public testing::Test {
  protected:
    void SetUp() override {
        view = googlemaps::MapView::create({0, 0, 200, 200});
        view->setMapType(kGMSTypeNone);
        view->setCamera(GMSCameraPosition::cameraWithTarget(kTarget, 19));
    }
    gfx::Rgba8 pixelAt(cg::Point p) {
        const auto image = view->snapshotImage(1);
        return image->pixels()[static_cast<std::size_t>(p.y) * image->pixelWidth() +
                               static_cast<std::size_t>(p.x)];
    }
    cl::LocationCoordinate2D at(cg::Point p) { return view->projection()->coordinateForPoint(p); }

    std::shared_ptr<googlemaps::MapView> view;
};

bool isColour(gfx::Rgba8 p, int r, int g, int b) {
    return std::abs(p.r - r) <= 8 && std::abs(p.g - g) <= 8 && std::abs(p.b - b) <= 8 && p.a == 255;
}

TEST_F(StandInDrawing, GroundOverlayCoversItsBoundsAndNothingElse) {
    auto overlay = GMSGroundOverlay::publishedClass()->groundOverlayWithBounds(
        GMSCoordinateBounds(at({50, 150}), at({150, 50})),
        gfx::Image::filled(8, 8, {255, 0, 0, 255}));
    overlay->setMap(view);
    EXPECT_TRUE(isColour(pixelAt({100, 100}), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt({55, 145}), 255, 0, 0));
    EXPECT_FALSE(isColour(pixelAt({45, 100}), 255, 0, 0));
    EXPECT_FALSE(isColour(pixelAt({100, 155}), 255, 0, 0));

    // Turned a quarter with the camera's bearing, a tall overlay lies wide.
    overlay->setBounds(GMSCoordinateBounds(at({90, 180}), at({110, 20})));
    view->setCamera(GMSCameraPosition::cameraWithTarget(kTarget, 19, 90));
    EXPECT_TRUE(isColour(pixelAt({30, 100}), 255, 0, 0));
    EXPECT_FALSE(isColour(pixelAt({100, 30}), 255, 0, 0));
}

TEST_F(StandInDrawing, PolylineIsStrokedInItsColourOrItsSpans) {
    auto path = std::make_shared<GMSMutablePath>();
    path->addCoordinate(at({20, 100}));
    path->addCoordinate(at({180, 100}));
    auto polyline = GMSPolyline::publishedClass()->polylineWithPath(path);
    polyline->setStrokeWidth(6);
    polyline->setStrokeColor(cg::Color::rgba(0, 0, 1));
    polyline->setMap(view);
    EXPECT_TRUE(isColour(pixelAt({100, 100}), 0, 0, 255));
    EXPECT_FALSE(isColour(pixelAt({100, 110}), 0, 0, 255));

    // A shade from red to blue along the line.
    polyline->setSpans({GMSStyleSpan::spanWithStyle(
        GMSStrokeStyle::gradientFromColor(cg::Color::rgba(1, 0, 0), cg::Color::rgba(0, 0, 1)))});
    const auto start = pixelAt({25, 100});
    const auto end = pixelAt({175, 100});
    EXPECT_GT(start.r, 200);
    EXPECT_LT(start.b, 55);
    EXPECT_GT(end.b, 200);
    EXPECT_LT(end.r, 55);

    // A clear half leaves a gap.
    polyline->setSpans(
        {GMSStyleSpan::spanWithStyle(GMSStrokeStyle::solidColor(cg::Color::clear()), 0.5),
         GMSStyleSpan::spanWithStyle(GMSStrokeStyle::solidColor(cg::Color::rgba(0, 1, 0)), 0.5)});
    EXPECT_FALSE(isColour(pixelAt({60, 100}), 0, 255, 0));
    EXPECT_TRUE(isColour(pixelAt({140, 100}), 0, 255, 0));
}

// Polygons far larger than the view (the map adapter's world-covering background) still
// fill it at every zoom: their corners lie millions of points away at building zooms, far
// beyond what the 2D renderer's fixed-point coordinates hold.
TEST_F(StandInDrawing, AWorldCoveringPolygonFillsTheViewAtEveryZoom) {
    auto path = std::make_shared<GMSMutablePath>();
    for (const auto& corner : std::vector<cl::LocationCoordinate2D>{
             {85, -180}, {85, 0}, {85, 180}, {-85, 180}, {-85, 0}, {-85, -180}}) {
        path->addCoordinate(corner);
    }
    auto world = GMSPolygon::publishedClass()->polygonWithPath(path);
    world->setFillColor(cg::Color::rgba(1, 0, 0));
    world->setMap(view);
    // A small square with a hole-free outline in the middle stays as it was.
    auto square = std::make_shared<GMSMutablePath>();
    for (const auto& p : std::vector<cg::Point>{{90, 90}, {110, 90}, {110, 110}, {90, 110}}) {
        square->addCoordinate(at(p));
    }
    auto small = GMSPolygon::publishedClass()->polygonWithPath(square);
    small->setFillColor(cg::Color::rgba(0, 0, 1));
    small->setZIndex(1);
    small->setMap(view);
    for (const float zoom : {2.0f, 12.0f, 16.0f, 19.0f, 21.0f}) {
        SCOPED_TRACE(zoom);
        view->setCamera(GMSCameraPosition::cameraWithTarget(kTarget, zoom));
        EXPECT_TRUE(isColour(pixelAt({5, 5}), 255, 0, 0));
        EXPECT_TRUE(isColour(pixelAt({195, 195}), 255, 0, 0));
    }
    view->setCamera(GMSCameraPosition::cameraWithTarget(kTarget, 19));
    EXPECT_TRUE(isColour(pixelAt({100, 100}), 0, 0, 255));
    EXPECT_TRUE(isColour(pixelAt({80, 100}), 255, 0, 0));
}

TEST_F(StandInDrawing, MarkerStandsWithItsAnchorOnItsPosition) {
    auto marker = GMSMarker::publishedClass()->markerWithPosition(at({100, 100}));
    marker->setIcon(gfx::Image::filled(20, 40, {0, 160, 0, 255}));
    marker->setMap(view);
    // Default anchor: bottom middle on the position.
    EXPECT_TRUE(isColour(pixelAt({100, 97}), 0, 160, 0));
    EXPECT_TRUE(isColour(pixelAt({100, 63}), 0, 160, 0));
    EXPECT_FALSE(isColour(pixelAt({100, 103}), 0, 160, 0));
    EXPECT_FALSE(isColour(pixelAt({113, 90}), 0, 160, 0));

    // Anchored at its top left corner, it hangs right and down from the position.
    marker->setGroundAnchor({0, 0});
    EXPECT_TRUE(isColour(pixelAt({103, 103}), 0, 160, 0));
    EXPECT_TRUE(isColour(pixelAt({117, 137}), 0, 160, 0));
    EXPECT_FALSE(isColour(pixelAt({97, 97}), 0, 160, 0));

    // Markers lie above shapes whatever their z-index.
    auto overlay = GMSGroundOverlay::publishedClass()->groundOverlayWithBounds(
        GMSCoordinateBounds(at({0, 200}), at({200, 0})),
        gfx::Image::filled(4, 4, {255, 0, 0, 255}));
    overlay->setZIndex(100);
    overlay->setMap(view);
    EXPECT_TRUE(isColour(pixelAt({110, 120}), 0, 160, 0));
    EXPECT_TRUE(isColour(pixelAt({50, 50}), 255, 0, 0));
}

TEST_F(StandInDrawing, CameraStaysWithinItsLimitsAndRefusesNoPlace) {
    view->setMinZoom(15, 20);
    view->setCamera(GMSCameraPosition::cameraWithTarget(kTarget, 22));
    EXPECT_EQ(view->camera()->zoom(), 20.0f);
    view->setMinZoom(19, 18);
    EXPECT_EQ(view->minZoom(), 15.0f);
    view->setCameraTargetBounds(GMSCoordinateBounds({48.0, 11.0}, {48.1, 11.1}));
    EXPECT_NEAR(view->camera()->target().latitude, 48.1, 1e-12);
    EXPECT_NEAR(view->camera()->target().longitude, 11.1, 1e-12);
    view->setCamera(GMSCameraPosition::cameraWithTarget({NAN, 11.0}, 18));
    view->setCamera(GMSCameraPosition::cameraWithTarget({48.05, 11.05}, NAN));
    EXPECT_NEAR(view->camera()->target().latitude, 48.1, 1e-12);
    dispatch::RunLoop::main().runFor(0.1);
}

// An element that counts how often the map draws it and asks it for content.
class CountingElement final : public googlemaps::MapElement {
  public:
    std::shared_ptr<GMSMapElement> sdkElement() override { return nullptr; }
    std::int32_t drawingOrder() const override { return 0; }
    void draw(gfx::GraphicsContext&, const MapProjection&, googlemaps::MapView&) override {
        ++drawings;
    }
    void requestContent(const MapProjection&) override { ++requests; }
    int drawings = 0;
    int requests = 0;
};

TEST_F(StandInDrawing, InAWindowItDrawsOnlyForPicturesAndAsksForContentOncePerTurn) {
    auto window = ui::Window::create({0, 0, 200, 200});
    window->addSubview(view);
    auto counter = std::make_shared<CountingElement>();
    view->addElement(counter);
    dispatch::RunLoop::main().runFor(0.1);
    EXPECT_GE(counter->requests, 1);
    const int drawn = counter->drawings;

    // Changes within one turn of the run loop ask once.
    const int settled = counter->requests;
    view->setPadding({1, 0, 0, 0});
    view->setMapType(kGMSTypeNormal);
    view->setCamera(GMSCameraPosition::cameraWithTarget(kTarget, 18));
    dispatch::RunLoop::main().runFor(0);
    EXPECT_EQ(counter->requests, settled + 1);

    // An animated camera move asks at its steps and draws nothing.
    view->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(kTarget, 20, 45));
    dispatch::RunLoop::main().runFor(1.0);
    EXPECT_GT(counter->requests, settled + 1);
    EXPECT_EQ(counter->drawings, drawn);

    // A picture draws the map as it stands.
    view->snapshotImage(1);
    EXPECT_EQ(counter->drawings, drawn + 1);

    // Out of the window, nothing is asked for.
    view->removeFromSuperview();
    const int asked = counter->requests;
    view->setCamera(GMSCameraPosition::cameraWithTarget(kTarget, 19));
    dispatch::RunLoop::main().runFor(0.1);
    EXPECT_EQ(counter->requests, asked);
}

// --- tile layers and their host's provider

// What a host's provider has seen. The provider shares it, so a call that comes late
// never writes into a finished test.
struct ProviderLog {
    std::atomic<int> calls{0};
};

GMSSyncTileLayer::TileProvider greenTiles(const std::shared_ptr<ProviderLog>& log) {
    return [log](std::uint64_t, std::uint64_t, std::uint64_t) {
        ++log->calls;
        return gfx::Image::filled(256, 256, {0, 128, 0, 255});
    };
}

class StandInTiles : public StandInDrawing {
  protected:
    static std::shared_ptr<googlemaps::MapView> makeMap() {
        auto map = googlemaps::MapView::create({0, 0, 200, 200});
        map->setMapType(kGMSTypeNone);
        map->setCamera(GMSCameraPosition::cameraWithTarget(kTarget, 19));
        return map;
    }
    // Lets the requests queued so far run and their answers arrive.
    static void settleTiles() {
        ASSERT_TRUE(qv_test::waitForThePoolToDrain());
        dispatch::RunLoop::main().runFor(0.1);
    }
    static bool showsTiles(googlemaps::MapView& map) {
        const auto image = map.snapshotImage(1);
        return isColour(image->pixels()[100 * image->pixelWidth() + 100], 0, 128, 0);
    }
};

// A host frees what its provider reads once it has taken the layer off its map: requests
// that have not started by then ask nothing, and the tiles come once the layer is back.
TEST_F(StandInTiles, ALayerOffItsMapOrReleasedNeverAsksItsProvider) {
    enum class Leaving { TakenOff, MovedToAnotherMap, TilesCleared, MapReleased, AllReleased };
    const struct {
        const char* what;
        Leaving leaving;
    } cases[] = {
        {"taken off its map", Leaving::TakenOff},
        {"moved to another map", Leaving::MovedToAnotherMap},
        {"its tiles cleared", Leaving::TilesCleared},
        {"its map released", Leaving::MapReleased},
        {"released with its map", Leaving::AllReleased},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto log = std::make_shared<ProviderLog>();
        auto map = makeMap();
        auto other = makeMap();
        auto layer = googlemaps::SyncTileLayer::create(greenTiles(log));
        layer->setMap(map);
        {
            qv_test::ThreadPoolHold hold;
            ASSERT_TRUE(hold.holding());
            map->snapshotImage(1);  // asks for the tiles in view; they wait for the pool
            ASSERT_GT(layer->knownTileCount(), 0u);
            switch (c.leaving) {
                case Leaving::TakenOff:
                    layer->setMap(nullptr);
                    break;
                case Leaving::MovedToAnotherMap:
                    layer->setMap(other);
                    break;
                case Leaving::TilesCleared:
                    layer->clearTileCache();
                    break;
                case Leaving::MapReleased:
                    map.reset();
                    break;
                case Leaving::AllReleased:
                    map.reset();
                    layer.reset();
                    break;
            }
        }
        settleTiles();
        EXPECT_EQ(log->calls, 0);
        if (!layer) {
            continue;
        }

        // Shown again, it asks for the tiles it was waiting for and draws them.
        auto shown =
            layer->map() ? std::dynamic_pointer_cast<googlemaps::MapView>(layer->map()) : other;
        layer->setMap(shown);
        shown->snapshotImage(1);
        settleTiles();
        EXPECT_GT(log->calls, 0);
        EXPECT_TRUE(showsTiles(*shown));
    }
}

// A provider may wait for the host's main thread: taking the layer off goes ahead while
// a call is under way, and what that call answers is not taken.
TEST_F(StandInTiles, TakingALayerOffWaitsForNoCallUnderWayAndDropsItsAnswer) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int entered = 0;
        int finished = 0;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    auto layer =
        googlemaps::SyncTileLayer::create([gate](std::uint64_t, std::uint64_t, std::uint64_t) {
            std::unique_lock lock(gate->mutex);
            ++gate->entered;
            gate->changed.notify_all();
            gate->changed.wait_for(lock, std::chrono::seconds(30), [&] { return gate->open; });
            ++gate->finished;
            return gfx::Image::filled(256, 256, {0, 128, 0, 255});
        });
    layer->setMap(view);
    view->snapshotImage(1);
    {
        std::unique_lock lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(30),
                                           [&] { return gate->entered > 0; }));
    }

    layer->setMap(nullptr);
    {
        std::lock_guard lock(gate->mutex);
        EXPECT_EQ(gate->finished, 0);  // taken off while its provider was still at work
        gate->open = true;
        gate->changed.notify_all();
    }
    settleTiles();
    EXPECT_EQ(layer->knownTileCount(), 0u);
    EXPECT_FALSE(showsTiles(*view));
}

// The URL constructor is the host's too: asked only while the layer is shown, and asked
// again for the tiles whose answers were still on their way when the layer left.
TEST_F(StandInTiles, AUrlLayerAsksItsConstructorOnlyWhileShown) {
    const auto calls = std::make_shared<std::atomic<int>>(0);
    auto layer = googlemaps::URLTileLayer::create(
        [calls](std::uint64_t, std::uint64_t, std::uint64_t) -> std::shared_ptr<const ns::URL> {
            ++*calls;
            return nullptr;  // no tile there
        });
    layer->requestContent(*view->mapProjection());
    EXPECT_EQ(*calls, 0);

    layer->setMap(view);
    view->snapshotImage(1);
    const int asked = *calls;
    ASSERT_GT(asked, 0);
    EXPECT_EQ(layer->knownTileCount(), static_cast<std::size_t>(asked));

    // Off the map before the answers arrived: none is taken, nothing more is asked.
    layer->setMap(nullptr);
    dispatch::RunLoop::main().runFor(0.1);
    EXPECT_EQ(layer->knownTileCount(), 0u);
    layer->requestContent(*view->mapProjection());
    EXPECT_EQ(*calls, asked);

    layer->setMap(view);
    view->snapshotImage(1);
    EXPECT_EQ(*calls, 2 * asked);
    dispatch::RunLoop::main().runFor(0.1);
    view->snapshotImage(1);
    EXPECT_EQ(*calls, 2 * asked);  // answered "no tile": not asked a third time
}

}  // namespace
}  // namespace standin_test
