/*
 * Tests that the SDK wrapper helper builds Google Maps adapters or map-engine adapters according
 * to the global kQVLUsedMapEngine preference, with both backends registered. They also check that
 * the Google Maps factory's creators each return an object, and that GMSServices stores an API
 * key. The fixture clears the preference and the helper's chosen implementation before and after
 * each case, so no case inherits another's choice.
 */
#include <gtest/gtest.h>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKGoogleMapsWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKQuorvelMapEngineWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSServices.h"

namespace {

// Starts and ends with no backend chosen and the preference at its load value.
class BothBackendsPresent : public testing::TestWithParam<std::int64_t> {
  protected:
    BothBackendsPresent() { reset(); }
    ~BothBackendsPresent() override { reset(); }
    // Both values are process-wide, so a class chosen under one parameter would otherwise carry
    // over into the next run.
    static void reset() {
        kQVLUsedMapEngine = QVLUsedMapEngineGoogleMaps;
        QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    }
};

TEST_P(BothBackendsPresent, GoogleMapsUnlessTheEngineIsPreferred) {
    ASSERT_TRUE(rt::ClassRegistry::isRegistered(kQVLGoogleMapsMapViewClassName));
    ASSERT_TRUE(rt::ClassRegistry::isRegistered(kQVLQuorvelMapEngineFactoryClassName));
    // The preference is set before the helper is first called in this case, so the backend choice
    // below sees it.
    kQVLUsedMapEngine = GetParam();
    // Only the parameter equal to QVLUsedMapEngineQuorvelMapEngine expects the engine; every other
    // value among 0, 1 and 2 expects Google Maps.
    const bool engine = GetParam() == QVLUsedMapEngineQuorvelMapEngine;

    const auto map = QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr);
    const auto marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    const auto camera = QVLIndoorMapSDKWrapperHelper::cameraWithTarget({48.1, 11.5}, 18.5);
    if (engine) {
        EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
                  QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::kClassName);
        EXPECT_TRUE(std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(map));
        EXPECT_TRUE(std::dynamic_pointer_cast<QVLMapEngineMarkerWrapper>(marker));
    } else {
        EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
                  QVLIndoorMapSDKGoogleMapsWrapperHelper::kClassName);
        EXPECT_TRUE(std::dynamic_pointer_cast<QVLGoogleMapsMapWrapper>(map));
        EXPECT_TRUE(std::dynamic_pointer_cast<QVLGoogleMapsMarkerWrapper>(marker));
        // The camera was built with only a target and zoom, so its bearing and viewing angle must
        // come out as zero.
        const auto* googleCamera = dynamic_cast<const QVLGoogleMapsCameraWrapper*>(camera.get());
        ASSERT_TRUE(googleCamera);
        EXPECT_EQ(googleCamera->bearing(), 0.0);
        EXPECT_EQ(googleCamera->viewingAngle(), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Preferences, BothBackendsPresent, testing::Values(0, 1, 2));

TEST(GoogleMapsFactory, EveryCreatorMakesAnAdapterOfItsKind) {
    const auto& helper = *QVLIndoorMapSDKGoogleMapsWrapperHelper::shared();
    EXPECT_TRUE(helper.createCircle());
    EXPECT_TRUE(helper.createPolyline());
    EXPECT_TRUE(helper.createPolygon());
    EXPECT_TRUE(helper.createGroundOverlay());
    EXPECT_TRUE(helper.createTilesUrlLayer());
    EXPECT_TRUE(helper.createTilesFileLayer());
}

TEST(GoogleMapsFactory, TheKeyIsStoredAndReadableWithoutAnyCheck) {
    // Any non-empty string is accepted; the test then reads it back through the published services
    // class.
    QVLIndoorMapSDKGoogleMapsWrapperHelper::shared()->provideMapsAPIKey("any key at all");
    const auto services = GMSServices::publishedClass();
    ASSERT_TRUE(services);
    EXPECT_EQ(services->providedAPIKey(), "any key at all");
    // An empty key is no key: the last one stays.
    EXPECT_FALSE(services->provideAPIKey(""));
    EXPECT_EQ(services->providedAPIKey(), "any key at all");
}

}  // namespace
