#include <gtest/gtest.h>

#include <memory>

#include "QuorvelWendmoor/Markers/QVLMarkerLayerLookup.h"
#include "tests/QuorvelWendmoor/support/ClusteringScene.h"
#include "tests/QuorvelWendmoor/support/FakeMarkerLayer.h"

namespace marker_layer_lookup_test {

namespace {

// A run's scope answers the layer it found for its map, and finds it again as soon as any
// map's event delegate is set, inside the scope as well; other maps are looked up as usual.
TEST(QVLMarkerLayerLookupTest, RunScopeAnswersItsMapUntilAnEventDelegateIsSet) {
    auto layer = std::make_shared<fake::MarkerLayer>();
    auto map = clustering::engineMap(19);
    auto otherMap = clustering::engineMap(19);
    map->setEventDelegate(layer);
    otherMap->setEventDelegate(layer);
    EXPECT_EQ(QVLMarkerLayerLookup::layerOf(nullptr), nullptr);
    {
        const QVLMarkerLayerLookup::RunScope scope(map);
        EXPECT_EQ(QVLMarkerLayerLookup::layerOf(map.get()), layer);
        otherMap->setEventDelegate(nullptr);
        EXPECT_EQ(QVLMarkerLayerLookup::layerOf(otherMap.get()), nullptr);
        // Any change counts, even on another map: the scope's answer is found anew.
        map->setEventDelegate(nullptr);
        EXPECT_EQ(QVLMarkerLayerLookup::layerOf(map.get()), nullptr);
        {
            map->setEventDelegate(layer);
            const QVLMarkerLayerLookup::RunScope inner(map);
            EXPECT_EQ(QVLMarkerLayerLookup::layerOf(map.get()), layer);
        }
        // A delegate that is no marker layer gives none.
        map->setEventDelegate(std::make_shared<QVLIndoorMapSDKEventDelegate>());
        EXPECT_EQ(QVLMarkerLayerLookup::layerOf(map.get()), nullptr);
    }
    map->setEventDelegate(layer);
    EXPECT_EQ(QVLMarkerLayerLookup::layerOf(map.get()), layer);
}

}  // namespace

}  // namespace marker_layer_lookup_test
