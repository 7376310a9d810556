#include <gtest/gtest.h>

#include "Platform/rt/Exception.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKQuorvelMapEngineWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/FakeGoogleMapsBackend.h"
#include "QuorvelWendmoor/support/FakeMapEngine.h"
#include "QuorvelWendmoor/support/ScopedClassOverride.h"

namespace {

enum class Backend { GoogleMaps, Engine, None };

struct ChoiceCase {
    bool enginePresent;
    bool googlePresent;
    std::int64_t preference;
    Backend expected;
};

std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) {
    return out << "engine " << c.enginePresent << " google " << c.googlePresent << " preference "
               << c.preference;
}

class BackendChoiceTest : public testing::TestWithParam<ChoiceCase> {
  protected:
    BackendChoiceGuard choiceGuard;
};

TEST_P(BackendChoiceTest, ChoosesByPresenceAndPreference) {
    const ChoiceCase c = GetParam();
    ScopedClassOverride engine(kQVLQuorvelMapEngineFactoryClassName,
                               c.enginePresent ? std::make_shared<fake::EngineFactory>() : nullptr);
    fake::ScopedGoogleMaps google(c.googlePresent);
    kQVLUsedMapEngine = c.preference;

    switch (c.expected) {
        case Backend::GoogleMaps:
            EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
                      kQVLGoogleMapsWrapperHelperClassName);
            EXPECT_TRUE(std::dynamic_pointer_cast<fake::ForeignMapWrapper>(
                QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr)));
            break;
        case Backend::Engine:
            EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
                      QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::kClassName);
            EXPECT_TRUE(std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(
                QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr)));
            EXPECT_TRUE(std::dynamic_pointer_cast<QVLMapEngineMarkerWrapper>(
                QVLIndoorMapSDKWrapperHelper::createMarker()));
            break;
        case Backend::None:
            EXPECT_THROW(QVLIndoorMapSDKWrapperHelper::implementationClass(), rt::Exception);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(PresenceAndPreference, BackendChoiceTest,
                         testing::Values(ChoiceCase{true, true, 0, Backend::GoogleMaps},
                                         ChoiceCase{true, true, 1, Backend::Engine},
                                         // Any preference other than 1 counts as Google Maps.
                                         ChoiceCase{true, true, 2, Backend::GoogleMaps},
                                         ChoiceCase{true, true, -1, Backend::GoogleMaps},
                                         ChoiceCase{true, false, 0, Backend::Engine},
                                         ChoiceCase{true, false, 1, Backend::Engine},
                                         ChoiceCase{false, true, 0, Backend::GoogleMaps},
                                         ChoiceCase{false, true, 1, Backend::GoogleMaps},
                                         ChoiceCase{false, false, 0, Backend::None},
                                         ChoiceCase{false, false, 1, Backend::None}));

class AdapterFactoryTest : public testing::Test {
  protected:
    BackendChoiceGuard choiceGuard;
    ScopedClassOverride engine{kQVLQuorvelMapEngineFactoryClassName,
                               std::make_shared<fake::EngineFactory>()};
};

TEST_F(AdapterFactoryTest, ChoiceIsKeptUntilResetAndOnlyNewAdaptersChange) {
    fake::ScopedGoogleMaps google(true);
    const auto before = QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr);
    ASSERT_TRUE(std::dynamic_pointer_cast<fake::ForeignMapWrapper>(before));

    // A new preference alone changes nothing: the choice is kept.
    kQVLUsedMapEngine = QVLUsedMapEngineQuorvelMapEngine;
    EXPECT_TRUE(std::dynamic_pointer_cast<fake::ForeignMapWrapper>(
        QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr)));

    QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    EXPECT_TRUE(std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(
        QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr)));
    EXPECT_TRUE(std::dynamic_pointer_cast<fake::ForeignMapWrapper>(before));
}

TEST_F(AdapterFactoryTest, KeptChoiceIgnoresBackendsAppearingLater) {
    ASSERT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
              QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::kClassName);
    // Google Maps appearing later does not change a choice made.
    fake::ScopedGoogleMaps google(true);
    EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
              QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::kClassName);
}

