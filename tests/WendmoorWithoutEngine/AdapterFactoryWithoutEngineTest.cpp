/*
 * Checks the view library's adapter factory in an executable with no map engine linked. Every
 * class method listed in kFactoryCalls must throw NoMapEngineProvidedException with one fixed
 * reason. An engine factory put into the class registry under kQVLQuorvelMapEngineFactoryClassName
 * at run time is then used for both maps and markers. Each test holds a BackendChoiceGuard, and
 * ScopedClassOverride keeps the fake registered only while it is in scope.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/rt/ClassRegistry.h"
#include "Platform/rt/Exception.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMarkerWrapper.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/FakeMapEngine.h"
#include "QuorvelWendmoor/support/ScopedClassOverride.h"

namespace {

using Helper = QVLIndoorMapSDKWrapperHelper;

// Every class method of the factory, each of which must refuse to work without a backend.
const std::pair<const char*, std::function<void()>> kFactoryCalls[] = {
    {"implementationClass", [] { Helper::implementationClass(); }},
    {"provideMapsAPIKey", [] { Helper::provideMapsAPIKey("key"); }},
    {"createMapviewForQuorvelMapView", [] { Helper::createMapviewForQuorvelMapView(nullptr); }},
    {"createMarker", [] { Helper::createMarker(); }},
    {"createCircle", [] { Helper::createCircle(); }},
    {"createPolyline", [] { Helper::createPolyline(); }},
    {"createPolygon", [] { Helper::createPolygon(); }},
    {"createGroundOverlay", [] { Helper::createGroundOverlay(); }},
    {"createTilesUrlLayer", [] { Helper::createTilesUrlLayer(); }},
    {"createTilesFileLayer", [] { Helper::createTilesFileLayer(); }},
    {"cameraWithTarget:zoom:",
     [] {
         // The arguments are arbitrary; the case passes only if the call throws.
         Helper::cameraWithTarget({1, 2}, 18);
     }},
    {"cameraWithTarget:zoom:bearing:",
     [] {
         Helper::cameraWithTarget({1, 2}, 18, 3);
     }},
    {"cameraWithTarget:zoom:bearing:viewingAngle:",
     [] {
         Helper::cameraWithTarget({1, 2}, 18, 3, 4);
     }},
};

TEST(AdapterFactoryWithoutEngine, EveryCallRaisesNoMapEngineProvidedException) {
    BackendChoiceGuard choiceGuard;
    // Precondition: nothing is registered under the factory's name before the calls.
    ASSERT_FALSE(rt::ClassRegistry::isRegistered(kQVLQuorvelMapEngineFactoryClassName));
    // The list runs twice, so the refusal must hold on repeated calls, not only on the first.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [name, call] : kFactoryCalls) {
            try {
                call();
                // Reached only if the call returned without throwing.
                ADD_FAILURE() << name << " raised nothing";
            } catch (const rt::Exception& exception) {
                EXPECT_EQ(exception.name(), "NoMapEngineProvidedException") << name;
                EXPECT_EQ(exception.reason(),
                          "You must provide a map-engine for the mapview to work. Use Google "
                          "Maps or embed the QuorvelMapEngine.framework.")
                    << name;
            }
        }
    }
}

// The view library drives an engine only through the published header-only interface: an
// engine registered under the factory's name at run time is all it needs.
TEST(AdapterFactoryWithoutEngine, AnEngineRegisteredAtRunTimeIsUsedThroughItsInterface) {
    BackendChoiceGuard choiceGuard;
    auto factory = std::make_shared<fake::EngineFactory>();
    // The fake stays registered under the factory's name until engine leaves scope.
    ScopedClassOverride engine(kQVLQuorvelMapEngineFactoryClassName, factory);

    const auto map = std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(
        Helper::createMapviewForQuorvelMapView(nullptr));
    ASSERT_TRUE(map);
    // The created map wraps the engine that the fake factory made most recently.
    EXPECT_EQ(map->quorvelMapEngine(), factory->lastEngine);
    const auto marker = Helper::createMarker();
    marker->setMapView(map);
    // After setMapView, the marker's underlying map is that same engine.
    EXPECT_EQ(std::dynamic_pointer_cast<QVLMapEngineMarkerWrapper>(marker)->marker()->map(),
              factory->lastEngine);
}

}  // namespace
