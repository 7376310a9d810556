// One clustering run after the camera comes to rest: the priority sort and the clustering
// pass on a real engine map adapter (1024 x 768 view, no rendering), for 1,000, 10,000 and
// 100,000 markers spread over a 500 m x 500 m building, at zoom 18 and 20.
// Goals: 10,000 markers in at most 3 ms, 100,000 in at most 30 ms, for the whole run
// (BM_ClusterManagerRun: sort, pass and the manager's marker updates on the map).
// Before timing, each case checks that the pass gives the clusters of the plain steps in
// their root order; BM_ClusterRunPlainSteps times those plain steps for comparison.
// BM_ClusterRun is the sort and the pass alone. BM_ClusterManagerRunAsShown is the whole run
// with the markers' layer found through the map as in the map view, and
// BM_ClusterManagerZoomSteps the whole run while the zoom steps, so roots change each run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusterAlgorithm.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusteringManager.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"
#include "tests/QuorvelWendmoor/support/ClusteringScene.h"
#include "tests/QuorvelWendmoor/support/FakeMarkerLayer.h"
#include "tests/QuorvelWendmoor/support/ReferenceClusterPass.h"

namespace {

struct ClusterScene {
    ClusterScene(std::size_t count, double zoom)
        : zoom(static_cast<float>(zoom)),
          map(clustering::engineMap(zoom)),
          environment{map, 21.0f, 0.0f} {
        for (const auto& marker : clustering::buildingMarkers(count, 500, 2026)) {
            algorithm.addMarker(marker);
        }
        algorithm.sortClusterItemsByPriority();
    }

    bool passMatchesPlainSteps() const {
        return reference::inRootOrder(algorithm.clustersForZoom(zoom, environment)) ==
               reference::inRootOrder(reference::clustersForZoom(algorithm, zoom, environment));
    }