TEST_F(AdapterFactoryTest, GoogleMapsSdkWithoutItsAdaptersCountsAsAbsent) {
    ScopedClassOverride mapView(kQVLGoogleMapsMapViewClassName,
                                std::make_shared<fake::GoogleMapView>());
    // The view library publishes its Google Maps adapters itself; hide them.
    ScopedClassOverride adapters(kQVLGoogleMapsWrapperHelperClassName, nullptr);
    EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
              QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::kClassName);
}

TEST_F(AdapterFactoryTest, ApiKeyReachesGoogleMapsAndTheEngineIgnoresIt) {
    {
        fake::ScopedGoogleMaps google(true);
        QVLIndoorMapSDKWrapperHelper::provideMapsAPIKey("key-1");
        EXPECT_EQ(google.backend->providedKey, "key-1");
    }
    QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    EXPECT_NO_THROW(QVLIndoorMapSDKWrapperHelper::provideMapsAPIKey("key-2"));
}

TEST_F(AdapterFactoryTest, EngineCameraConstructorsFillTheMissingValuesWithZero) {
    const cl::LocationCoordinate2D target{48.1, 11.5};
    const auto plain = QVLIndoorMapSDKWrapperHelper::cameraWithTarget(target, 18.5);
    const auto withBearing = QVLIndoorMapSDKWrapperHelper::cameraWithTarget(target, 18.5, 30.0);
    const auto full = QVLIndoorMapSDKWrapperHelper::cameraWithTarget(target, 18.5, 30.0, 45.0);

    for (const auto& camera : {plain, withBearing, full}) {
        ASSERT_TRUE(dynamic_cast<const QVLMapEngineCameraWrapper*>(camera.get()));
        EXPECT_EQ(camera->target(), target);
        EXPECT_EQ(camera->zoom(), 18.5);
    }
    EXPECT_EQ(plain->bearing(), 0.0);
    EXPECT_EQ(plain->viewingAngle(), 0.0);
    EXPECT_EQ(withBearing->bearing(), 30.0);
    EXPECT_EQ(withBearing->viewingAngle(), 0.0);
    EXPECT_EQ(full->bearing(), 30.0);
    EXPECT_EQ(full->viewingAngle(), 45.0);
}

TEST(AdapterFactoryWithoutBackend, RaisesTheNamedExceptionOnEveryCallUntilABackendAppears) {
    BackendChoiceGuard choiceGuard;
    ScopedClassOverride engine(kQVLQuorvelMapEngineFactoryClassName, nullptr);
    for (int call = 0; call < 2; ++call) {
        try {
            QVLIndoorMapSDKWrapperHelper::createMarker();
            FAIL() << "no exception";
        } catch (const rt::Exception& exception) {
            EXPECT_EQ(exception.name(), "NoMapEngineProvidedException");
            EXPECT_EQ(exception.reason(),
                      "You must provide a map-engine for the mapview to work. Use Google Maps or "
                      "embed the QuorvelMapEngine.framework.");
        }
    }
    fake::ScopedGoogleMaps google(true);
    EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
              kQVLGoogleMapsWrapperHelperClassName);
}

// The real engine of this build answers no map view and no elements yet: the adapters
// made over it exist and do nothing.
TEST(AdapterFactoryWithRealEngine, AdaptersOverAnEngineWithoutElementsAreInert) {
    BackendChoiceGuard choiceGuard;
    ASSERT_TRUE(QuorvelMapEngineFactory::lookup());
    kQVLUsedMapEngine = QVLUsedMapEngineQuorvelMapEngine;
    const auto map = QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr);
    ASSERT_TRUE(map);
    map->disableGestures();
    map->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget({1, 2}, 18));
    if (!std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(map)->quorvelMapEngine()) {
        EXPECT_EQ(map->camera()->target(), cl::kLocationCoordinate2DInvalid);
    }

    const auto marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    ASSERT_TRUE(marker);
    marker->setMapView(map);
    marker->setZIndex(5);
    marker->setPosition({1, 2});
    const auto tiles = QVLIndoorMapSDKWrapperHelper::createTilesFileLayer();
    tiles->setMapView(map);
    tiles->setMapView(nullptr);
    const auto urlTiles = QVLIndoorMapSDKWrapperHelper::createTilesUrlLayer();
    urlTiles->setAbsoluteBaseTileUrl("https://tiles.example/plan");
    urlTiles->setMapView(map);
}

}  // namespace
