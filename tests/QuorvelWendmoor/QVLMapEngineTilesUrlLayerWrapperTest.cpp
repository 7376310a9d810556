/*
 * Tests the engine URL tile layer wrapper. It builds no engine layer until it gets a base URL or a
 * URL constructor, and a caller's constructor takes precedence over base URLs until it is cleared.
 * Rebuilding the layer carries over map, z-index, user data and tappability. The helpers reach the
 * wrapper's engine layer as a fake tile layer and turn one tile's URL into a string, so each test
 * checks which URL the layer would download.
 */
#include <gtest/gtest.h>

#include "Platform/ns/URL.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/support/EngineAdapterTest.h"

namespace {

using QVLMapEngineTilesUrlLayerWrapperTest = EngineAdapterTest;

// Null when the wrapper has no engine layer yet.
std::shared_ptr<fake::TileLayer> engineLayerOf(const QVLMapEngineTilesUrlLayerWrapper& wrapper) {
    return std::dynamic_pointer_cast<fake::TileLayer>(wrapper.tileLayer());
}

std::string urlOf(const fake::TileLayer& layer, std::uint64_t x, std::uint64_t y,
                  std::uint64_t zoom) {
    // Goes through the layer's own constructor, so whatever the wrapper installed, template or
    // caller's function, is what gets checked; "none" marks a null URL.
    const auto url = layer.imageUrlConstructor()(x, y, zoom);
    return url ? url->absoluteString() : "none";
}

QVLTilesUrlConstructor hostConstructor(std::string prefix) {
    return [prefix](std::uint64_t x, std::uint64_t y, std::uint64_t zoom) {
        return std::make_shared<const ns::URL>(*ns::URL::withString(
            prefix + std::to_string(zoom) + "-" + std::to_string(x) + "-" + std::to_string(y)));
    };
}

TEST_F(QVLMapEngineTilesUrlLayerWrapperTest, HasNoEngineLayerUntilItGetsAUrl) {
    const auto wrapper = QVLMapEngineTilesUrlLayerWrapper::create();
    EXPECT_FALSE(wrapper->tileLayer());
    EXPECT_FALSE(wrapper->overlay());
    wrapper->setAbsoluteBaseTileUrl(std::nullopt);
    wrapper->setTilesUrlConstructor(nullptr);
    EXPECT_FALSE(wrapper->tileLayer());
    // The factory count shows that neither a null base URL nor a null constructor asks for a
    // layer.
    EXPECT_EQ(factory->tileLayersCreated, 0);
}

TEST_F(QVLMapEngineTilesUrlLayerWrapperTest, ABaseUrlMakesADownloadingLayerFromTheTemplate) {
    const auto wrapper = QVLMapEngineTilesUrlLayerWrapper::create();
    wrapper->setAbsoluteBaseTileUrl("https://tiles.example/plan");
    const auto layer = engineLayerOf(*wrapper);
    ASSERT_TRUE(layer);
    EXPECT_EQ(wrapper->overlay(), layer);
    EXPECT_TRUE(layer->imageUrlLayer());
    // The template puts zoom first: x 2, y 5, zoom 17 gives /17/2/5.png.
    EXPECT_EQ(urlOf(*layer, 2, 5, 17), "https://tiles.example/plan/17/2/5.png");
    // The template is no caller's constructor.
    EXPECT_FALSE(wrapper->currentTilesUrlConstructor());
    // A rebuilt layer is off the map with the engine's default z-index.
    EXPECT_FALSE(layer->map());
    // Reads 25 although setZIndex was never called on this wrapper.
    EXPECT_EQ(wrapper->zIndex(), 25);
}

TEST_F(QVLMapEngineTilesUrlLayerWrapperTest, AConstructorWinsOverBaseUrlsUntilItIsCleared) {
    const auto wrapper = QVLMapEngineTilesUrlLayerWrapper::create();
    wrapper->setTilesUrlConstructor(hostConstructor("https://host.example/"));
    ASSERT_TRUE(wrapper->currentTilesUrlConstructor());
    const auto layer = engineLayerOf(*wrapper);
    EXPECT_EQ(urlOf(*layer, 1, 2, 3), "https://host.example/3-1-2");

    wrapper->setAbsoluteBaseTileUrl("https://tiles.example/plan");
    EXPECT_EQ(engineLayerOf(*wrapper), layer);
    // While a constructor is set, a base URL is ignored: same layer, still one created.
    EXPECT_EQ(factory->tileLayersCreated, 1);

    // Clearing the constructor keeps the layer; the next base URL counts again.
    wrapper->setTilesUrlConstructor(nullptr);
    EXPECT_EQ(engineLayerOf(*wrapper), layer);
    wrapper->setAbsoluteBaseTileUrl("https://tiles.example/plan");
    // The same base URL as before now builds a fresh layer instead of being skipped.
    EXPECT_NE(engineLayerOf(*wrapper), layer);
    EXPECT_EQ(urlOf(*engineLayerOf(*wrapper), 1, 2, 3), "https://tiles.example/plan/3/1/2.png");
}

TEST_F(QVLMapEngineTilesUrlLayerWrapperTest, AShownPlanKeepsShowingWhenItsUrlChanges) {
    const auto wrapper = QVLMapEngineTilesUrlLayerWrapper::create();
    wrapper->setAbsoluteBaseTileUrl("https://tiles.example/old");
    wrapper->setMapView(mapWrapper);
    wrapper->setZIndex(25);
    wrapper->setUserData(std::string("plan"));
    wrapper->setTappable(true);
    const auto oldLayer = engineLayerOf(*wrapper);
    ASSERT_EQ(oldLayer->map(), engine);

    wrapper->setTilesUrlConstructor(hostConstructor("https://host.example/"));
    const auto newLayer = engineLayerOf(*wrapper);
    ASSERT_NE(newLayer, oldLayer);
    // The rebuild moves the plan: the old layer leaves the engine and the new one takes its place.
    EXPECT_FALSE(oldLayer->map());
    EXPECT_EQ(newLayer->map(), engine);
    EXPECT_EQ(wrapper->mapView(), mapWrapper);
    EXPECT_EQ(newLayer->zIndex(), 25);
    EXPECT_EQ(std::any_cast<std::string>(wrapper->userData()), "plan");
    EXPECT_TRUE(wrapper->tappable());
    EXPECT_EQ(urlOf(*newLayer, 1, 2, 3), "https://host.example/3-1-2");

    // Taken off its map, a rebuilt layer stays off.
    wrapper->setMapView(nullptr);
    wrapper->setTilesUrlConstructor(hostConstructor("https://other.example/"));
    EXPECT_FALSE(engineLayerOf(*wrapper)->map());
}

TEST_F(QVLMapEngineTilesUrlLayerWrapperTest, TheLayerKeepsTheConstructorTheCallerGave) {
    int calls = 0;
    const auto wrapper = QVLMapEngineTilesUrlLayerWrapper::create();
    // The counter is captured by reference, so calls made through the engine layer still reach it.
    wrapper->setTilesUrlConstructor([&calls](std::uint64_t, std::uint64_t, std::uint64_t) {
        ++calls;
        return std::shared_ptr<const ns::URL>();
    });
    // One call through the engine layer reaches the caller's lambda, and its null URL comes back
    // unchanged.
    EXPECT_FALSE(engineLayerOf(*wrapper)->imageUrlConstructor()(0, 0, 0));
    EXPECT_EQ(calls, 1);
}

}  // namespace
