/*
 * Tests the element adapters (ground overlay, polygon, circle, polyline, marker, tiles file layer)
 * around engine elements. Each create() builds its own engine element through the factory
 * installed by EngineAdapterTest, off any map. Tests cover starting z-index and tappability,
 * z-index narrowing, attaching through setMapView, mapping of properties onto the fake elements,
 * whose calls are logged, and the defaults when no engine factory exists. Properties set on an
 * adapter live on its engine element, which is how a later tap event can carry them.
 */
#include <gtest/gtest.h>

#include "QuorvelWendmoor/adapters/QVLMapEngineCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineGroundoverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEnginePolygonWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEnginePolylineWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/support/EngineAdapterTest.h"
#include "QuorvelWendmoor/support/FakeGoogleMapsBackend.h"

namespace {

using QVLMapEngineOverlayWrapperTest = EngineAdapterTest;
using testing::ElementsAre;

// Each kind starts with its own engine z-index, 25 to 29, with the tiles file layer sharing 25
// with the ground overlay; only the marker starts tappable.
TEST_F(QVLMapEngineOverlayWrapperTest, ElementsStartWithTheEnginesZIndexAndTappability) {
    struct Expected {
        std::shared_ptr<QVLMapEngineOverlayWrapper> adapter;
        std::int64_t zIndex;
        bool tappable;
    };
    const Expected cases[] = {
        {QVLMapEngineGroundoverlayWrapper::create(), 25, false},
        {QVLMapEnginePolygonWrapper::create(), 26, false},
        {QVLMapEngineCircleWrapper::create(), 27, false},
        {QVLMapEnginePolylineWrapper::create(), 28, false},
        {QVLMapEngineMarkerWrapper::create(), 29, true},
        {QVLMapEngineTilesFileLayerWrapper::create(), 25, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.adapter->overlay());
        const auto& adapter = *c.adapter;
        EXPECT_EQ(c.adapter->zIndex(), c.zIndex) << typeid(adapter).name();
        EXPECT_EQ(c.adapter->tappable(), c.tappable) << typeid(adapter).name();
        EXPECT_FALSE(c.adapter->overlay()->map());
        EXPECT_FALSE(c.adapter->mapView());
    }
}

// Both the adapter and the engine element keep the low 32 bits, sign-extended: 2^32 becomes 0,
// 2^32 + 7 becomes 7, and 2^31 becomes -2^31, while values within int32 pass through unchanged.
TEST_F(QVLMapEngineOverlayWrapperTest, ZIndexKeepsTheLowThirtyTwoBitsSignExtended) {
    const auto polygon = QVLMapEnginePolygonWrapper::create();
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {26, 26},
        {2147483647, 2147483647},
        {-5, -5},
        {std::int64_t{1} << 32, 0},
        {(std::int64_t{1} << 32) + 7, 7},
        {2147483648LL, -2147483648LL},
    };
    for (const auto& [given, kept] : cases) {
        polygon->setZIndex(given);
        EXPECT_EQ(polygon->zIndex(), kept) << given;
        EXPECT_EQ(polygon->overlay()->zIndex(), kept) << given;
    }
}

// setMapView with this wrapper attaches the engine element to that wrapper's engine, and null
// detaches it; user data is kept across both.
TEST_F(QVLMapEngineOverlayWrapperTest, SettingTheMapViewAttachesAndNullDetaches) {
    const auto circle = QVLMapEngineCircleWrapper::create();
    circle->setUserData(42);
    circle->setMapView(mapWrapper);
    EXPECT_EQ(circle->mapView(), mapWrapper);
    EXPECT_EQ(circle->overlay()->map(), engine);
    EXPECT_EQ(std::any_cast<int>(circle->userData()), 42);

    circle->setMapView(nullptr);
    EXPECT_FALSE(circle->mapView());
    EXPECT_FALSE(circle->overlay()->map());
}

// A map adapter of another backend is ignored: the marker stays on the map it had, and an element
// on no map stays off.
TEST_F(QVLMapEngineOverlayWrapperTest, AMapAdapterOfTheOtherBackendIsIgnored) {
    const auto marker = QVLMapEngineMarkerWrapper::create();
    marker->setMapView(mapWrapper);
    marker->setMapView(std::make_shared<fake::ForeignMapWrapper>());
    EXPECT_EQ(marker->mapView(), mapWrapper);
    EXPECT_EQ(marker->overlay()->map(), engine);

    const auto offMap = QVLMapEnginePolylineWrapper::create();
    offMap->setMapView(std::make_shared<fake::ForeignMapWrapper>());
    EXPECT_FALSE(offMap->mapView());
    EXPECT_FALSE(offMap->overlay()->map());
}

