/*
 * Tests for how QVLIndoorMapSDKWrapperHelper picks a map backend (Google Maps or the map engine)
 * from which backends are registered and from kQVLUsedMapEngine, and for the adapters it then
 * hands out. Each test holds a BackendChoiceGuard. Presence is arranged with ScopedClassOverride,
 * where nullptr stands for an absent class, and with fake::ScopedGoogleMaps; the preference is
 * written straight into kQVLUsedMapEngine. The tests show three rules: the choice is made on the
 * first query, it is kept until resetImplementationClass, and a failed choice is retried on the
 * next call. The last two tests run the build's real engine and check that map, marker and tile
 * adapters reach into the engine view, including hit-testing a marker that was moved to a second
 * map.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/Image.h"
#include "Platform/rt/Exception.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKEventDelegate.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKQuorvelMapEngineWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/FakeGoogleMapsBackend.h"
#include "QuorvelWendmoor/support/FakeMapEngine.h"
#include "QuorvelWendmoor/support/ScopedClassOverride.h"

namespace {

// Expected outcome of one choice case; None means that even asking for the implementation class
// throws.
enum class Backend { GoogleMaps, Engine, None };

// One row of the choice table: which backends are present, the raw value stored into
// kQVLUsedMapEngine, and the backend expected to win.
struct ChoiceCase {
    bool enginePresent;
    bool googlePresent;
    std::int64_t preference;
    Backend expected;
};

// Lets gtest print a failing parameter. The bools print as 1 or 0 because boolalpha is not set,
// e.g. "engine 1 google 0 preference 1".
std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) {
    return out << "engine " << c.enginePresent << " google " << c.googlePresent << " preference "
               << c.preference;
}

// gtest builds a new fixture for each parameter, so each guard covers exactly one case.
class BackendChoiceTest : public testing::TestWithParam<ChoiceCase> {
  protected:
    BackendChoiceGuard choiceGuard;
};

// Arranges presence first and the preference second, then checks both the chosen helper's class
// name and the concrete type of the adapters it makes.
TEST_P(BackendChoiceTest, ChoosesByPresenceAndPreference) {
    const ChoiceCase c = GetParam();
    // Registering nullptr under the engine factory name is how an absent engine is modelled.
    ScopedClassOverride engine(kQVLQuorvelMapEngineFactoryClassName,
                               c.enginePresent ? std::make_shared<fake::EngineFactory>() : nullptr);
    fake::ScopedGoogleMaps google(c.googlePresent);
    // Set before the first query, because the later tests show that the choice is fixed at first
    // use.
    kQVLUsedMapEngine = c.preference;

    switch (c.expected) {
        case Backend::GoogleMaps:
            // nullptr is passed as the map view because only the adapter type is being checked
            // here, not how the adapter is hooked to a view.
            EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
                      kQVLGoogleMapsWrapperHelperClassName);
            EXPECT_TRUE(std::dynamic_pointer_cast<fake::ForeignMapWrapper>(
                QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr)));
            break;
        case Backend::Engine:
            EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
                      QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::kClassName);
            // For the engine, a marker adapter is checked as well as the map adapter.
            EXPECT_TRUE(std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(
                QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr)));
            EXPECT_TRUE(std::dynamic_pointer_cast<QVLMapEngineMarkerWrapper>(
                QVLIndoorMapSDKWrapperHelper::createMarker()));
            break;
        case Backend::None:
            // With no backend at all, even the class lookup raises rt::Exception rather than
            // returning null.
            EXPECT_THROW(QVLIndoorMapSDKWrapperHelper::implementationClass(), rt::Exception);
            break;
    }
}

// Traced from the rows: with both backends present, only preference 1 selects the engine, and 0, 2
// and -1 all give Google Maps. With a single backend, that backend wins whatever the preference.
// With neither, the lookup fails.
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

// Members are constructed in declaration order and destroyed in reverse, so the guard is set up
// before the fake engine factory is registered and outlives it. Google Maps is absent unless a
// test adds it.
class AdapterFactoryTest : public testing::Test {
  protected:
    BackendChoiceGuard choiceGuard;
    ScopedClassOverride engine{kQVLQuorvelMapEngineFactoryClassName,
                               std::make_shared<fake::EngineFactory>()};
};

// With both backends present and the preference left at its default, the first map adapter is the
// Google one.
TEST_F(AdapterFactoryTest, ChoiceIsKeptUntilResetAndOnlyNewAdaptersChange) {
    fake::ScopedGoogleMaps google(true);
    // Kept alive so that the test can show, after the reset, that an adapter already made keeps
    // its type.
    const auto before = QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr);
    ASSERT_TRUE(std::dynamic_pointer_cast<fake::ForeignMapWrapper>(before));

    // A new preference alone changes nothing: the choice is kept.
    kQVLUsedMapEngine = QVLUsedMapEngineQuorvelMapEngine;
    // Still the Google adapter after the preference changed, because the choice was cached on the
    // first call.
    EXPECT_TRUE(std::dynamic_pointer_cast<fake::ForeignMapWrapper>(
        QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr)));

    // Dropping the cached choice makes the next call re-evaluate it, now with the engine
    // preference.
    QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    EXPECT_TRUE(std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(
        QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr)));
    EXPECT_TRUE(std::dynamic_pointer_cast<fake::ForeignMapWrapper>(before));
}

// The choice is made here while only the engine exists; the Google presence added next must not
// switch it.
TEST_F(AdapterFactoryTest, KeptChoiceIgnoresBackendsAppearingLater) {
    ASSERT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
              QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::kClassName);
    // Google Maps appearing later does not change a choice made.
    fake::ScopedGoogleMaps google(true);
    EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
              QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::kClassName);
}

// The Google map view class is registered but the Google helper class is not, and the helper's
// absence alone is enough for the engine to be picked.
TEST_F(AdapterFactoryTest, GoogleMapsSdkWithoutItsAdaptersCountsAsAbsent) {
    ScopedClassOverride mapView(kQVLGoogleMapsMapViewClassName,
                                std::make_shared<fake::GoogleMapView>());
    // The view library publishes its Google Maps adapters itself; hide them.
    ScopedClassOverride adapters(kQVLGoogleMapsWrapperHelperClassName, nullptr);
    EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
              QVLIndoorMapSDKQuorvelMapEngineWrapperHelper::kClassName);
}

// Inside the block Google Maps is chosen and receives the key. After the block Google is gone and
// the reset makes the engine the choice, and the engine must accept a key without failing.
TEST_F(AdapterFactoryTest, ApiKeyReachesGoogleMapsAndTheEngineIgnoresIt) {
    {
        fake::ScopedGoogleMaps google(true);
        QVLIndoorMapSDKWrapperHelper::provideMapsAPIKey("key-1");
        EXPECT_EQ(google.backend->providedKey, "key-1");
    }
    // Without this reset the kept choice would still point at the Google backend that has just
    // gone.
    QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    EXPECT_NO_THROW(QVLIndoorMapSDKWrapperHelper::provideMapsAPIKey("key-2"));
}

// The fixture has only the engine, so each overload yields an engine camera. An argument left out
// defaults to 0: the (target, 18.5, 30.0) call gives bearing 30 and viewing angle 0.
TEST_F(AdapterFactoryTest, EngineCameraConstructorsFillTheMissingValuesWithZero) {
    const cl::LocationCoordinate2D target{48.1, 11.5};
    const auto plain = QVLIndoorMapSDKWrapperHelper::cameraWithTarget(target, 18.5);
    const auto withBearing = QVLIndoorMapSDKWrapperHelper::cameraWithTarget(target, 18.5, 30.0);
    const auto full = QVLIndoorMapSDKWrapperHelper::cameraWithTarget(target, 18.5, 30.0, 45.0);

    // All three share the same target and zoom, whichever overload built them.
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

// Neither backend is present. The loop shows that the failure is not cached: the second call
// raises the same named exception, and a backend that appears afterwards is then picked up.
TEST(AdapterFactoryWithoutBackend, RaisesTheNamedExceptionOnEveryCallUntilABackendAppears) {
    BackendChoiceGuard choiceGuard;
    ScopedClassOverride engine(kQVLQuorvelMapEngineFactoryClassName, nullptr);
    for (int call = 0; call < 2; ++call) {
        try {
            QVLIndoorMapSDKWrapperHelper::createMarker();
            // Reached only if createMarker returned instead of throwing.
            FAIL() << "no exception";
        } catch (const rt::Exception& exception) {
            EXPECT_EQ(exception.name(), "NoMapEngineProvidedException");
            EXPECT_EQ(exception.reason(),
                      "You must provide a map-engine for the mapview to work. Use Google Maps or "
                      "embed the QuorvelMapEngine.framework.");
        }
    }
    // Google Maps appears after two failed calls, and the next query chooses it.
    fake::ScopedGoogleMaps google(true);
    EXPECT_EQ(QVLIndoorMapSDKWrapperHelper::implementationClass()->className(),
              kQVLGoogleMapsWrapperHelperClassName);
}

// The engine of this build: the map adapter holds an engine view, and the adapters made
// over it drive that view and its elements.
TEST(AdapterFactoryWithRealEngine, AdaptersDriveTheEngine) {
    BackendChoiceGuard choiceGuard;
    // The real engine factory must be registered in this build; the test stops here otherwise.
    ASSERT_TRUE(QuorvelMapEngineFactory::lookup());
    // Makes the engine win even if Google Maps is also registered.
    kQVLUsedMapEngine = QVLUsedMapEngineQuorvelMapEngine;
    const auto map = QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr);
    const auto engineMap = std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(map);
    ASSERT_TRUE(engineMap);
    // The engine view held by the map adapter; the adapter's mapView() must be this same object.
    const auto engine = engineMap->quorvelMapEngine();
    ASSERT_TRUE(engine);
    EXPECT_EQ(map->mapView(), engine->view());
    // Turning gestures off through the adapter is checked on the engine's scroll and zoom
    // switches.
    map->disableGestures();
    EXPECT_FALSE(engine->enableScrollGesture());
    EXPECT_FALSE(engine->enableZoomGesture());
    // The camera set through the adapter is read back through it; the target is compared with a
    // tolerance of 1e-9 degrees and the zoom exactly.
    map->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget({1, 2}, 18));
    EXPECT_NEAR(map->camera()->target().latitude, 1, 1e-9);
    EXPECT_NEAR(map->camera()->target().longitude, 2, 1e-9);
    EXPECT_EQ(map->camera()->zoom(), 18.0);

    const auto marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    ASSERT_TRUE(marker);
    // The marker is attached to the map before its z-index and position are set, and the engine
    // node must then hold the engine as its map along with both values.
    marker->setMapView(map);
    marker->setZIndex(5);
    marker->setPosition({1, 2});
    const auto node = std::dynamic_pointer_cast<QVLMapEngineMarkerWrapper>(marker)->marker();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->map(), engine);
    EXPECT_EQ(node->zIndex(), 5);
    EXPECT_EQ(node->coordinate(), (cl::LocationCoordinate2D{1, 2}));

    // The file layer is only attached and detached, which checks that both steps run without
    // failing.
    const auto tiles = QVLIndoorMapSDKWrapperHelper::createTilesFileLayer();
    tiles->setMapView(map);
    tiles->setMapView(nullptr);
    const auto urlTiles = QVLIndoorMapSDKWrapperHelper::createTilesUrlLayer();
    // The base URL is set before attaching. Attaching gives the engine tile layer the engine as
    // its map, and setMapView(nullptr) clears that map again.
    urlTiles->setAbsoluteBaseTileUrl("https://tiles.example/plan");
    urlTiles->setMapView(map);
    const auto urlLayer =
        std::dynamic_pointer_cast<QVLMapEngineTilesUrlLayerWrapper>(urlTiles)->tileLayer();
    ASSERT_TRUE(urlLayer);
    EXPECT_EQ(urlLayer->map(), engine);
    urlTiles->setMapView(nullptr);
    EXPECT_EQ(urlLayer->map(), nullptr);
}

// Records each marker tap and counts taps on open ground. A marker tap returns true for every
// marker.
class MarkerTapRecorder : public QVLIndoorMapSDKEventDelegate {
  public:
    std::optional<bool> mapViewDidTapMarker(
        const QVLIndoorMapSDKMarkerWrapperPtr& marker) override {
        tapped.push_back(marker);
        return true;
    }
    void mapViewDidTapAtCoordinate(cl::LocationCoordinate2D) override { ++groundTaps; }
    std::vector<QVLIndoorMapSDKMarkerWrapperPtr> tapped;
    int groundTaps = 0;
};

// Every level change makes a new map; a host that moves its overlays over passes each
// element from the old engine view to the new one. The element is placed by the new
// view: a tap where the new map shows its position finds it, user data and all.
TEST(AdapterFactoryWithRealEngine, AnElementMovedToAnotherMapIsPlacedThere) {
    BackendChoiceGuard choiceGuard;
    kQVLUsedMapEngine = QVLUsedMapEngineQuorvelMapEngine;
    const cl::LocationCoordinate2D first{48.137154, 11.576124};
    const cl::LocationCoordinate2D second{48.137154, 11.582848};  // about 500 m east
    // The window has the same 320x480 size as both map frames, so the projected point of a
    // coordinate is also a window point.
    auto window = ui::Window::create({0, 0, 320, 480});
    // Each call makes a new map adapter, sizes its view and centres the camera on the target at
    // zoom 18.
    auto mapAt = [](cl::LocationCoordinate2D target) {
        auto map = QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr);
        map->mapView()->setFrame({0, 0, 320, 480});
        map->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(target, 18));
        return map;
    };
    const auto oldMap = mapAt(first);
    const auto newMap = mapAt(second);
    // Only the new map is in the window, so the injected tap can reach nothing else.
    window->addSubview(newMap->mapView());
    auto recorder = std::make_shared<MarkerTapRecorder>();
    newMap->setEventDelegate(recorder);

    const auto marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    marker->setIcon(gfx::Image::filled(30, 30, {200, 30, 30, 255}));
    marker->setPosition(second);
    marker->setUserData(std::string("desk"));
    // The marker is first placed by the old map, and the run loop lets that view act on it before
    // the move.
    marker->setMapView(oldMap);
    dispatch::RunLoop::main().runFor(0.1);
    marker->setMapView(newMap);
    dispatch::RunLoop::main().runFor(0.1);
    // User data and position must survive the move between maps.
    EXPECT_EQ(std::any_cast<std::string>(marker->userData()), "desk");
    EXPECT_NEAR(marker->position().longitude, second.longitude, 1e-9);

    // Taps the window point where the new map shows `second`, the marker's position. The tap must
    // hit the marker, and a ground tap would count as a failure.
    ui::TouchInjector(window).tap(newMap->projectionPointForCoordinate(second));
    dispatch::RunLoop::main().runFor(0.5);
    ASSERT_EQ(recorder->tapped.size(), 1u);
    EXPECT_EQ(recorder->groundTaps, 0);
    EXPECT_EQ(std::any_cast<std::string>(recorder->tapped[0]->userData()), "desk");
}

}  // namespace
