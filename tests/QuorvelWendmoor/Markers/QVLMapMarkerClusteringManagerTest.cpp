#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusteringManager.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/support/ClusteringScene.h"
#include "QuorvelWendmoor/support/FakeMarkerLayer.h"

namespace {

// A manager on a fake marker layer over a real engine map at zoom 18.
class ClusteringManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        layer->mapWrapper = map;
        manager.setMapView(layer);
    }

    // Three markers on one screen point and one far away.
    void addMarkers() {
        for (int i = 0; i < 3; ++i) {
            stacked.push_back(clustering::markerAtScreenPoint(*map, {500, 400}, i));
        }
        lonely = clustering::markerAtScreenPoint(*map, {100, 100});
        for (const auto& marker : stacked) {
            manager.addMarker(marker);
        }
        manager.addMarker(lonely);
        manager.algorithm().sortClusterItemsByPriority();
    }

    QVLIndoorMapSDKCameraWrapperPtr cameraAt(
        double zoom, cl::LocationCoordinate2D target = clustering::kBuildingCentre) {
        return QVLIndoorMapSDKWrapperHelper::cameraWithTarget(target, zoom);
    }

    bool attached(const QVLIndoorMapsMarkerWrapperPtr& marker) const {
        const auto adapter = marker->mapImplementationMarker();
        return adapter && adapter->mapView() == map;
    }

    std::shared_ptr<QVLMapEngineMapWrapper> map = clustering::engineMap(18);
    std::shared_ptr<fake::MarkerLayer> layer = std::make_shared<fake::MarkerLayer>();
    QVLMapMarkerClusteringManager manager;
    std::vector<QVLIndoorMapDefaultMarkerWrapperPtr> stacked;
    QVLIndoorMapDefaultMarkerWrapperPtr lonely;
};

TEST_F(ClusteringManagerTest, AClusterShowsOnlyItsRootWithTheCountBadge) {
    addMarkers();
    manager.cluster();

    ASSERT_EQ(manager.currentVisibleClusteredMarkers().size(), 2u);
    // The highest priority is the root.
    EXPECT_TRUE(attached(stacked[2]));
    EXPECT_EQ(stacked[2]->clusterCount(), 3);
    EXPECT_FALSE(attached(stacked[0]));
    EXPECT_FALSE(attached(stacked[1]));
    EXPECT_TRUE(attached(lonely));
    EXPECT_EQ(lonely->clusterCount(), 1);

    // The root's icon is its own drawing with the count badge, not the plain icon.
    const auto rootIcon = stacked[2]->mapImplementationMarker()->icon();
    const auto plainIcon = lonely->mapImplementationMarker()->icon();
    ASSERT_TRUE(rootIcon && plainIcon);
    EXPECT_NE(rootIcon, plainIcon);

    // The adapter knows its model, sits at the marker's position and on the marker layer.
    const auto adapter = stacked[2]->mapImplementationMarker();
    EXPECT_EQ(QVLIndoorMapsMarkerUserData::markerFromUserData(adapter->userData()), stacked[2]);
    EXPECT_EQ(adapter->zIndex(), kQVLWendmoorZIndexMapMarkers);
}

TEST_F(ClusteringManagerTest, ANewRunTakesThePreviousRunsMarkersOff) {
    addMarkers();
    manager.cluster();
    const auto firstRoot = stacked[2]->mapImplementationMarker();

    // At a closer zoom with the stacked markers gone from the items, only the lonely
    // marker is shown: the earlier root leaves the map.
    manager.clearItems();
    manager.addMarker(lonely);
    manager.cluster();
    EXPECT_FALSE(firstRoot->mapView());
    EXPECT_TRUE(attached(lonely));
    EXPECT_EQ(manager.currentVisibleClusteredMarkers().size(), 1u);
}