    float zoom;
    std::shared_ptr<QVLMapEngineMapWrapper> map;
    QVLMapMarkerClusterAlgorithm::Environment environment;
    QVLMapMarkerClusterAlgorithm algorithm;
};

void BM_ClusterRun(benchmark::State& state) {
    ClusterScene scene(static_cast<std::size_t>(state.range(0)),
                       static_cast<double>(state.range(1)));
    if (!scene.passMatchesPlainSteps()) {
        state.SkipWithError("the pass differs from the plain steps");
        return;
    }
    std::size_t clusters = 0;
    for (auto _ : state) {
        scene.algorithm.sortClusterItemsByPriority();
        auto result = scene.algorithm.clustersForZoom(scene.zoom, scene.environment);
        clusters = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["clusters"] = static_cast<double>(clusters);
}
BENCHMARK(BM_ClusterRun)
    ->ArgsProduct({{1000, 10000, 100000}, {18, 20}})
    ->ArgNames({"markers", "zoom"})
    ->Unit(benchmark::kMillisecond);

// A clustering manager over `count` markers on a real engine map adapter at `zoom`, bound
// to a stand-in marker layer, after one settling run (a root's first icon sets its size).
// `asShown` makes it as the map view has it: the layer is the map's event delegate (so
// every marker finds it), with a host data source that draws no cluster images.
struct ManagerScene {
    class HostDataSource final : public QVLIndoorMapsMapMarkerDataSource {
      public:
        QVLIndoorMapMarkerGroups mapMarkerWrappersForLevel(std::int64_t) override { return {}; }
    };

    ManagerScene(std::size_t count, double zoom, bool asShown)
        : layer(std::make_shared<fake::MarkerLayer>()),
          markers(clustering::buildingMarkers(count, 500, 2026)) {
        layer->mapWrapper = clustering::engineMap(zoom);
        layer->maxZoomLevel = 21.0f;
        if (asShown) {
            layer->mapWrapper->setEventDelegate(layer);
            layer->dataSource = dataSource;
        }
        manager.setMapView(layer);
        for (const auto& marker : markers) {
            manager.addMarker(marker);
        }
        manager.algorithm().sortClusterItemsByPriority();
        manager.cluster();
    }

    // Whether the manager's pass gives the plain steps' clusters and roots at `zoom`.
    bool passMatchesPlainSteps(double zoom) {
        const QVLMapMarkerClusterAlgorithm::Environment environment{layer->mapWrapper, 21.0f, 0.0f};
        const auto z = static_cast<float>(zoom);
        const auto plain = reference::clustersForZoom(manager.algorithm(), z, environment);
        return reference::inRootOrder(manager.algorithm().clustersForZoom(z)) ==
                   reference::inRootOrder(plain) &&
               reference::rootsAndCounts(manager.algorithm().clusterRootsForZoom(z)) ==
                   reference::rootsAndCounts(plain);
    }

    void setZoom(double zoom) {
        layer->mapWrapper->setCamera(
            QVLMapEngineCameraWrapper::cameraWithTarget(clustering::kBuildingCentre, zoom, 0, 0));
    }

    std::shared_ptr<HostDataSource> dataSource = std::make_shared<HostDataSource>();
    std::shared_ptr<fake::MarkerLayer> layer;
    std::vector<QVLIndoorMapDefaultMarkerWrapperPtr> markers;
    QVLMapMarkerClusteringManager manager;
};

// The whole run after camera rest as the marker layer starts it: the manager's markers
// handed over and sorted, then the manager's run (pass, previous roots off the map, each
// root's count and icon, attached to the map). The timed runs repeat the run after camera
// rest on settled markers, and that is the run checked against the plain steps.
void runManagerAtRest(benchmark::State& state, bool asShown) {
    const auto zoom = static_cast<double>(state.range(1));
    ManagerScene scene(static_cast<std::size_t>(state.range(0)), zoom, asShown);
    if (!scene.passMatchesPlainSteps(zoom)) {
        state.SkipWithError("the pass differs from the plain steps");
        return;
    }
    for (auto _ : state) {
        scene.manager.algorithm().sortClusterItemsByPriority();
        scene.manager.cluster();
    }
    state.counters["clusters"] =
        static_cast<double>(scene.manager.currentVisibleClusteredMarkers().size());
}

void BM_ClusterManagerRun(benchmark::State& state) {
    runManagerAtRest(state, false);
}
BENCHMARK(BM_ClusterManagerRun)
    ->ArgsProduct({{1000, 10000, 100000}, {18, 20}})
    ->ArgNames({"markers", "zoom"})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The same with the layer as the map's event delegate, as in the map view: every root with
// a count asks its layer whether the host draws cluster images.
void BM_ClusterManagerRunAsShown(benchmark::State& state) {
    runManagerAtRest(state, true);
}
BENCHMARK(BM_ClusterManagerRunAsShown)
    ->ArgsProduct({{10000, 100000}, {18, 20}})
    ->ArgNames({"markers", "zoom"})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// Runs whose roots change: the camera steps between zoom 19 and 20 (map as shown), so each
// run takes most of the last run's roots off the map, shows others and redraws counts.
void BM_ClusterManagerZoomSteps(benchmark::State& state) {
    ManagerScene scene(static_cast<std::size_t>(state.range(0)), 20, true);
    if (!scene.passMatchesPlainSteps(20)) {
        state.SkipWithError("the pass differs from the plain steps");
        return;
    }
    double zoom = 20;
    for (auto _ : state) {
        zoom = zoom == 20 ? 19 : 20;
        scene.setZoom(zoom);
        scene.manager.algorithm().sortClusterItemsByPriority();
        scene.manager.cluster();
    }
    state.counters["clusters"] =
        static_cast<double>(scene.manager.currentVisibleClusteredMarkers().size());
}
BENCHMARK(BM_ClusterManagerZoomSteps)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("markers")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_ClusterRunPlainSteps(benchmark::State& state) {
    ClusterScene scene(static_cast<std::size_t>(state.range(0)),
                       static_cast<double>(state.range(1)));
    for (auto _ : state) {
        scene.algorithm.sortClusterItemsByPriority();
        auto result = reference::clustersForZoom(scene.algorithm, scene.zoom, scene.environment);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ClusterRunPlainSteps)
    ->ArgsProduct({{1000, 10000}, {18, 20}})
    ->ArgNames({"markers", "zoom"})
    ->Unit(benchmark::kMillisecond);

// The floor of a run: one corner record (one projection to the screen, four back) per
// marker, as the pass computes them: read from the markers and projected in batches.
void BM_CornerRecords(benchmark::State& state) {
    ClusterScene scene(static_cast<std::size_t>(state.range(0)), 20);
    std::vector<QVLMapMarkerClusterAlgorithm::MarkerFootprint> footprints;
    std::vector<QVLMapMarkerCornerRecord> records(scene.algorithm.clusterItems().size());
    for (auto _ : state) {
        footprints.clear();
        for (const auto& item : scene.algorithm.clusterItems()) {
            footprints.push_back(QVLMapMarkerClusterAlgorithm::footprintOfMarker(*item->marker()));
        }
        QVLMapMarkerClusterAlgorithm::calculateCornerPositions(footprints, scene.map.get(),
                                                               records);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_CornerRecords)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("markers")
    ->Unit(benchmark::kMillisecond);

// The same records projected point by point, as the plain steps do.
void BM_CornerRecordsPointByPoint(benchmark::State& state) {
    ClusterScene scene(static_cast<std::size_t>(state.range(0)), 20);
    for (auto _ : state) {
        for (const auto& item : scene.algorithm.clusterItems()) {
            auto record = reference::cornerRecord(*item->marker(), scene.map.get());
            benchmark::DoNotOptimize(record);
        }
    }
}
BENCHMARK(BM_CornerRecordsPointByPoint)
    ->Arg(10000)
    ->ArgName("markers")
    ->Unit(benchmark::kMillisecond);

}  // namespace
