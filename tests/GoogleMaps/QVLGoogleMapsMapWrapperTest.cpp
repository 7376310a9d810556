/*
 * Exercises the map adapter against the map view set up by the shared fixture. It covers the
 * adapter's capabilities and how camera, map type, target bounds, background colour, scale and
 * view settings reach the view. The event tests show the map in a window, inject touches, then
 * read a shared log. In that log each callback appears as "host ..." for the host delegate or
 * "event ..." for the event delegate, so the order of the two deliveries can be checked. The
 * fixture's core view object collects the reported markers, overlays, coordinates and cameras, and
 * the tests set its answers beforehand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "Platform/ui/TouchInjector.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsGroundoverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolygonWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolylineWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPolygon.h"
#include "tests/GoogleMaps/support/GoogleMapsAdapterTest.h"

namespace googlemaps_test {
namespace {

using MapWrapperTest = GoogleMapsAdapterTest;
using testing::ElementsAre;

// Collects the SDK polygons among the view's elements. The background colour is the only polygon
// these tests put there, and pointer identity tells a replaced polygon from a reused one.
std::vector<std::shared_ptr<GMSPolygon>> polygonsOn(const googlemaps::MapView& view) {
    std::vector<std::shared_ptr<GMSPolygon>> polygons;
    for (const auto& element : view.elements()) {
        if (auto polygon = std::dynamic_pointer_cast<GMSPolygon>(element->sdkElement())) {
            polygons.push_back(polygon);
        }
    }
    return polygons;
}

TEST_F(MapWrapperTest, MakesItsMapViewWithItselfAsDelegateAndGesturesLeftToTheViewsAround) {
    ASSERT_TRUE(mapView);
    EXPECT_EQ(mapWrapper->mapView(), mapView);
    EXPECT_EQ(mapView->delegate(), mapWrapper);
    // False means the view does not claim gestures for itself.
    EXPECT_FALSE(mapView->settings().consumesGesturesInView());
    EXPECT_EQ(mapView->bounds().size, (cg::Size{0, 0}));
    // Zoom range and support for ground overlays, tile URLs and tile files are read from a fresh
    // adapter, with no camera or layers set.
    EXPECT_EQ(mapWrapper->mapSupportedZoomMin(), 1.0f);
    EXPECT_EQ(mapWrapper->mapSupportedZoomMax(), 21.0f);
    EXPECT_TRUE(mapWrapper->supportsGroundOverlays());
    EXPECT_TRUE(mapWrapper->supportsTileUrls());
    EXPECT_TRUE(mapWrapper->supportsTileFiles());
}

TEST_F(MapWrapperTest, CameraIsNullUntilTheMapViewHasOneAndProjectionQueriesAnswerZero) {
    // Before any camera is set, the camera reads null and both projection corners read as the zero
    // coordinate, not the invalid one.
    EXPECT_EQ(mapWrapper->camera(), nullptr);
    EXPECT_EQ(mapWrapper->cameraProjectionNearLeft(), (cl::LocationCoordinate2D{0, 0}));
    EXPECT_EQ(mapWrapper->cameraProjectionFarRight(), (cl::LocationCoordinate2D{0, 0}));

    // Target, zoom 18.5, bearing 30 and viewing angle 10 must come back unchanged through a later
    // read.
    mapWrapper->setCamera(QVLGoogleMapsCameraWrapper::cameraWithTarget(kTarget, 18.5, 30, 10));
    const auto camera = mapWrapper->camera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->target(), kTarget);
    EXPECT_EQ(camera->zoom(), 18.5);
    EXPECT_EQ(camera->bearing(), 30.0);
    EXPECT_EQ(camera->viewingAngle(), 10.0);
    // Every read is a new adapter of the camera of that moment.
    EXPECT_NE(mapWrapper->camera(), camera);
}

// Cameras built for the other engine are neither set nor animated to, and setting null does not
// create a camera either.
TEST_F(MapWrapperTest, CamerasOfTheOtherBackendAreIgnored) {
    mapWrapper->setCamera(QVLMapEngineCameraWrapper::cameraWithTarget(kTarget, 18));
    mapWrapper->animateToCamera(QVLMapEngineCameraWrapper::cameraWithTarget(kTarget, 18));
    mapWrapper->setCamera(nullptr);
    EXPECT_EQ(mapWrapper->camera(), nullptr);
}

// Each row sets a raw number, then checks both the SDK type on the view and the number read back.
// The values 0, 5, 7 and -1 all become kGMSTypeNone and read back as 0.
TEST_F(MapWrapperTest, MapTypesOneToFourPassAndEverythingElseMeansNoBaseMap) {
    struct Case {
        std::int64_t set;
        GMSMapViewType sdk;
        std::int64_t read;
    };
    for (const Case& c :
         {Case{0, kGMSTypeNone, 0}, Case{1, kGMSTypeNormal, 1}, Case{3, kGMSTypeTerrain, 3},
          Case{4, kGMSTypeHybrid, 4}, Case{5, kGMSTypeNone, 0}, Case{7, kGMSTypeNone, 0},
          Case{-1, kGMSTypeNone, 0}}) {
        mapWrapper->setMapViewType(c.set);
        EXPECT_EQ(mapView->mapType(), c.sdk) << c.set;
        EXPECT_EQ(mapWrapper->mapViewType(), c.read) << c.set;
    }
}

// Setting one corner alone does not build bounds on the view; the bounds appear only once both
// corners are valid.
TEST_F(MapWrapperTest, CameraTargetBoundsApplyOnlyOnceBothCornersAreValid) {
    const cl::LocationCoordinate2D southWest{48.13, 11.57};
    const cl::LocationCoordinate2D northEast{48.14, 11.58};
    mapWrapper->setCameraTargetSouthWestBounds(southWest);
    EXPECT_FALSE(mapView->cameraTargetBounds());
    // The south-west getter still reads the zero coordinate although that corner was set, because
    // no bounds exist yet.
    EXPECT_EQ(mapWrapper->cameraTargetSouthWestBounds(), (cl::LocationCoordinate2D{0, 0}));

    mapWrapper->setCameraTargetNorthEastBounds(northEast);
    ASSERT_TRUE(mapView->cameraTargetBounds());
    EXPECT_EQ(mapView->cameraTargetBounds()->southWest(), southWest);
    EXPECT_EQ(mapView->cameraTargetBounds()->northEast(), northEast);
    EXPECT_EQ(mapWrapper->cameraTargetSouthWestBounds(), southWest);
    EXPECT_EQ(mapWrapper->cameraTargetNorthEastBounds(), northEast);

    // An invalid corner clears the bounds again.
    mapWrapper->setCameraTargetSouthWestBounds(cl::kLocationCoordinate2DInvalid);
    EXPECT_FALSE(mapView->cameraTargetBounds());
}

// Each colour replaces the single polygon covering the world with a new one and detaches the old
// one. A null colour removes the polygon and the adapter's reference to it.
TEST_F(MapWrapperTest, BackgroundColourIsOneWorldPolygonReplacedOnEverySetAndGoneForNone) {
    mapWrapper->setBackgroundLayerColor("FF0000");
    auto first = polygonsOn(*mapView);
    ASSERT_EQ(first.size(), 1u);

    mapWrapper->setBackgroundLayerColor("00FF00");
    auto second = polygonsOn(*mapView);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0], first[0]);
    // The old polygon is taken off the map, not merely hidden, so the view holds one background at
    // a time.
    EXPECT_EQ(first[0]->map(), nullptr);
    EXPECT_EQ(mapWrapper->backgroundLayerColor(), "00FF00");
    // The string "00FF00" becomes the colour rgba(0, 1, 0), and the polygon sits at z-index 0.
    EXPECT_EQ(second[0]->fillColor(), cg::Color::rgba(0, 1, 0));
    EXPECT_EQ(second[0]->zIndex(), 0);
    const auto& corners = second[0]->path()->coordinates();
    // The ring has 13 corners. It starts and ends at latitude 85, longitude 180, reaches longitude
    // -180 by index 4 and latitude -85 by index 6, so the closed path spans the world between
    // latitudes -85 and 85.
    ASSERT_EQ(corners.size(), 13u);
    EXPECT_EQ(corners.front(), (cl::LocationCoordinate2D{85, 180}));
    EXPECT_EQ(corners[4], (cl::LocationCoordinate2D{85, -180}));
    EXPECT_EQ(corners[6], (cl::LocationCoordinate2D{-85, -180}));
    EXPECT_EQ(corners.back(), (cl::LocationCoordinate2D{85, 180}));

    mapWrapper->setBackgroundLayerColor(std::nullopt);
    EXPECT_TRUE(polygonsOn(*mapView).empty());
    EXPECT_EQ(mapWrapper->backgroundPolygon(), nullptr);
    EXPECT_EQ(mapWrapper->backgroundLayerColor(), std::nullopt);
}

TEST_F(MapWrapperTest, MetresPerPointIsTheReciprocalOfPointsPerMetre) {
    mapWrapper->setCamera(QVLGoogleMapsCameraWrapper::cameraWithTarget(kTarget, 19.3));
    for (const cl::LocationCoordinate2D at :
         {kTarget, cl::LocationCoordinate2D{0, 0}, cl::LocationCoordinate2D{-60.5, 170}}) {
        const double pointsPerMeter = mapWrapper->pointsPerMeterAt(at);
        EXPECT_GT(pointsPerMeter, 0);
        // Exact equality, not a tolerance, requires metersPerPointAt to give exactly 1.0 divided
        // by the points-per-metre value at the same coordinate, here at the target, the equator
        // and a southern point.
        EXPECT_EQ(mapWrapper->metersPerPointAt(at), 1.0 / pointsPerMeter);
    }
}

TEST_F(MapWrapperTest, ZoomLimitsPaddingAndIndoorContentReachTheMapView) {
    // This one call sets both the minimum zoom and the maximum zoom on the view.
    mapWrapper->setMinZoomLevel(15, 22);
    EXPECT_EQ(mapView->minZoom(), 15.0f);
    EXPECT_EQ(mapView->maxZoom(), 22.0f);
    mapWrapper->setMapPadding({10, 20, 30, 40});
    EXPECT_EQ(mapView->padding(), (cg::EdgeInsets{10, 20, 30, 40}));
    // Turning indoor content off switches off both buildings and indoor maps on the view.
    mapWrapper->setEnableAllIndoorMapContent(false);
    EXPECT_FALSE(mapView->buildingsEnabled());
    EXPECT_FALSE(mapView->indoorEnabled());
    // Only scroll and zoom are checked after disabling, and only rotate and tilt after enabling.
    mapWrapper->disableGestures();
    EXPECT_FALSE(mapView->settings().scrollGestures());
    EXPECT_FALSE(mapView->settings().zoomGestures());
    mapWrapper->enableGestures();
    EXPECT_TRUE(mapView->settings().rotateGestures());
    EXPECT_TRUE(mapView->settings().tiltGestures());
    const auto style = GMSMapStyle::styleWithJSONString("[]");
    mapWrapper->setMapStyle(style);
    // The style object reaches the view as the same object, not a copy.
    EXPECT_EQ(mapView->mapStyle(), style);
}

// --- events, driven by the stand-in's own touch handling

class MapWrapperEventTest : public GoogleMapsAdapterTest {
  protected:
    void SetUp() override {
        // The map must be in the window before the injector, which is built on that window, can
        // deliver touches.
        showMap();
        touch = std::make_unique<ui::TouchInjector>(window);
    }
    cg::Point pointOf(cl::LocationCoordinate2D c) {
        // Converts through the adapter's own projection, so a tap lands where the element is
        // drawn.
        return mapWrapper->projectionPointForCoordinate(c);
    }
    // Places a 20 by 20 blue marker anchored at its centre, so a tap at the coordinate's point
    // hits it.
    std::shared_ptr<QVLGoogleMapsMarkerWrapper> markerAt(cl::LocationCoordinate2D at) {
        auto marker = QVLGoogleMapsMarkerWrapper::create();
        marker->setPosition(at);
        marker->setIcon(gfx::Image::filled(20, 20, {0, 0, 255, 255}));
        marker->setGroundAnchor({0.5, 0.5});
        marker->setMapView(mapWrapper);
        return marker;
    }

    // A place 80 points right of the middle.
    cl::LocationCoordinate2D asidePoint() {
        return mapWrapper->projectionCoordinateForPoint({240, 240});
    }

    std::unique_ptr<ui::TouchInjector> touch;
};

// The event delegate answers the tap, so the log holds only its entry. The host delegate is never
// asked, even though it has an answer of false ready.
TEST_F(MapWrapperEventTest, MarkerTapAnsweredByTheEventDelegateNeverReachesTheHostDelegate) {
    auto marker = markerAt(kTarget);
    marker->setUserData(std::string("pin"));
    hostDelegate->markerTapAnswer = false;

    touch->tap(pointOf(kTarget));
    EXPECT_THAT(*log, ElementsAre("event tapMarker"));
    ASSERT_EQ(coreView->markers.size(), 1u);
    const auto& reported = coreView->markers[0];
    // The reported marker is a new adapter, not the one created above, yet it carries the same
    // user data and points back to the same map adapter.
    EXPECT_NE(reported, marker);
    EXPECT_EQ(std::any_cast<std::string>(reported->userData()), "pin");
    EXPECT_EQ(reported->mapView(), mapWrapper);
    // Handled: the map keeps its camera and selects nothing.
    EXPECT_EQ(mapView->selectedMarker(), nullptr);
}

// The marker sits off the centre, so that the map's own centring on it visibly moves the camera.
TEST_F(MapWrapperEventTest, MarkerTapFallsToTheHostDelegateOnlyWhenTheEventDelegateDoesNotAnswer) {
    const auto aside = asidePoint();
    auto marker = markerAt(aside);
    // With the event delegate declining, the host's true answer handles the tap, so the map
    // neither selects the marker nor moves.
    coreView->answersMarkerTaps = false;
    hostDelegate->markerTapAnswer = true;
    touch->tap(pointOf(aside));
    EXPECT_THAT(*log, ElementsAre("host tapMarker"));
    EXPECT_EQ(mapView->selectedMarker(), nullptr);

    // Neither answers: the map's own reaction selects the marker and centres on it.
    log->clear();
    // Resetting the optional leaves the host with no answer, so the tap counts as unhandled and
    // falls to the map.
    hostDelegate->markerTapAnswer.reset();
    touch->tap(pointOf(aside));
    EXPECT_THAT(*log, ElementsAre("host tapMarker"));
    EXPECT_EQ(mapView->selectedMarker(), marker->marker());
    // One second of the main loop lets the centring animation finish before the target is
    // compared.
    dispatch::RunLoop::main().runFor(1.0);
    EXPECT_NEAR(mapWrapper->camera()->target().latitude, aside.latitude, 1e-9);
    EXPECT_NEAR(mapWrapper->camera()->target().longitude, aside.longitude, 1e-9);
}

// The host delegate is told first and receives the SDK circle itself. The event delegate then gets
// a newly built circle adapter that copies the user data, z-index and tappability and points back
// to the map adapter.
TEST_F(MapWrapperEventTest, OverlayTapReachesTheHostDelegateFirstWithCopiedValuesOnANewObject) {
    auto circle = QVLGoogleMapsCircleWrapper::create();
    circle->setPosition(kTarget);
    circle->setRadius(20);
    circle->setTappable(true);
    circle->setZIndex(27);
    circle->setUserData(std::string("accuracy"));
    circle->setMapView(mapWrapper);

    touch->tap(pointOf(kTarget));
    EXPECT_THAT(*log, ElementsAre("host tapOverlay", "event tapOverlay"));
    ASSERT_EQ(hostDelegate->tappedOverlays.size(), 1u);
    EXPECT_EQ(hostDelegate->tappedOverlays[0], circle->circle());
    ASSERT_EQ(coreView->overlays.size(), 1u);
    auto reported = std::dynamic_pointer_cast<QVLGoogleMapsCircleWrapper>(coreView->overlays[0]);
    ASSERT_TRUE(reported);
    EXPECT_NE(reported->circle(), circle->circle());
    // The copy's SDK circle is not placed on any map.
    EXPECT_EQ(reported->circle()->map(), nullptr);
    EXPECT_EQ(std::any_cast<std::string>(reported->userData()), "accuracy");
    EXPECT_EQ(reported->zIndex(), 27);
    EXPECT_TRUE(reported->tappable());
    EXPECT_EQ(reported->mapView(), mapWrapper);
    // Its other values are those of a new circle.
    EXPECT_EQ(reported->position(), (cl::LocationCoordinate2D{0, 0}));
    EXPECT_EQ(reported->radius(), 1.0);
}

// A polygon made by the adapter is not tappable, so a tap inside its square of 1e-4 degrees around
// the target becomes a plain coordinate tap. The host delegate hears it first, then the event
// delegate.
TEST_F(MapWrapperEventTest, TapsOnNothingAndUntappableOverlaysReportTheCoordinate) {
    auto polygon = QVLGoogleMapsPolygonWrapper::create();
    std::vector<cl::LocationPtr> corners;
    for (auto [dlat, dlon] :
         {std::pair{-1e-4, -1e-4}, {-1e-4, 1e-4}, {1e-4, 1e-4}, {1e-4, -1e-4}}) {
        corners.push_back(
            std::make_shared<cl::Location>(kTarget.latitude + dlat, kTarget.longitude + dlon));
    }
    polygon->setLocations(corners);
    polygon->setMapView(mapWrapper);

    touch->tap(pointOf(kTarget));
    EXPECT_THAT(*log, ElementsAre("host tapAt", "event tapAt"));
    ASSERT_EQ(coreView->coordinates.size(), 1u);
    // The tolerance of 1e-6 degrees absorbs rounding through the projection to a screen point and
    // back.
    EXPECT_NEAR(coreView->coordinates[0].latitude, kTarget.latitude, 1e-6);
    EXPECT_NEAR(coreView->coordinates[0].longitude, kTarget.longitude, 1e-6);
}

// Calls the delegate method directly with each kind of SDK element. Ground overlays and polygons
// come back as new adapters of the matching kind with copied values, while a marker has no overlay
// adapter, so a null one is reported.
TEST_F(MapWrapperEventTest, OverlayTapsCarryAnAdapterOfTheTappedKindOrNone) {
    const auto ground = QVLGoogleMapsGroundoverlayWrapper::create();
    const auto polygon = QVLGoogleMapsPolygonWrapper::create();
    const auto marker = QVLGoogleMapsMarkerWrapper::create();
    for (const QVLIndoorMapSDKOverlayWrapperPtr& adapter :
         {QVLIndoorMapSDKOverlayWrapperPtr(ground), QVLIndoorMapSDKOverlayWrapperPtr(polygon)}) {
        adapter->setUserData(std::string("plan"));
        adapter->setZIndex(25);
        adapter->setTappable(true);
    }
    struct Case {
        const char* kind;
        std::shared_ptr<GMSMapElement> tapped;
        // Lambdas that capture nothing convert to this function pointer, letting each row carry
        // its own check.
        bool (*isOfKind)(const QVLIndoorMapSDKOverlayWrapperPtr&);
    };
    const Case cases[] = {
        {"ground overlay", ground->overlay(),
         [](const QVLIndoorMapSDKOverlayWrapperPtr& a) {
             return std::dynamic_pointer_cast<QVLGoogleMapsGroundoverlayWrapper>(a) != nullptr;
         }},
        {"polygon", polygon->overlay(),
         [](const QVLIndoorMapSDKOverlayWrapperPtr& a) {
             return std::dynamic_pointer_cast<QVLGoogleMapsPolygonWrapper>(a) != nullptr;
         }},
        // No overlay kind: the event goes out without an adapter.
        {"marker", marker->overlay(),
         [](const QVLIndoorMapSDKOverlayWrapperPtr& a) { return a == nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears what the previous row collected, so each row sees exactly one report.
        coreView->overlays.clear();
        log->clear();
        mapWrapper->mapViewDidTapOverlay(*mapView, c.tapped);
        EXPECT_THAT(*log, ElementsAre("host tapOverlay", "event tapOverlay"));
        ASSERT_EQ(coreView->overlays.size(), 1u);
        const auto& reported = coreView->overlays[0];
        EXPECT_TRUE(c.isOfKind(reported));
        if (reported) {
            // The SDK object is reached through the SDK overlay adapter base, since the generic
            // overlay pointer does not expose it.
            const auto* google = dynamic_cast<const QVLGoogleMapsOverlayWrapper*>(reported.get());
            ASSERT_TRUE(google);
            EXPECT_NE(google->overlay(), c.tapped);  // a new SDK object of its own
            EXPECT_EQ(std::any_cast<std::string>(reported->userData()), "plan");
            EXPECT_EQ(reported->zIndex(), 25);
            EXPECT_TRUE(reported->tappable());
            EXPECT_EQ(reported->mapView(), mapWrapper);
        }
    }
}

// These callbacks have no counterpart on the event delegate, so each is logged once, by the host
// delegate, in call order.
TEST_F(MapWrapperEventTest, CallbacksWithoutAnAdapterEventReachOnlyTheHostDelegate) {
    const auto marker = QVLGoogleMapsMarkerWrapper::create()->marker();
    mapWrapper->mapViewDidTapInfoWindowOfMarker(*mapView, marker);
    mapWrapper->mapViewDidLongPressInfoWindowOfMarker(*mapView, marker);
    mapWrapper->mapViewDidCloseInfoWindowOfMarker(*mapView, marker);
    mapWrapper->mapViewDidStartTileRendering(*mapView);
    mapWrapper->mapViewDidFinishTileRendering(*mapView);
    mapWrapper->mapViewSnapshotReady(*mapView);
    EXPECT_THAT(*log, ElementsAre("host tapInfoWindow", "host longPressInfoWindow",
                                  "host closeInfoWindow", "host startTileRendering",
                                  "host finishTileRendering", "host snapshotReady"));

    // Answers are the host delegate's own; without one, none and NO.
    EXPECT_EQ(mapWrapper->mapViewMarkerInfoWindow(*mapView, marker), nullptr);
    hostDelegate->infoViewAnswer = ui::View::create();
    EXPECT_EQ(mapWrapper->mapViewMarkerInfoWindow(*mapView, marker), hostDelegate->infoViewAnswer);
    EXPECT_EQ(mapWrapper->mapViewMarkerInfoContents(*mapView, marker),
              hostDelegate->infoViewAnswer);
    hostDelegate->myLocationAnswer = true;
    EXPECT_EQ(mapWrapper->didTapMyLocationButtonForMapView(*mapView), std::optional<bool>(true));
    // Resetting the host delegate leaves the adapter nobody to ask: info views become null and the
    // button answer becomes false rather than empty.
    coreView->hostDelegate.reset();
    EXPECT_EQ(mapWrapper->mapViewMarkerInfoContents(*mapView, marker), nullptr);
    EXPECT_EQ(mapWrapper->didTapMyLocationButtonForMapView(*mapView), std::optional<bool>(false));
}

// A downward drag is a gesture. Both delegates hear willMove with YES, then the first camera
// change, and the last two entries are the host's idle report followed by the event delegate's.
TEST_F(MapWrapperEventTest, PanMovesTheCameraAndReportsAGestureMoveThenRest) {
    touch->drag({160, 240}, {160, 340});
    // A short run of the loop lets the idle callbacks arrive after the touch ends.
    dispatch::RunLoop::main().runFor(0.1);
    ASSERT_GE(log->size(), 6u);
    EXPECT_EQ((*log)[0], "host willMove YES");
    EXPECT_EQ((*log)[1], "event willMove YES");
    EXPECT_EQ((*log)[2], "host didChange");
    EXPECT_EQ((*log)[3], "event didChange");
    // The number of didChange entries depends on the drag, so only the two ends of the log are
    // pinned.
    EXPECT_EQ(log->end()[-2], "host idle");
    EXPECT_EQ(log->end()[-1], "event idle");
    // Dragging down pulls the map down: the middle now shows what lay north of it.
    EXPECT_GT(mapWrapper->camera()->target().latitude, kTarget.latitude);
    EXPECT_NEAR(mapWrapper->camera()->target().longitude, kTarget.longitude, 1e-9);
}

// An animated move started from code reports willMove with NO. Each camera reported on a change is
// read at that moment, so the first is still below zoom 19 and the last has reached it.
TEST_F(MapWrapperEventTest, CameraMovesByCodeReportNoGestureAndCameraOfTheMoment) {
    mapWrapper->animateToCamera(QVLGoogleMapsCameraWrapper::cameraWithTarget(kTarget, 19));
    dispatch::RunLoop::main().runFor(1.0);
    ASSERT_GE(log->size(), 4u);
    EXPECT_EQ((*log)[0], "host willMove NO");
    EXPECT_EQ((*log)[1], "event willMove NO");
    EXPECT_EQ(log->end()[-1], "event idle");
    ASSERT_FALSE(coreView->cameras.empty());
    // Compared as float because the SDK holds zoom in single precision.
    EXPECT_FLOAT_EQ(static_cast<float>(coreView->cameras.back()->zoom()), 19.0f);
    EXPECT_LT(coreView->cameras.front()->zoom(), 19.0);
}

// A long press on empty map reports its coordinate. A slow drag that starts on a draggable marker
// then becomes a marker drag.
TEST_F(MapWrapperEventTest, LongPressDragsADraggableMarkerAndElsewhereReportsTheCoordinate) {
    const auto aside = asidePoint();
    auto marker = markerAt(aside);
    marker->setDraggable(true);
    marker->setUserData(42);

    // The marker sits aside, so a press at the centre hits nothing.
    touch->longPress(pointOf(kTarget));
    EXPECT_THAT(*log, ElementsAre("host longPressAt", "event longPressAt"));

    log->clear();
    const cg::Point from = pointOf(aside);
    // A slow move stays a press until the press is long, then drags.
    touch->drag(from, {from.x + 8, from.y}, 1.2, 12);
    // Drag updates may fall between begin and end in any number, so only the first two and last
    // two entries are checked.
    ASSERT_GE(log->size(), 4u);
    EXPECT_EQ((*log)[0], "host beginDrag");
    EXPECT_EQ((*log)[1], "event beginDrag");
    EXPECT_EQ(log->end()[-2], "host endDrag");
    EXPECT_EQ(log->end()[-1], "event endDrag");
    // The user data is an int, so the any_cast throws if the reported adapter lost it or changed
    // its type.
    EXPECT_EQ(std::any_cast<int>(coreView->markers.back()->userData()), 42);
    // Dragging to the right moves the marker east of where it started.
    EXPECT_GT(marker->position().longitude, aside.longitude);
}

}  // namespace
}  // namespace googlemaps_test