// A root shown again stays on the map with its map marker and picture; a new count still
// reaches its badge, and a root that joins another cluster leaves the map.
TEST_F(ClusteringManagerTest, ARootShownAgainStaysAndGetsOnlyWhatChanged) {
    addMarkers();
    manager.cluster();
    const auto adapter = stacked[2]->mapImplementationMarker();
    const auto badgeOfThree = adapter->icon();
    manager.cluster();
    EXPECT_EQ(stacked[2]->mapImplementationMarker(), adapter);
    EXPECT_TRUE(attached(stacked[2]));
    EXPECT_EQ(adapter->icon(), badgeOfThree);
    EXPECT_EQ(manager.currentVisibleClusteredMarkers().size(), 2u);

    // A fourth marker on the stack: the same root, now counting four.
    const auto fourth = clustering::markerAtScreenPoint(*map, {500, 400}, -1);
    manager.addMarker(fourth);
    manager.algorithm().sortClusterItemsByPriority();
    manager.cluster();
    EXPECT_TRUE(attached(stacked[2]));
    EXPECT_EQ(stacked[2]->clusterCount(), 4);
    EXPECT_NE(adapter->icon(), badgeOfThree);
    EXPECT_FALSE(attached(fourth));

    // A marker of higher priority on the stack takes the root over.
    const auto top = clustering::markerAtScreenPoint(*map, {500, 400}, 10);
    manager.addMarker(top);
    manager.algorithm().sortClusterItemsByPriority();
    manager.cluster();
    EXPECT_TRUE(attached(top));
    EXPECT_EQ(top->clusterCount(), 5);
    EXPECT_FALSE(attached(stacked[2]));
    EXPECT_TRUE(attached(lonely));
    EXPECT_EQ(manager.currentVisibleClusteredMarkers().size(), 2u);
}

// A root shown again keeps the payload it carries when that is its marker already, and gets
// its marker back when something else was put there meanwhile.
TEST_F(ClusteringManagerTest, EveryShownRootCarriesItsMarkerAsPayload) {
    addMarkers();
    manager.cluster();
    const auto adapter = stacked[2]->mapImplementationMarker();
    const auto carries = [](const QVLIndoorMapSDKMarkerWrapperPtr& shown,
                            const QVLIndoorMapsMarkerWrapperPtr& marker) {
        return QVLIndoorMapsMarkerUserData::markerFromUserData(shown->userData()) == marker;
    };
    EXPECT_TRUE(carries(adapter, stacked[2]));
    EXPECT_TRUE(carries(lonely->mapImplementationMarker(), lonely));

    adapter->setUserData(std::string("a host's own payload"));
    lonely->mapImplementationMarker()->setUserData(
        QVLIndoorMapsMarkerUserData::userDataForMarker(stacked[0]));
    manager.cluster();
    EXPECT_TRUE(carries(adapter, stacked[2]));
    EXPECT_TRUE(carries(lonely->mapImplementationMarker(), lonely));
    // The test reads the payload in place and answers as for a copy.
    EXPECT_TRUE(adapter->userDataSatisfies([&](const std::any& userData) {
        return QVLIndoorMapsMarkerUserData::holdsMarker(userData, stacked[2]);
    }));
    EXPECT_FALSE(adapter->userDataSatisfies([&](const std::any& userData) {
        return QVLIndoorMapsMarkerUserData::holdsMarker(userData, lonely);
    }));
}

