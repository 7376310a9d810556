// Speed of the scene kit: filling polygons, drawing a map-like frame headless, and
// hit-testing a crowded scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "Platform/scn/Camera.h"
#include "Platform/scn/Plane.h"
#include "Platform/scn/PolygonTriangulator.h"
#include "Platform/scn/Scene.h"
#include "Platform/scn/SceneRenderer.h"

namespace {

// Spikes from radius `inner` out to 60, as thin as the corners make them.
std::vector<scn::PolygonTriangulator::Point> star(int corners, double inner = 50) {
    std::vector<scn::PolygonTriangulator::Point> ring;
    for (int i = 0; i < corners; ++i) {
        double radius = i % 2 ? inner : 60;
        double angle = 0.001 + i * 2 * M_PI / corners;
        ring.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return ring;
}

void BM_TriangulateConcaveRing(benchmark::State& state) {
    const auto ring = star(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = scn::PolygonTriangulator::triangulate({ring});
        benchmark::DoNotOptimize(result.indices.data());
    }
    state.SetComplexityN(state.range(0));
}
// Goal: 4,096 corners in at most 2 ms, growing about linearly (1k, 4k, 16k).
BENCHMARK(BM_TriangulateConcaveRing)->RangeMultiplier(4)->Range(16, 16384)->Complexity();

// Spikes from radius 10 out to 60, far longer than the gaps between them: every ear's box is long
// and thin and reaches across many cells of the corner look-up. Same growth goal.
void BM_TriangulateLongSpikedStar(benchmark::State& state) {
    const auto ring = star(static_cast<int>(state.range(0)), 10);
    for (auto _ : state) {
        auto result = scn::PolygonTriangulator::triangulate({ring});
        benchmark::DoNotOptimize(result.indices.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TriangulateLongSpikedStar)->RangeMultiplier(4)->Range(1024, 16384)->Complexity();

// A tilted map camera over a grid of textured 256-unit tiles and markers on top, not
// reading depth, as the map engine draws.
std::shared_ptr<scn::Scene> mapLikeScene(int tiles, std::shared_ptr<scn::Node>& camera) {
    auto scene = scn::Scene::create();
    auto tileImage = gfx::Image::filled(256, 256, {200, 220, 240, 255});
    auto markerImage = gfx::Image::filled(32, 32, {255, 0, 0, 200});
    const int side = static_cast<int>(std::ceil(std::sqrt(tiles)));
    for (int i = 0; i < tiles; ++i) {
        auto plane = scn::Plane::create(256, 256);
        plane->firstMaterial()->setDiffuse(tileImage);
        plane->firstMaterial()->setReadsFromDepthBuffer(false);
        auto node = scn::Node::create(plane);
        node->setPosition(scn::Vector3(float((i % side - side / 2) * 256),
                                       float((i / side - side / 2) * 256), 0));
        node->setRenderingOrder(-82);
        scene->rootNode()->addChildNode(node);

        auto marker = scn::Plane::create(32, 32);
        marker->firstMaterial()->setDiffuse(markerImage);
        marker->firstMaterial()->setReadsFromDepthBuffer(false);
        auto markerNode = scn::Node::create(marker);
        markerNode->setPosition(node->position());
        markerNode->setEulerAngles(scn::Vector3(0.6f, 0, 0));
        markerNode->setRenderingOrder(-71);
        scene->rootNode()->addChildNode(markerNode);
    }
    camera = scn::Node::create();
    camera->setCamera(scn::Camera::create());
    camera->camera()->setAutomaticallyAdjustsZRange(true);
    camera->setPosition(scn::Vector3(0, -900, 1300));
    camera->setEulerAngles(scn::Vector3(0.6f, 0, 0));
    scene->rootNode()->addChildNode(camera);
    return scene;
}

void BM_RenderAndReadMapLikeFrame(benchmark::State& state) {
    std::string error;
    auto renderer = scn::SceneRenderer::create(1024, 768, &error);
    if (!renderer) {
        state.SkipWithError(("no OpenGL ES: " + error).c_str());
        return;
    }
    std::shared_ptr<scn::Node> camera;
    auto scene = mapLikeScene(static_cast<int>(state.range(0)), camera);
    renderer->render(*scene, camera);  // uploads
    for (auto _ : state) {
        renderer->render(*scene, camera);
        // Reading the frame back waits for it to be finished.
        auto image = renderer->readPixels();
        benchmark::DoNotOptimize(image.get());
    }
    state.SetLabel(scn::SceneRenderer::rendererName());
}
BENCHMARK(BM_RenderAndReadMapLikeFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_HitTestCrowdedScene(benchmark::State& state) {
    std::shared_ptr<scn::Node> camera;
    auto scene = mapLikeScene(static_cast<int>(state.range(0)), camera);
    const Eigen::Vector3d origin = camera->position().cast<double>();
    for (auto _ : state) {
        auto hits = scene->hitTestWithRay(origin, {0.01, 0.6, -0.8});
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_HitTestCrowdedScene)->Arg(1000);

}  // namespace