// A new engine marker has the invalid coordinate and no icon.
TEST_F(QVLMapEngineOverlayWrapperTest, MarkerMapsItsPropertiesOntoTheEngineMarker) {
    const auto marker = QVLMapEngineMarkerWrapper::create();
    const auto engineMarker = std::dynamic_pointer_cast<fake::Marker>(marker->marker());
    ASSERT_TRUE(engineMarker);
    EXPECT_EQ(engineMarker->coordinate(), cl::kLocationCoordinate2DInvalid);
    EXPECT_FALSE(engineMarker->markerIcon());

    // Off the map the presented position is the invalid coordinate, even with a position.
    marker->setPosition({48, 11});
    // setPosition is stored, but position reads the invalid coordinate until the marker is on a
    // map; attaching then shows (48, 11).
    EXPECT_EQ(marker->position(), cl::kLocationCoordinate2DInvalid);
    marker->setMapView(mapWrapper);
    EXPECT_EQ(marker->position(), (cl::LocationCoordinate2D{48, 11}));

    // The icon reaches the engine marker as the same image. The rotation of 33 is kept as a
    // double, and the float opacity 0.5 is given to the engine and read back.
    const auto icon = gfx::Image::filled(2, 2, {1, 2, 3, 255});
    marker->setIcon(icon);
    marker->setGroundAnchor({0.5, 0.5});
    marker->setFlat(true);
    marker->setDraggable(true);
    marker->setRotation(33);
    marker->setOpacity(0.5f);
    EXPECT_EQ(engineMarker->markerIcon(), icon);
    EXPECT_EQ(marker->groundAnchor(), (cg::Point{0.5, 0.5}));
    EXPECT_TRUE(engineMarker->isFlat());
    EXPECT_TRUE(marker->draggable());
    EXPECT_EQ(engineMarker->markerRotation(), 33.0);
    EXPECT_EQ(engineMarker->opacity(), 0.5);
    EXPECT_EQ(marker->opacity(), 0.5f);
}

// Position updates always animate, even with a duration of 0. Rotation animates only with a
// positive duration: 0.0 gives animated 0 and 0.25 gives animated 1.
TEST_F(QVLMapEngineOverlayWrapperTest, MarkerAnimations) {
    const auto marker = QVLMapEngineMarkerWrapper::create();
    const auto engineMarker = std::dynamic_pointer_cast<fake::Marker>(marker->marker());
    marker->animatePositionUpdateTo({1, 1}, 0.0);
    marker->animatePositionUpdateTo({1, 2}, 0.9);
    marker->animateRotationTo(90, 0.0);
    marker->animateRotationTo(180, 0.25);
    EXPECT_THAT(engineMarker->calls, ElementsAre("setCoordinate animated 1 duration 0.000000",
                                                 "setCoordinate animated 1 duration 0.900000",
                                                 "setRotation animated 0 duration 0.000000",
                                                 "setRotation animated 1 duration 0.250000"));
}

// iconForColor tints the bundled picture, so every fully opaque pixel is (255, 0, 0) and at least
// one exists; partly transparent pixels are not checked.
TEST_F(QVLMapEngineOverlayWrapperTest, MarkerDefaultIconIsTheBundlePictureInTheColour) {
    const auto marker = QVLMapEngineMarkerWrapper::create();
    const auto icon = marker->iconForColor(cg::Color::rgba(1, 0, 0));
    ASSERT_TRUE(icon);
    int visible = 0;
    for (const auto& pixel : icon->pixels()) {
        if (pixel.a == 255) {
            ++visible;
            EXPECT_EQ(pixel, (gfx::Rgba8{255, 0, 0, 255}));
        }
    }
    EXPECT_GT(visible, 0);
}

// Defaults are radius 1 and the invalid position, and the circle always supports animation.
TEST_F(QVLMapEngineOverlayWrapperTest, CircleMapsRadiusColourAndAlwaysAnimates) {
    const auto circle = QVLMapEngineCircleWrapper::create();
    const auto engineCircle = std::dynamic_pointer_cast<fake::Circle>(circle->circle());
    ASSERT_TRUE(engineCircle);
    EXPECT_EQ(circle->radius(), 1.0);
    EXPECT_EQ(circle->position(), cl::kLocationCoordinate2DInvalid);
    EXPECT_TRUE(circle->supportsAnimation());

    circle->setRadius(5);
    circle->setFillColor(cg::Color::rgba(0, 0, 1, 0.5));
    circle->setStrokeWidth(3);
    circle->setStrokeColor(cg::Color::black());
    // Fill colour and radius reach the engine circle, while stroke width and colour are accepted
    // but read back as 0 and clear.
    EXPECT_EQ(engineCircle->radius(), 5.0);
    EXPECT_EQ(engineCircle->color(), cg::Color::rgba(0, 0, 1, 0.5));
    // The engine draws no outline.
    EXPECT_EQ(circle->strokeWidth(), 0.0);
    EXPECT_EQ(circle->strokeColor(), cg::Color::clear());

    // A zero duration still animates; position and radius read back as (3, 4) and 8 only once the
    // circle is on a map.
    circle->animateTo({3, 4}, 8, 0.0);
    EXPECT_THAT(engineCircle->calls, ElementsAre("update animated 1 duration 0.000000"));
    circle->setMapView(mapWrapper);
    EXPECT_EQ(circle->position(), (cl::LocationCoordinate2D{3, 4}));
    EXPECT_EQ(circle->radius(), 8.0);
}