TEST_F(ClusteringManagerTest, CameraRestIsThrottledOnTheRunLoopClock) {
    addMarkers();
    auto& loop = dispatch::RunLoop::main();

    // The first rest always runs.
    EXPECT_FALSE(manager.lastClusteringTimestamp());
    manager.mapViewIdleAtCamera(cameraAt(18));
    ASSERT_TRUE(manager.lastClusteringTimestamp());
    const double firstRun = *manager.lastClusteringTimestamp();
    ASSERT_TRUE(manager.previousCamera());

    struct Case {
        const char* what;
        double waitSeconds;
        double zoom;
        cl::LocationCoordinate2D target;
        bool runs;
    };
    const cl::LocationCoordinate2D moved{clustering::kBuildingCentre.latitude + 0.001,
                                         clustering::kBuildingCentre.longitude};
    const Case cases[] = {
        {"another zoom 0.03 s later is dropped", 0.03, 19, clustering::kBuildingCentre, false},
        {"the same camera later is skipped", 0.1, 18, clustering::kBuildingCentre, false},
        {"a moved target alone is skipped", 0.1, 18, moved, false},
        {"another zoom later runs", 0.1, 19, moved, true},
    };
    double lastRun = firstRun;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loop.runFor(c.waitSeconds);
        // The run reads the map's camera; keep it on the event's camera.
        map->setCamera(cameraAt(c.zoom, c.target));
        manager.mapViewIdleAtCamera(cameraAt(c.zoom, c.target));
        if (c.runs) {
            EXPECT_GT(*manager.lastClusteringTimestamp(), lastRun);
            lastRun = *manager.lastClusteringTimestamp();
        } else {
            EXPECT_EQ(*manager.lastClusteringTimestamp(), lastRun);
        }
    }
    EXPECT_DOUBLE_EQ(manager.previousCamera()->zoom(), 19.0);
}

// A user setting the device clock moves the wall clock only; the throttle must neither
// hold runs back after the clock goes back nor let them through early after it jumps on.
TEST_F(ClusteringManagerTest, SettingTheWallClockNeitherBlocksNorHastensRuns) {
    addMarkers();
    auto& loop = dispatch::RunLoop::main();
    manager.mapViewIdleAtCamera(cameraAt(18));
    ASSERT_TRUE(manager.lastClusteringTimestamp());
    EXPECT_EQ(*manager.lastClusteringTimestamp(), loop.now());

    struct Case {
        const char* what;
        double wallClockShiftSeconds;
        double waitSeconds;
        double zoom;
        bool runs;
    };
    const Case cases[] = {
        {"set back an hour, 0.1 s later: runs", -3600, 0.1, 19, true},
        {"set back a day, 0.1 s later: runs", -86400, 0.1, 20, true},
        {"set on an hour, 0.03 s later: dropped", 3600, 0.03, 18, false},
        {"set on a day, 0.1 s later: runs", 86400, 0.1, 18, true},
    };
    double lastRun = *manager.lastClusteringTimestamp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loop.setVirtualWallClockNow(loop.wallClockNow() + c.wallClockShiftSeconds);
        loop.runFor(c.waitSeconds);
        map->setCamera(cameraAt(c.zoom));
        manager.mapViewIdleAtCamera(cameraAt(c.zoom));
        if (c.runs) {
            EXPECT_EQ(*manager.lastClusteringTimestamp(), loop.now());
            EXPECT_DOUBLE_EQ(manager.previousCamera()->zoom(), c.zoom);
            lastRun = *manager.lastClusteringTimestamp();
        } else {
            EXPECT_EQ(*manager.lastClusteringTimestamp(), lastRun);
        }
    }
}

TEST_F(ClusteringManagerTest, ADirectRunSetsTheCameraThatIdleEventsCompareWith) {
    addMarkers();
    manager.cluster();
    manager.mapViewIdleAtCamera(cameraAt(18));
    // Skipped as the same camera, so no idle-started run is recorded.
    EXPECT_FALSE(manager.lastClusteringTimestamp());
}

TEST_F(ClusteringManagerTest, TheMarkerLayerDepthIsReadAtEveryAttach) {
    const auto saved = kQVLWendmoorZIndexMapMarkers;
    const auto marker = clustering::markerAtScreenPoint(*map, {500, 400});
    manager.handleMarkerWrapper(marker);
    EXPECT_EQ(marker->mapImplementationMarker()->zIndex(), saved);
    kQVLWendmoorZIndexMapMarkers = 77;
    manager.handleMarkerWrapper(marker);
    EXPECT_EQ(marker->mapImplementationMarker()->zIndex(), 77);
    kQVLWendmoorZIndexMapMarkers = saved;
    EXPECT_FALSE(manager.handleMarkerWrapper(nullptr));
}

}  // namespace
