/*
 * Checks the element adapters that wrap SDK map elements. A parameterised test runs every kind
 * through attaching to the fixture's map adapter, detaching, reattaching and refusing a map
 * adapter of the other engine. The other tests cover each kind's defaults and how its setters
 * reach the SDK object. Polylines ask the fixture's core view for dash spans, and it records each
 * request. Tile layers come from a base URL, a URL constructor or a host-supplied tile layer whose
 * provider is called on other threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "Outside/GoogleMapsStandIn/TileLayerBase.h"
#include "Platform/ns/URL.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsGroundoverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolygonWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolylineWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSSyncTileLayer.h"
#include "tests/GoogleMaps/support/GoogleMapsAdapterTest.h"

namespace googlemaps_test {
namespace {

using OverlayTest = GoogleMapsAdapterTest;

// Searches the view's elements by SDK element identity, so a distinct element with equal values
// does not count.
bool isOnMap(const googlemaps::MapView& view, const GMSMapElementPtr& element) {
    for (const auto& e : view.elements()) {
        if (e->sdkElement() == element) {
            return true;
        }
    }
    return false;
}

// Shorthand for the shared location pointers that setLocations takes.
cl::LocationPtr location(double latitude, double longitude) {
    return std::make_shared<cl::Location>(latitude, longitude);
}

// Every element adapter: made off the map, shown by setting the map adapter, taken off
// with null, shown again; an engine map adapter is refused.
struct ElementCase {
    std::string name;
    // Builds a fresh adapter per run. Tile layers have no SDK element until they are set up, so
    // those kinds use the helpers below.
    std::function<std::shared_ptr<QVLGoogleMapsOverlayWrapper>()> make;
};

class EveryElementAdapter : public GoogleMapsAdapterTest,
                            public testing::WithParamInterface<ElementCase> {};

TEST_P(EveryElementAdapter, GoesOnTheMapOffItAndOnAgain) {
    const auto adapter = GetParam().make();
    const auto element = adapter->overlay();
    ASSERT_TRUE(element);
    EXPECT_EQ(adapter->mapView(), nullptr);
    EXPECT_FALSE(isOnMap(*mapView, element));

    // Setting the map adapter puts the SDK element on the view that this map adapter owns.
    adapter->setMapView(mapWrapper);
    EXPECT_EQ(adapter->mapView(), mapWrapper);
    EXPECT_EQ(element->map(), mapView);
    EXPECT_TRUE(isOnMap(*mapView, element));

    adapter->setMapView(nullptr);
    EXPECT_EQ(element->map(), nullptr);
    EXPECT_FALSE(isOnMap(*mapView, element));

    adapter->setMapView(mapWrapper);
    EXPECT_TRUE(isOnMap(*mapView, element));
    // Reattaching does not add a second copy: the view holds exactly one element.
    EXPECT_EQ(mapView->elements().size(), 1u);

    // A map adapter of the other engine is ignored: the adapter keeps its old map and the element
    // stays shown.
    adapter->setMapView(QVLMapEngineMapWrapper::create());
    EXPECT_EQ(adapter->mapView(), mapWrapper);
    EXPECT_TRUE(isOnMap(*mapView, element));

    // The z-index keeps its low 32 bits.
    adapter->setZIndex(0x100000019LL);
    // 0x100000019 loses bit 32 and keeps 0x19, which is 25, on both the adapter and the SDK
    // element.
    EXPECT_EQ(adapter->zIndex(), 25);
    EXPECT_EQ(element->zIndex(), 25);
}

// A URL layer has no SDK element until a base URL is set, so the parameterised test needs one
// here.
std::shared_ptr<QVLGoogleMapsOverlayWrapper> urlLayerWithBaseUrl() {
    auto layer = QVLGoogleMapsTilesUrlLayerWrapper::create();
    layer->setAbsoluteBaseTileUrl("https://tiles.example/plan");
    return layer;
}

// A file layer's element is the host's tile layer. The provider returns an empty image pointer,
// since no tiles are drawn in that test.
std::shared_ptr<QVLGoogleMapsOverlayWrapper> fileLayerWithHostLayer() {
    auto layer = QVLGoogleMapsTilesFileLayerWrapper::create();
    layer->setTilesFileLayer(GMSSyncTileLayer::publishedClass()->syncTileLayerWithTileProvider(
        [](std::uint64_t, std::uint64_t, std::uint64_t) { return gfx::ImagePtr{}; }));
    return layer;
}

// The final lambda names each instance after its case, for example
// Kinds/EveryElementAdapter.GoesOnTheMapOffItAndOnAgain/marker.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryElementAdapter,
    testing::Values(ElementCase{"marker", [] { return QVLGoogleMapsMarkerWrapper::create(); }},
                    ElementCase{"polyline", [] { return QVLGoogleMapsPolylineWrapper::create(); }},
                    ElementCase{"polygon", [] { return QVLGoogleMapsPolygonWrapper::create(); }},
                    ElementCase{"circle", [] { return QVLGoogleMapsCircleWrapper::create(); }},
                    ElementCase{"groundOverlay",
                                [] { return QVLGoogleMapsGroundoverlayWrapper::create(); }},
                    ElementCase{"urlTiles", urlLayerWithBaseUrl},
                    ElementCase{"fileTiles", fileLayerWithHostLayer}),
    [](const auto& info) { return info.param.name; });

// Defaults come from the SDK objects. The marker anchors at bottom centre, the circle has radius 1
// and no animation support, and the ground overlay reports invalid corners with no bounds.
TEST_F(OverlayTest, NewElementsStartAsTheSdkMakesThemAndOnlyMarkersAreTappable) {
    const auto marker = QVLGoogleMapsMarkerWrapper::create();
    EXPECT_EQ(marker->position(), (cl::LocationCoordinate2D{0, 0}));
    EXPECT_TRUE(marker->tappable());
    EXPECT_EQ(marker->groundAnchor(), (cg::Point{0.5, 1.0}));

    const auto circle = QVLGoogleMapsCircleWrapper::create();
    EXPECT_EQ(circle->position(), (cl::LocationCoordinate2D{0, 0}));
    EXPECT_EQ(circle->radius(), 1.0);
    EXPECT_FALSE(circle->tappable());
    EXPECT_FALSE(circle->supportsAnimation());

    EXPECT_FALSE(QVLGoogleMapsPolylineWrapper::create()->tappable());
    EXPECT_TRUE(QVLGoogleMapsPolylineWrapper::create()->locations().empty());
    EXPECT_FALSE(QVLGoogleMapsPolygonWrapper::create()->tappable());

    const auto overlay = QVLGoogleMapsGroundoverlayWrapper::create();
    EXPECT_EQ(overlay->southWestCoordinate(), cl::kLocationCoordinate2DInvalid);
    EXPECT_EQ(overlay->northEastCoordinate(), cl::kLocationCoordinate2DInvalid);
    EXPECT_FALSE(overlay->groundOverlay()->bounds());
    EXPECT_EQ(overlay->icon(), nullptr);

    // Elements share the SDK's default z-index until a caller sets one.
    EXPECT_EQ(marker->zIndex(), 0);
    EXPECT_EQ(overlay->zIndex(), 0);
}

// A tile layer accepts both setters and ignores them, so reads give no user data and false.
TEST_F(OverlayTest, TileLayersHaveNoUserDataAndCannotBeTapped) {
    const auto layer = urlLayerWithBaseUrl();
    layer->setUserData(std::string("plan"));
    layer->setTappable(true);
    EXPECT_FALSE(layer->userData().has_value());
    EXPECT_FALSE(layer->tappable());
}

TEST_F(OverlayTest, CircleMovesAtOnceWhatEverTheDuration) {
    const auto circle = QVLGoogleMapsCircleWrapper::create();
    // The duration of 0.9 is ignored: position and radius both change before any loop runs.
    circle->animateTo(kTarget, 12.5, 0.9);
    EXPECT_EQ(circle->position(), kTarget);
    EXPECT_EQ(circle->radius(), 12.5);
    circle->setStrokeWidth(2);
    circle->setStrokeColor(cg::Color::white());
    // A null fill colour is stored and read back as null.
    circle->setFillColor(std::nullopt);
    EXPECT_EQ(circle->strokeWidth(), 2.0);
    EXPECT_EQ(circle->strokeColor(), cg::Color::white());
    EXPECT_EQ(circle->fillColor(), std::nullopt);
}

// The model value changes at once, while the presented value moves over the duration. At 0.45 s of
// 0.9 s the latitude has covered half of the 0.001 step, 0.0005 above the start.
TEST_F(OverlayTest, MarkerMovesAndTurnsOverTheGivenDurationOrAtOnce) {
    const auto marker = QVLGoogleMapsMarkerWrapper::create();
    const auto& sdkMarker = marker->marker();
    marker->setPosition(kTarget);
    const cl::LocationCoordinate2D to{kTarget.latitude + 0.001, kTarget.longitude};

    marker->animatePositionUpdateTo(to, 0.9);
    EXPECT_EQ(marker->position(), to);
    EXPECT_EQ(sdkMarker->presentedPosition(), kTarget);
    dispatch::RunLoop::main().runFor(0.45);
    EXPECT_NEAR(sdkMarker->presentedPosition().latitude, kTarget.latitude + 0.0005, 1e-9);
    dispatch::RunLoop::main().runFor(0.5);
    EXPECT_EQ(sdkMarker->presentedPosition(), to);

    // A zero duration moves the presented position at once.
    marker->animatePositionUpdateTo(kTarget, 0);
    EXPECT_EQ(sdkMarker->presentedPosition(), kTarget);

    marker->animateRotationTo(90, 0.25);
    EXPECT_EQ(marker->rotation(), 90.0);
    // At 0.125 s of a 0.25 s turn from 0 to 90, the presented rotation is halfway, at 45 degrees.
    dispatch::RunLoop::main().runFor(0.125);
    EXPECT_NEAR(sdkMarker->presentedRotation(), 45.0, 1e-9);
    marker->animateRotationTo(0, 0);
    EXPECT_EQ(sdkMarker->presentedRotation(), 0.0);
    // Plain setters outside a transaction move at once too.
    marker->setPosition(to);
    EXPECT_EQ(sdkMarker->presentedPosition(), to);
}

TEST_F(OverlayTest, MarkerPropertiesPassStraightToTheSdkMarker) {
    const auto marker = QVLGoogleMapsMarkerWrapper::create();
    const auto icon = gfx::Image::filled(4, 4, {1, 2, 3, 255});
    marker->setIcon(icon);
    marker->setGroundAnchor({0.25, 0.75});
    marker->setDraggable(true);
    marker->setFlat(true);
    marker->setRotation(33);
    marker->setOpacity(0.5f);
    // Each value is read back from the SDK marker itself, not from the adapter.
    const auto& sdk = *marker->marker();
    EXPECT_EQ(sdk.icon(), icon);
    EXPECT_EQ(sdk.groundAnchor(), (cg::Point{0.25, 0.75}));
    EXPECT_TRUE(sdk.draggable());
    EXPECT_TRUE(sdk.flat());
    EXPECT_EQ(sdk.rotation(), 33.0);
    EXPECT_EQ(sdk.opacity(), 0.5f);
    // iconForColor builds an image from a colour; only a non-zero width is checked.
    const auto red = marker->iconForColor(cg::Color::rgba(1, 0, 0));
    ASSERT_TRUE(red);
    EXPECT_GT(red->size().width, 0);
}

// Null entries are dropped, so four inputs give three locations. Each read builds new location
// objects in input order.
TEST_F(OverlayTest, LocationsGoBackAsNewLocationsWithTheSameCoordinatesInOrder) {
    const auto polyline = QVLGoogleMapsPolylineWrapper::create();
    const std::vector<cl::LocationPtr> given = {location(48.1, 11.5), nullptr, location(48.2, 11.6),
                                                location(48.3, 11.4)};
    polyline->setLocations(given);
    const auto read = polyline->locations();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_NE(read[0], given[0]);
    EXPECT_EQ(read[0]->coordinate(), given[0]->coordinate());
    EXPECT_EQ(read[1]->coordinate(), given[2]->coordinate());
    EXPECT_EQ(read[2]->coordinate(), given[3]->coordinate());

    const auto polygon = QVLGoogleMapsPolygonWrapper::create();
    polygon->setLocations(given);
    ASSERT_EQ(polygon->locations().size(), 3u);
    EXPECT_EQ(polygon->locations()[2]->coordinate(), given[3]->coordinate());
    // The polygon's fill colour is passed on to the SDK polygon.
    polygon->setFillColor(cg::Color::rgba(0, 1, 0));
    EXPECT_EQ(polygon->polygon()->fillColor(), cg::Color::rgba(0, 1, 0));
}

// One colour becomes the plain stroke colour and leaves no spans. Two or more make a single
// gradient span from the first colour to the second, while strokeGradient keeps all three given
// colours.
TEST_F(OverlayTest, GradientOfOneColourIsTheStrokeColourAndOfTwoASingleShadingSpan) {
    const auto polyline = QVLGoogleMapsPolylineWrapper::create();
    polyline->setStrokeColor(cg::Color::black());
    polyline->setStrokeGradient({cg::Color::rgba(0, 1, 0)});
    EXPECT_EQ(polyline->strokeColor(), cg::Color::rgba(0, 1, 0));
    EXPECT_TRUE(polyline->polyline()->spans().empty());

    const auto red = cg::Color::rgba(1, 0, 0);
    const auto blue = cg::Color::rgba(0, 0, 1);
    polyline->setStrokeGradient({red, blue, cg::Color::white()});
    const auto spans = polyline->polyline()->spans();
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_TRUE(spans[0]->style()->isGradient());
    EXPECT_EQ(spans[0]->style()->fromColor(), red);
    EXPECT_EQ(spans[0]->style()->toColor(), blue);
    EXPECT_EQ(polyline->strokeGradient().size(), 3u);

    // An empty gradient changes nothing else.
    polyline->setStrokeGradient({});
    EXPECT_EQ(polyline->polyline()->spans().size(), 1u);
}

// The core view builds the dash spans from the path, the styles and their lengths. Off the map no
// request is made; on the map, the answer becomes the polyline's spans.
TEST_F(OverlayTest, DashedLineAsksTheHostForSpansOfTwoMetreDashesOnTheFlatMap) {
    const auto polyline = QVLGoogleMapsPolylineWrapper::create();
    polyline->setLocations({location(48.1, 11.5), location(48.1001, 11.5)});
    polyline->setStrokeColor(cg::Color::rgba(1, 0, 0));
    const auto answer = std::vector<GMSStyleSpanPtr>{
        GMSStyleSpan::spanWithStyle(GMSStrokeStyle::solidColor(cg::Color::black()), 0.5)};
    coreView->spansAnswer = answer;

    // Off the map there is no host to ask: the line stays solid.
    polyline->setDashed(true);
    EXPECT_TRUE(polyline->dashed());
    EXPECT_TRUE(coreView->spanRequests.empty());
    EXPECT_TRUE(polyline->polyline()->spans().empty());

    polyline->setMapView(mapWrapper);
    polyline->setDashed(true);
    ASSERT_EQ(coreView->spanRequests.size(), 1u);
    const auto& request = coreView->spanRequests[0];
    EXPECT_EQ(request.path, polyline->polyline()->path());
    // The first style is the stroke colour for the dash, the second the clear colour for the gap.
    ASSERT_EQ(request.styles.size(), 2u);
    EXPECT_FALSE(request.styles[0]->isGradient());
    EXPECT_EQ(request.styles[0]->fromColor(), cg::Color::rgba(1, 0, 0));
    EXPECT_EQ(request.styles[1]->fromColor(), cg::Color::clear());
    // Dash and gap get the same length, and it is compared exactly.
    EXPECT_EQ(request.lengths, (std::vector<double>{4.990640467330674e-8, 4.990640467330674e-8}));
    EXPECT_EQ(request.kind, 2);
    EXPECT_EQ(polyline->polyline()->spans(), answer);

    // Dashes off without a gradient: solid again.
    polyline->setDashed(false);
    EXPECT_TRUE(polyline->polyline()->spans().empty());
    // Turning dashes off makes no new request: the count stays at one.
    EXPECT_EQ(coreView->spanRequests.size(), 1u);
}

// With no answer from the core view, the gradient span stays in place. The request still carries
// the gradient as the dash style.
TEST_F(OverlayTest, DashedLineWithoutAnAnswerKeepsItsShading) {
    const auto polyline = QVLGoogleMapsPolylineWrapper::create();
    polyline->setMapView(mapWrapper);
    polyline->setStrokeGradient({cg::Color::rgba(1, 0, 0), cg::Color::rgba(0, 0, 1)});
    coreView->spansAnswer.reset();
    polyline->setDashed(true);
    ASSERT_EQ(coreView->spanRequests.size(), 1u);
    EXPECT_TRUE(coreView->spanRequests[0].styles[0]->isGradient());
    const auto spans = polyline->polyline()->spans();
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_TRUE(spans[0]->style()->isGradient());
}

// Bounds are built only when both corners are valid. An invalid corner is stored as given but
// leaves the SDK bounds unchanged, unlike the map's camera target bounds, which an invalid corner
// clears.
TEST_F(OverlayTest, GroundOverlayGetsItsBoundsOnlyOnceBothCornersAreThere) {
    const auto overlay = QVLGoogleMapsGroundoverlayWrapper::create();
    const cl::LocationCoordinate2D southWest{48.13, 11.57};
    const cl::LocationCoordinate2D northEast{48.14, 11.58};
    overlay->setSouthWestCoordinate(southWest);
    EXPECT_FALSE(overlay->groundOverlay()->bounds());
    overlay->setNorthEastCoordinate(northEast);
    ASSERT_TRUE(overlay->groundOverlay()->bounds());
    EXPECT_EQ(overlay->groundOverlay()->bounds()->southWest(), southWest);
    EXPECT_EQ(overlay->groundOverlay()->bounds()->northEast(), northEast);

    // An invalid corner leaves the last bounds in place.
    overlay->setNorthEastCoordinate(cl::kLocationCoordinate2DInvalid);
    EXPECT_EQ(overlay->northEastCoordinate(), cl::kLocationCoordinate2DInvalid);
    EXPECT_EQ(overlay->groundOverlay()->bounds()->northEast(), northEast);

    overlay->setBearing(12);
    // The bearing is passed straight to the SDK ground overlay.
    EXPECT_EQ(overlay->groundOverlay()->bearing(), 12.0);
}

// The layer exists only once a base URL is set. The %zoom%, %x% and %y% placeholders are filled
// from the tile request, so x 2, y 5 and zoom 17 give .../17/2/5.png.
TEST_F(OverlayTest, UrlLayerIsBuiltFromTheBaseUrlUnlessAConstructorIsSet) {
    const auto layer = QVLGoogleMapsTilesUrlLayerWrapper::create();
    EXPECT_EQ(layer->tileUrlLayer(), nullptr);
    layer->setAbsoluteBaseTileUrl(std::nullopt);
    EXPECT_EQ(layer->tileUrlLayer(), nullptr);

    layer->setAbsoluteBaseTileUrl("https://tiles.example/%zoom%/%x%/%y%.png");
    const auto fromTemplate = layer->tileUrlLayer();
    ASSERT_TRUE(fromTemplate);
    EXPECT_EQ(fromTemplate->userAgent(), "SDK user agent");
    // The built layer has fade-in turned off.
    EXPECT_FALSE(fromTemplate->fadeIn());
    EXPECT_EQ(fromTemplate->urlForTileX(2, 5, 17)->absoluteString(),
              "https://tiles.example/17/2/5.png");
    EXPECT_FALSE(layer->currentTilesUrlConstructor());

    // A shown layer rebuilt by a constructor takes the old one's place on the map.
    layer->setMapView(mapWrapper);
    layer->setZIndex(25);
    // Setting a constructor rebuilds the layer. The old layer leaves the map, and the new one
    // takes its map and the z-index of 25 set beforehand.
    layer->setTilesUrlConstructor([](std::uint64_t x, std::uint64_t, std::uint64_t) {
        return std::make_shared<const ns::URL>(
            *ns::URL::withString("https://other.example/" + std::to_string(x) + ".png"));
    });
    const auto fromConstructor = layer->tileUrlLayer();
    ASSERT_NE(fromConstructor, fromTemplate);
    EXPECT_EQ(fromTemplate->map(), nullptr);
    EXPECT_EQ(fromConstructor->map(), mapView);
    EXPECT_EQ(fromConstructor->zIndex(), 25);
    EXPECT_EQ(layer->overlay(), fromConstructor);
    EXPECT_EQ(fromConstructor->urlForTileX(7, 0, 0)->absoluteString(),
              "https://other.example/7.png");

    // While a constructor is set, base URLs are ignored.
    layer->setAbsoluteBaseTileUrl("https://ignored.example");
    EXPECT_EQ(layer->tileUrlLayer(), fromConstructor);
}

// The adapter's SDK element is whichever host tile layer was set last. Swapping takes the old one
// off the map, and null leaves no element.
TEST_F(OverlayTest, FileLayerTakesTheHostsLayerAndClearsItsCache) {
    const auto adapter = QVLGoogleMapsTilesFileLayerWrapper::create();
    EXPECT_EQ(adapter->overlay(), nullptr);
    // Shared with the provider: the layer asks it on pool threads, and a call under way
    // may still finish after the test.
    const auto asked = std::make_shared<std::atomic<int>>(0);
    const auto provider = [asked](std::uint64_t, std::uint64_t, std::uint64_t) {
        ++*asked;
        // Each call counts itself and returns a solid 256 by 256 tile.
        return gfx::Image::filled(256, 256, {0, 128, 0, 255});
    };
    const auto first = GMSSyncTileLayer::publishedClass()->syncTileLayerWithTileProvider(provider);
    adapter->setTilesFileLayer(first);
    // Setting the layer turns its fade-in off.
    EXPECT_FALSE(first->fadeIn());
    EXPECT_EQ(adapter->overlay(), first);
    adapter->setMapView(mapWrapper);
    EXPECT_EQ(first->map(), mapView);

    const auto second = GMSSyncTileLayer::publishedClass()->syncTileLayerWithTileProvider(provider);
    adapter->setTilesFileLayer(second);
    EXPECT_EQ(first->map(), nullptr);
    EXPECT_EQ(adapter->overlay(), second);

    // The tiles the layer fetched are asked for again after a clear.
    adapter->setMapView(mapWrapper);
    // Showing the map and taking a snapshot makes the view render, which requests tiles from the
    // layer.
    showMap();
    mapView->snapshotImage(1);
    // Waits until the provider has been called at least once, then runs a little longer so the
    // answered tiles are recorded.
    ASSERT_TRUE(dispatch::RunLoop::main().runUntil([&] { return asked->load() > 0; }));
    dispatch::RunLoop::main().runFor(0.1);
    // knownTileCount lives on the concrete layer base, which is reached by downcasting.
    auto* layer = dynamic_cast<googlemaps::TileLayerBase<GMSSyncTileLayer>*>(second.get());
    ASSERT_TRUE(layer);
    EXPECT_GT(layer->knownTileCount(), 0u);
    adapter->clearTileCache();
    EXPECT_EQ(layer->knownTileCount(), 0u);

    // Passing null detaches the current layer and leaves the adapter without an SDK element.
    adapter->setTilesFileLayer(nullptr);
    EXPECT_EQ(second->map(), nullptr);
    EXPECT_EQ(adapter->overlay(), nullptr);
}

}  // namespace
}  // namespace googlemaps_test