// Width and colour are kept, the gradient is dropped to empty, dashed stays false, and locations
// keep their order.
TEST_F(QVLMapEngineOverlayWrapperTest, PolylineIsSolidAndNeverDashed) {
    const auto polyline = QVLMapEnginePolylineWrapper::create();
    polyline->setStrokeWidth(6.5);
    polyline->setStrokeColor(cg::Color::rgba(1, 0, 0));
    polyline->setStrokeGradient({cg::Color::rgba(1, 0, 0), cg::Color::rgba(0, 0, 1)});
    polyline->setDashed(true);
    polyline->setLocations(
        {std::make_shared<cl::Location>(1, 2), std::make_shared<cl::Location>(3, 4)});
    EXPECT_EQ(polyline->strokeWidth(), 6.5);
    EXPECT_EQ(polyline->strokeColor(), cg::Color::rgba(1, 0, 0));
    EXPECT_TRUE(polyline->strokeGradient().empty());
    EXPECT_FALSE(polyline->dashed());
    ASSERT_EQ(polyline->locations().size(), 2u);
    EXPECT_EQ(polyline->locations()[1]->coordinate(), (cl::LocationCoordinate2D{3, 4}));
    // The engine line always has a colour: none is drawn clear.
    polyline->setStrokeColor(std::nullopt);
    EXPECT_EQ(polyline->strokeColor(), cg::Color::clear());
}

// The polygon keeps its fill and locations. The ground overlay's south-west corner starts invalid;
// its corners, picture and bearing go to the engine node as southWest, northEast, levelPlanImage
// and levelPlanRotation.
TEST_F(QVLMapEngineOverlayWrapperTest, PolygonAndGroundOverlayMapTheirProperties) {
    const auto polygon = QVLMapEnginePolygonWrapper::create();
    polygon->setFillColor(cg::Color::white());
    polygon->setLocations({std::make_shared<cl::Location>(1, 2)});
    EXPECT_EQ(polygon->fillColor(), cg::Color::white());
    EXPECT_EQ(polygon->locations().size(), 1u);

    const auto plan = QVLMapEngineGroundoverlayWrapper::create();
    EXPECT_EQ(plan->southWestCoordinate(), cl::kLocationCoordinate2DInvalid);
    const auto picture = gfx::Image::filled(4, 4, {0, 0, 0, 255});
    plan->setSouthWestCoordinate({1, 2});
    plan->setNorthEastCoordinate({3, 4});
    plan->setIcon(picture);
    plan->setBearing(12.5);
    const auto node = plan->groundOverlay();
    EXPECT_EQ(node->southWest(), (cl::LocationCoordinate2D{1, 2}));
    EXPECT_EQ(node->northEast(), (cl::LocationCoordinate2D{3, 4}));
    EXPECT_EQ(node->levelPlanImage(), picture);
    EXPECT_EQ(node->levelPlanRotation(), 12.5);
}

// The tap is given the engine element, and the delegate gets a new adapter rather than plan. The
// user data set on plan still arrives, so it travels with the engine element.
TEST_F(QVLMapEngineOverlayWrapperTest, UserDataSetOnAnElementIsWhatItsTapEventCarries) {
    const auto plan = QVLMapEngineGroundoverlayWrapper::create();
    plan->setUserData(std::string("level 3"));
    plan->setTappable(true);
    plan->setZIndex(25);
    plan->setMapView(mapWrapper);
    mapWrapper->mapViewDidTapAtOverlay(plan->overlay());
    ASSERT_EQ(coreView->overlays.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(coreView->overlays[0]->userData()), "level 3");
    EXPECT_NE(coreView->overlays[0], plan);
}

// With the factory's runtime name overridden to null for this test, create gives an adapter with
// no engine element; setters then have no effect and reads give 0, no value, false and the invalid
// coordinate.
TEST(QVLMapEngineOverlayWrapperWithoutElements, AdaptersWithoutEngineElementReadDefaults) {
    ScopedClassOverride noEngine(QuorvelMapEngineFactory::kRuntimeName, nullptr);
    const auto marker = QVLMapEngineMarkerWrapper::create();
    marker->setZIndex(3);
    marker->setUserData(1);
    marker->setTappable(true);
    marker->setPosition({1, 1});
    EXPECT_FALSE(marker->overlay());
    EXPECT_EQ(marker->zIndex(), 0);
    EXPECT_FALSE(marker->userData().has_value());
    EXPECT_FALSE(marker->tappable());
    EXPECT_EQ(marker->position(), cl::kLocationCoordinate2DInvalid);
}

}  // namespace
