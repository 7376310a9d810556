/*
 * Tests the map adapter over the engine on the EngineAdapterTest fixture, which supplies a fake
 * engine, a factory whose log records engine calls in order, a core view acting as event delegate,
 * and the mapWrapper under test. Setting tests read that log to check which engine calls a setting
 * produces and in what order. Query tests compare answers before any camera is set with answers
 * after one is. Event tests call the engine-delegate callbacks on the wrapper and check what
 * reaches the core view, which is a new adapter around the engine object for each event.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "QuorvelWendmoor/Utils/QVLWendmoorGeometry.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineGroundoverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEnginePolygonWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEnginePolylineWrapper.h"
#include "QuorvelWendmoor/support/EngineAdapterTest.h"

namespace {

using QVLMapEngineMapWrapperTest = EngineAdapterTest;
using testing::ElementsAre;

// The wrapper holds the engine, while the engine's delegate link to the wrapper is weak: once the
// test drops its pointer the wrapper is destroyed and the engine's delegate reads empty, so the
// two do not keep each other alive.
TEST_F(QVLMapEngineMapWrapperTest, OwnsItsEngineAndIsItsDelegateWeakly) {
    ASSERT_TRUE(engine);
    EXPECT_EQ(mapWrapper->quorvelMapEngine(), engine);
    EXPECT_EQ(engine->delegate(), mapWrapper);
    const std::weak_ptr<QVLMapEngineMapWrapper> weakWrapper = mapWrapper;
    mapWrapper.reset();
    EXPECT_TRUE(weakWrapper.expired());
    EXPECT_FALSE(engine->delegate());
}

TEST_F(QVLMapEngineMapWrapperTest, GestureSwitchesGoToTheEngineInOrder) {
    mapWrapper->disableGestures();
    mapWrapper->enableGestures();
    // Each switch sets rotation, tilt, scroll and zoom, in that order, so a disable followed by an
    // enable leaves exactly eight log entries.
    EXPECT_THAT(factory->log->calls(),
                ElementsAre("setEnableRotationGesture NO", "setEnableTiltGesture NO",
                            "setEnableScrollGesture NO", "setEnableZoomGesture NO",
                            "setEnableRotationGesture YES", "setEnableTiltGesture YES",
                            "setEnableScrollGesture YES", "setEnableZoomGesture YES"));
}

// setMinZoomLevel takes the minimum and the maximum and sends the maximum to the engine first. The
// reported minimum is the 15 given, but the reported maximum is 23, not the 21 passed, so
// mapSupportedZoomMax does not echo this call.
TEST_F(QVLMapEngineMapWrapperTest, ZoomLimitsSetTheMaximumFirst) {
    mapWrapper->setMinZoomLevel(15.0f, 21.0f);
    EXPECT_THAT(factory->log->calls(), ElementsAre("setMaxZoom 21.000000", "setMinZoom 15.000000"));
    EXPECT_EQ(mapWrapper->mapSupportedZoomMin(), 15.0f);
    EXPECT_EQ(mapWrapper->mapSupportedZoomMax(), 23.0f);
}

// Before any camera is set, camera() still returns an adapter around no engine camera, so callers
// never need a null check; its reads are the invalid coordinate and zeros.
TEST_F(QVLMapEngineMapWrapperTest, CameraBeforeTheFirstIsAnEmptyAdapterNeverNull) {
    const auto camera = mapWrapper->camera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->target(), cl::kLocationCoordinate2DInvalid);
    EXPECT_EQ(camera->zoom(), 0.0);
    EXPECT_EQ(camera->bearing(), 0.0);
    EXPECT_EQ(camera->viewingAngle(), 0.0);
    // Nor are there corners or projections yet.
    EXPECT_EQ(mapWrapper->cameraProjectionFarLeft(), cl::kLocationCoordinate2DInvalid);
    EXPECT_EQ(mapWrapper->cameraProjectionNearRight(), cl::kLocationCoordinate2DInvalid);
    EXPECT_EQ(mapWrapper->projectionCoordinateForPoint({5, 5}), cl::kLocationCoordinate2DInvalid);
    // A coordinate with no projection maps to the origin point rather than to an invalid marker,
    // so callers cannot tell this case apart by the point alone.
    EXPECT_EQ(mapWrapper->projectionPointForCoordinate({1, 1}), (cg::Point{0, 0}));
    // Nor a scale: the scale bar keeps what it shows.
    EXPECT_TRUE(std::isnan(mapWrapper->pointsPerMeterAt({1, 1})));
    EXPECT_TRUE(std::isnan(mapWrapper->metersPerPointAt({1, 1})));
}

TEST_F(QVLMapEngineMapWrapperTest, SetCameraJumpsAndAnimateToCameraAnimates) {
    const auto camera = QVLMapEngineCameraWrapper::cameraWithTarget({48, 11}, 19, 90, 20);
    // setCamera sends the wrapped engine camera unanimated and animateToCamera sends it animated;
    // lastCameraSet is the very engine object the adapter holds.
    mapWrapper->setCamera(camera);
    mapWrapper->animateToCamera(camera);
    EXPECT_THAT(factory->log->calls(),
                ElementsAre("setCamera camera animated NO", "setCamera camera animated YES"));
    EXPECT_EQ(engine->lastCameraSet, camera->camera());

    const auto current = mapWrapper->camera();
    EXPECT_EQ(current->target(), (cl::LocationCoordinate2D{48, 11}));
    EXPECT_EQ(current->zoom(), 19.0);
    EXPECT_EQ(current->bearing(), 90.0);
    EXPECT_EQ(current->viewingAngle(), 20.0);
    // Every read builds a fresh adapter, so compare cameras by value or with
    // isSignificantlyDifferentFrom, never by pointer.
    EXPECT_NE(mapWrapper->camera(), current);  // a new adapter on every read
}

TEST_F(QVLMapEngineMapWrapperTest, ProjectionQueriesUseTheEngineProjection) {
    // With the fake projection around (0, 0), the corners sit at ±2 degrees: near is latitude -2
    // and far +2, left is longitude -2 and right +2. The point (30, -10) and the coordinate (1, 3)
    // map onto each other in both directions.
    mapWrapper->setCamera(QVLMapEngineCameraWrapper::cameraWithTarget({0, 0}, 18));
    EXPECT_EQ(mapWrapper->cameraProjectionNearRight(), (cl::LocationCoordinate2D{-2, 2}));
    EXPECT_EQ(mapWrapper->cameraProjectionNearLeft(), (cl::LocationCoordinate2D{-2, -2}));
    EXPECT_EQ(mapWrapper->cameraProjectionFarRight(), (cl::LocationCoordinate2D{2, 2}));
    EXPECT_EQ(mapWrapper->cameraProjectionFarLeft(), (cl::LocationCoordinate2D{2, -2}));
    EXPECT_EQ(mapWrapper->projectionPointForCoordinate({1, 3}), (cg::Point{30, -10}));
    EXPECT_EQ(mapWrapper->projectionCoordinateForPoint({30, -10}),
              (cl::LocationCoordinate2D{1, 3}));
    // The scale is what the projection shows: 100 points across the coordinate's row of
    // the view (10 degrees of longitude on the fake's projection).
    const double pointsPerMeter = mapWrapper->pointsPerMeterAt({0, 0});
    // Worked: 100 points span longitude -5 to 5 on the equator, so pointsPerMeter is 100 divided
    // by that distance. metersPerPointAt is checked with exact equality, so it must be computed as
    // exactly 1 / pointsPerMeter.
    EXPECT_DOUBLE_EQ(pointsPerMeter, 100.0 / QVLWendmoorGeometry::distanceBetween({0, -5}, {0, 5}));
    EXPECT_EQ(mapWrapper->metersPerPointAt({0, 0}), 1.0 / pointsPerMeter);
}

TEST_F(QVLMapEngineMapWrapperTest, BackgroundColourIsStoredAndGivenToTheEngine) {
    // The string is stored as given and converted for the engine: "FF0000" becomes rgba(1, 0, 0).
    mapWrapper->setBackgroundLayerColor("FF0000");
    EXPECT_EQ(mapWrapper->backgroundLayerColor(), "FF0000");
    EXPECT_EQ(engine->backgroundColor(), cg::Color::rgba(1, 0, 0));
    // None is stored as none; the engine gets the colour of no string, opaque black.
    mapWrapper->setBackgroundLayerColor(std::nullopt);
    EXPECT_EQ(mapWrapper->backgroundLayerColor(), std::nullopt);
    EXPECT_EQ(engine->backgroundColor(), cg::Color::black());
}

TEST_F(QVLMapEngineMapWrapperTest, FixedAnswersAndIgnoredSettings) {
    EXPECT_TRUE(mapWrapper->supportsGroundOverlays());
    // The map type is ignored and always reads 0; padding and indoor content send nothing to the
    // engine, which the empty log proves for all three settings.
    mapWrapper->setMapViewType(3);
    EXPECT_EQ(mapWrapper->mapViewType(), 0);
    mapWrapper->setMapPadding({10, 10, 10, 10});
    mapWrapper->setEnableAllIndoorMapContent(true);
    EXPECT_TRUE(factory->log->calls().empty());
}

// Both tile answers read the core view's useBetaMapTiling at each query, so flipping it afterwards
// changes the next answer without a new wrapper.
TEST_F(QVLMapEngineMapWrapperTest, TileCapabilitiesFollowTheHostSetting) {
    EXPECT_FALSE(mapWrapper->supportsTileUrls());
    EXPECT_FALSE(mapWrapper->supportsTileFiles());
    coreView->useBetaMapTiling = true;
    EXPECT_TRUE(mapWrapper->supportsTileUrls());
    EXPECT_TRUE(mapWrapper->supportsTileFiles());
    // Without an event delegate that can answer: no.
    mapWrapper->setEventDelegate(std::make_shared<QVLIndoorMapSDKEventDelegate>());
    EXPECT_FALSE(mapWrapper->supportsTileFiles());
}

TEST_F(QVLMapEngineMapWrapperTest, CameraTargetBoundsAreTheEngines) {
    mapWrapper->setCameraTargetSouthWestBounds({1, 2});
    mapWrapper->setCameraTargetNorthEastBounds({3, 4});
    // The bounds are passed to the engine, and the getters answer with what the engine holds.
    EXPECT_EQ(engine->cameraTargetBoundsSouthWest(), (cl::LocationCoordinate2D{1, 2}));
    EXPECT_EQ(mapWrapper->cameraTargetSouthWestBounds(), (cl::LocationCoordinate2D{1, 2}));
    EXPECT_EQ(mapWrapper->cameraTargetNorthEastBounds(), (cl::LocationCoordinate2D{3, 4}));
}

TEST_F(QVLMapEngineMapWrapperTest, EventDelegateIsHeldWeakly) {
    EXPECT_EQ(mapWrapper->eventDelegate(), coreView);
    // Once the core view is released the delegate reads empty, so the wrapper holds it only
    // weakly.
    coreView.reset();
    EXPECT_FALSE(mapWrapper->eventDelegate());
    // Events without a receiver are dropped; a marker tap is then not handled.
    mapWrapper->mapViewIdleAtCamera(nullptr);
    // With no delegate, events are dropped and a marker tap answers false.
    EXPECT_FALSE(mapWrapper->mapViewDidTapMarker(std::make_shared<fake::Marker>()));
}

// --- events

TEST_F(QVLMapEngineMapWrapperTest, CameraEventsCarryANewAdapterAroundTheEnginesCamera) {
    // The second argument is the engine rotation, which the adapters report as bearing 45.
    const auto engineCamera = QuorvelMapEngineCamera::create({1, 2}, 45, 10, 19.5f);
    mapWrapper->mapViewWillMoveFromGesture(true);
    mapWrapper->mapViewDidChangeCamera(engineCamera);
    mapWrapper->mapViewIdleAtCamera(engineCamera);
    EXPECT_THAT(coreView->events, ElementsAre("willMove YES", "didChangeCamera", "idleAtCamera"));
    // willMove carries no camera, so only didChange and idle deliver one; these are two distinct
    // adapters around the same engine camera.
    ASSERT_EQ(coreView->cameras.size(), 2u);
    EXPECT_NE(coreView->cameras[0], coreView->cameras[1]);
    for (const auto& camera : coreView->cameras) {
        const auto* engineAdapter = dynamic_cast<const QVLMapEngineCameraWrapper*>(camera.get());
        ASSERT_TRUE(engineAdapter);
        EXPECT_EQ(engineAdapter->camera(), engineCamera);
        EXPECT_EQ(camera->bearing(), 45.0);
    }
}

TEST_F(QVLMapEngineMapWrapperTest, TapsAndLongPressesAtCoordinates) {
    mapWrapper->mapViewDidTapAt({1, 1});
    mapWrapper->mapViewDidLongPressAt({2, 2});
    EXPECT_THAT(coreView->events, ElementsAre("tapAtCoordinate", "longPressAtCoordinate"));
}

// Each tap builds a new marker adapter whose userData is the engine marker's userInfo, and the
// delegate's boolean answer is returned unchanged: true, then false.
TEST_F(QVLMapEngineMapWrapperTest, MarkerTapWrapsTheTappedMarkerAndReturnsTheAnswer) {
    auto engineMarker = std::make_shared<fake::Marker>();
    engineMarker->setUserInfo(std::string("model"));

    coreView->markerTapHandled = true;
    EXPECT_TRUE(mapWrapper->mapViewDidTapMarker(engineMarker));
    coreView->markerTapHandled = false;
    EXPECT_FALSE(mapWrapper->mapViewDidTapMarker(engineMarker));

    ASSERT_EQ(coreView->markers.size(), 2u);
    EXPECT_NE(coreView->markers[0], coreView->markers[1]);
    const auto adapter = std::dynamic_pointer_cast<QVLMapEngineMarkerWrapper>(coreView->markers[0]);
    ASSERT_TRUE(adapter);
    EXPECT_EQ(adapter->marker(), engineMarker);
    // The adapter's map is this wrapper, set without attaching the engine marker again, as the
    // zero attachChanges count shows.
    EXPECT_EQ(adapter->mapView(), mapWrapper);
    EXPECT_EQ(std::any_cast<std::string>(adapter->userData()), "model");
    // Pointing back to the map did not touch the marker.
    EXPECT_EQ(engineMarker->attachChanges, 0);
}

// A delegate that does not answer marker taps leaves the tap unhandled, so the result is false.
TEST_F(QVLMapEngineMapWrapperTest, MarkerTapIsNotHandledByADelegateWithoutMarkerTaps) {
    auto idleOnly = std::make_shared<QVLIndoorMapSDKEventDelegate>();
    mapWrapper->setEventDelegate(idleOnly);
    EXPECT_FALSE(mapWrapper->mapViewDidTapMarker(std::make_shared<fake::Marker>()));
}

// Each drag callback builds its own adapter around the same engine marker, pointing back to this
// map.
TEST_F(QVLMapEngineMapWrapperTest, DragEventsWrapTheDraggedMarker) {
    auto engineMarker = std::make_shared<fake::Marker>();
    mapWrapper->mapViewDidBeginDraggingMarker(engineMarker);
    mapWrapper->mapViewDidDragMarker(engineMarker);
    mapWrapper->mapViewDidEndDraggingMarker(engineMarker);
    EXPECT_THAT(coreView->events, ElementsAre("beginDragging", "drag", "endDragging"));
    for (const auto& marker : coreView->markers) {
        const auto adapter = std::dynamic_pointer_cast<QVLMapEngineMarkerWrapper>(marker);
        ASSERT_TRUE(adapter);
        EXPECT_EQ(adapter->marker(), engineMarker);
        EXPECT_EQ(adapter->mapView(), mapWrapper);
    }
}

// An overlay tap carries a new adapter of the element's kind, on an engine element of its
// own that is on no map, with copies of user data, z-index and tappable.
template <class EngineElement, class ExpectedAdapter>
void expectOverlayTapAdapter(fake::CoreView& coreView, QVLMapEngineMapWrapper& mapWrapper) {
    // Each call makes a fresh engine element and clears the recorded overlays, so index 0 is the
    // adapter from this tap.
    auto element = std::make_shared<EngineElement>();
    element->setUserInfo(std::string("payload"));
    element->setZIndex(31);
    element->setTappable(true);
    coreView.overlays.clear();
    mapWrapper.mapViewDidTapAtOverlay(element);

    ASSERT_EQ(coreView.overlays.size(), 1u);
    const auto adapter = std::dynamic_pointer_cast<ExpectedAdapter>(coreView.overlays[0]);
    ASSERT_TRUE(adapter) << typeid(EngineElement).name();
    // The delegate gets a different engine element, on no map, holding copies of the tapped
    // element's fields rather than the tapped element itself.
    EXPECT_NE(adapter->overlay(), element);
    EXPECT_FALSE(adapter->overlay()->map());
    EXPECT_EQ(std::any_cast<std::string>(adapter->userData()), "payload");
    EXPECT_EQ(adapter->zIndex(), 31);
    EXPECT_TRUE(adapter->tappable());
    // mapWrapper is passed by reference, so shared_from_this is needed to compare it with the
    // adapter's shared pointer; that requires the wrapper to be owned by a shared_ptr, as the
    // fixture's is.
    EXPECT_EQ(adapter->mapView(), mapWrapper.shared_from_this());
}

TEST_F(QVLMapEngineMapWrapperTest, OverlayTapsCarryANewAdapterOfTheElementsKind) {
    expectOverlayTapAdapter<fake::LevelPlan, QVLMapEngineGroundoverlayWrapper>(*coreView,
                                                                               *mapWrapper);
    expectOverlayTapAdapter<fake::Circle, QVLMapEngineCircleWrapper>(*coreView, *mapWrapper);
    expectOverlayTapAdapter<fake::Polygon, QVLMapEnginePolygonWrapper>(*coreView, *mapWrapper);
    expectOverlayTapAdapter<fake::Polyline, QVLMapEnginePolylineWrapper>(*coreView, *mapWrapper);
}

// A tile layer, and null, match no adapter kind: the delegate still gets the tap event, with a
// null overlay.
TEST_F(QVLMapEngineMapWrapperTest, OverlayTapOnATileLayerIsReportedWithoutAdapter) {
    mapWrapper->mapViewDidTapAtOverlay(std::make_shared<fake::TileLayer>());
    mapWrapper->mapViewDidTapAtOverlay(nullptr);
    EXPECT_THAT(coreView->events, ElementsAre("tapOverlay", "tapOverlay"));
    EXPECT_THAT(coreView->overlays, ElementsAre(nullptr, nullptr));
}

}  // namespace
