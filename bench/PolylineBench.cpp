// Speed of the engine's line building: the mesh of a long route and the vertex filter
// in front of it (goal: filter, map points and mesh of 10,000 points in at most 1 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Platform/cl/Location.h"
#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"
#include "QuorvelMapEngine/SceneKit/LineMesh.h"
#include "QuorvelMapEngine/SceneKit/PolylineNode.h"
#include "QuorvelMapEngine/SceneKit/PolylineVertexFilter.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

namespace {

// A winding indoor route of `count` vertices, a metre or two apart, turning at every
// vertex (so the filter keeps them all).
std::vector<cl::LocationPtr> windingRoute(int count) {
    std::vector<cl::LocationPtr> route;
    route.reserve(static_cast<std::size_t>(count));
    cl::LocationCoordinate2D position{48.137154, 11.576124};
    for (int i = 0; i < count; ++i) {
        const double bearing = 0.6 * std::sin(i * 0.05) + (i % 2 ? 0.3 : -0.3);
        position = GeoUtils::getCoordinate(position, bearing, 1.0 + (i % 3) * 0.5);
        route.push_back(std::make_shared<cl::Location>(position.latitude, position.longitude));
    }
    return route;
}

// Scene points of the route relative to its first vertex, as the polyline places them.
std::vector<LineMesh::Point> scenePoints(const std::vector<cl::LocationPtr>& route) {
    const WorldMapPoint origin =
        GeoUtils::convertCoordinateToMaxZoomMap(Coordinate::from(route.front()->coordinate()));
    std::vector<LineMesh::Point> points;
    points.reserve(route.size());
    for (const auto& vertex : route) {
        const OpenGlPoint p =
            ElementGeometry::offsetFromInitialMapPoint(vertex->coordinate(), origin);
        points.emplace_back(static_cast<float>(p.x), -static_cast<float>(p.y));
    }
    return points;
}

// Mesh data and the scene geometry (sources and 16-bit index element) of the line.
void BM_PolylineMesh(benchmark::State& state) {
    const auto points = scenePoints(windingRoute(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto mesh = LineMesh::between(points);
        auto geometry = LineMesh::makeGeometry(mesh->releaseData());
        benchmark::DoNotOptimize(geometry.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PolylineMesh)->Arg(128)->Arg(10000)->Unit(benchmark::kMillisecond);

// The polyline's own geometry step from its map-point offsets, as a new vertex list
// of an attached line runs it after the filter.
void BM_PolylineNodeNewGeometry(benchmark::State& state) {
    const auto route = windingRoute(static_cast<int>(state.range(0)));
    const WorldMapPoint origin =
        GeoUtils::convertCoordinateToMaxZoomMap(Coordinate::from(route.front()->coordinate()));
    std::vector<OpenGlPoint> offsets;
    for (const auto& vertex : route) {
        offsets.push_back(ElementGeometry::offsetFromInitialMapPoint(vertex->coordinate(), origin));
    }
    for (auto _ : state) {
        auto geometry = PolylineNode::newGeometry(offsets);
        benchmark::DoNotOptimize(geometry.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PolylineNodeNewGeometry)->Arg(10000)->Unit(benchmark::kMillisecond);

// The vertex filter alone.
void BM_PolylineFilter(benchmark::State& state) {
    const auto route = windingRoute(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto kept = PolylineVertexFilter::filtered(route);
        benchmark::DoNotOptimize(kept.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PolylineFilter)->Arg(10000)->Unit(benchmark::kMillisecond);

// Everything a new vertex list costs an attached line: the list handed over, filter,
// map points and mesh, as the polyline's preparation runs them.
void BM_PolylineFilterAndMesh(benchmark::State& state) {
    const auto route = windingRoute(static_cast<int>(state.range(0)));
    const WorldMapPoint origin =
        GeoUtils::convertCoordinateToMaxZoomMap(Coordinate::from(route.front()->coordinate()));
    for (auto _ : state) {
        auto vertices = route;
        PolylineVertexFilter::filter(vertices);
        auto geometry = PolylineNode::newGeometry(vertices, origin);
        benchmark::DoNotOptimize(geometry.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PolylineFilterAndMesh)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
