// Speed of the tile layer's per-frame work: the visible-tile computation of a frame
// (the throttle's question, and on a due check the projected box and the tile list)
// must stay within 50 microseconds.
#include <benchmark/benchmark.h>

#include <numbers>

#include "QuorvelMapEngine/TileLayer/MapTileCheckThrottle.h"
#include "QuorvelMapEngine/TileLayer/MapTileCover.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"

namespace {

struct BenchView {
    ScreenPoint size;
    double rotation;
    double viewingAngle;
};

// 0: a phone looking straight down; 1: a tablet, turned; 2: a tablet turned and at the
// steepest tilt, the largest tile box.
const BenchView kViews[] = {
    {{375, 667}, 0.0, 0.0},
    {{1024, 768}, 0.6, 0.4},
    {{1024, 768}, std::numbers::pi / 4, 0.9599311},
};

std::shared_ptr<CameraProjection> projectionFor(const BenchView& view) {
    auto projection = CameraProjection::create({48.137154, 11.576124}, view.size);
    projection->setMapZoom(18.4f);
    projection->setMapRotation(view.rotation);
    projection->setMapViewingAngle(view.viewingAngle);
    return projection;
}

// A frame whose check is due: the throttle says yes and the tiles are listed.
void BM_VisibleTilesOfAFrame(benchmark::State& state) {
    auto projection = projectionFor(kViews[state.range(0)]);
    double now = 1.0e9;
    std::size_t tiles = 0;
    for (auto _ : state) {
        MapTileCheckThrottle throttle;
        float zoom = projection->mapZoom();
        if (throttle.needsToRecalculateTiles(now, zoom,
                                             static_cast<float>(projection->mapRotation()),
                                             static_cast<float>(projection->mapViewingAngle()),
                                             projection->cameraTargetMapPoint())) {
            auto list = MapTileCover::tilesToDisplay(zoom, *projection);
            tiles = list.size();
            benchmark::DoNotOptimize(list.data());
        }
    }
    state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_VisibleTilesOfAFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The box alone: four corners projected onto the map.
void BM_TileBoundingBox(benchmark::State& state) {
    auto projection = projectionFor(kViews[state.range(0)]);
    for (auto _ : state) {
        auto box = MapTileCover::boundingBoxTiles(*projection);
        benchmark::DoNotOptimize(box);
    }
}
BENCHMARK(BM_TileBoundingBox)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A frame whose check is not due (the common case): only the throttle's question.
void BM_TileCheckThrottledFrame(benchmark::State& state) {
    auto projection = projectionFor(kViews[0]);
    MapTileCheckThrottle throttle;
    throttle.record(1.0e9, 18.4f, 0, 0, projection->cameraTargetMapPoint());
    for (auto _ : state) {
        bool due = throttle.needsToRecalculateTiles(1.0e9 + 0.5, 18.4f, 0, 0,
                                                    projection->cameraTargetMapPoint());
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(BM_TileCheckThrottledFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
