/*
 * Checks the engine's public surface: classes resolved by their run-time names, a factory that can
 * be hidden, the camera as a value that keeps its inputs, the projection's base type, the
 * delegate's defaults and two constants.
 */
#include <gtest/gtest.h>

#include "Platform/rt/ClassRegistry.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineCamera.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineConstants.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineDelegate.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineGeoUtils.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"

namespace {

TEST(PublishedInterface, ClassesAreFoundByTheirRunTimeNames) {
    for (const char* name :
         {"QuorvelMapEngine.QuorvelMapEngineFactory", "QuorvelMapEngine.QuorvelMapEngineCamera",
          "QuorvelMapEngine.CameraProjection", "QuorvelMapEngineGeoUtils"}) {
        // Each name must resolve in the class registry and report back exactly that name; the last
        // name has no module prefix.
        auto cls = rt::ClassRegistry::lookup(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->className(), name);
    }
    EXPECT_NE(QuorvelMapEngineFactory::lookup(), nullptr);
    EXPECT_NE(QuorvelMapEngineGeoUtils::lookup(), nullptr);
}

TEST(PublishedInterface, HiddenFactoryIsAbsent) {
    // While `hidden` lives, the factory's registry entry is removed and lookup answers null.
    rt::ClassRegistry::ScopedRemoval hidden(QuorvelMapEngineFactory::kRuntimeName);
    EXPECT_EQ(QuorvelMapEngineFactory::lookup(), nullptr);
}

TEST(PublishedInterface, CameraKeepsItsValuesUnclampedAndIsComparedByIdentity) {
    // A rotation of 350, a viewing angle of 80 and a zoom of 30, above ZOOMLEVEL_MAX of 22, are
    // all stored as given.
    auto camera = QuorvelMapEngineCamera::create({48.1, 11.5}, 350.0, 80.0, 30.0f);
    EXPECT_EQ(camera->target(), (cl::LocationCoordinate2D{48.1, 11.5}));
    EXPECT_EQ(camera->rotation(), 350.0);
    EXPECT_EQ(camera->viewingAngle(), 80.0);
    EXPECT_EQ(camera->zoom(), 30.0f);
    auto same = QuorvelMapEngineCamera::create({48.1, 11.5}, 350.0, 80.0, 30.0f);
    // This compares shared pointers: two cameras with equal values are still different objects.
    EXPECT_NE(camera, same);
    static_assert(!std::is_default_constructible_v<QuorvelMapEngineCamera>);
}

TEST(PublishedInterface, ProjectionIsPublishedAsQuorvelMapProjection) {
    std::shared_ptr<QuorvelMapProjection> projection =
        CameraProjection::create({48.1, 11.5}, {320, 480});
    // For a 320 × 480 view centred on latitude 48.1, the top-left corner lies further north.
    auto corner = projection->topLeftCoordinate();
    EXPECT_GT(corner.latitude, 48.1);
    EXPECT_NE(std::dynamic_pointer_cast<CameraProjection>(projection), nullptr);
    static_assert(!std::is_default_constructible_v<CameraProjection>);
}

// A delegate that cares only for rest events; every other member keeps the default.
class IdleOnlyDelegate : public QuorvelMapEngineDelegate {
  public:
    // The one override; it counts calls so the test can tell it from the defaults.
    void mapViewIdleAtCamera(const QuorvelMapEngineCameraPtr& camera) override { ++idles; }
    int idles = 0;
};

TEST(PublishedInterface, DelegateDefaultsAnswerLikeAnAbsentMember) {
    IdleOnlyDelegate delegate;
    QuorvelMapEngineDelegate& base = delegate;
    EXPECT_FALSE(base.mapViewDidTapMarker(nullptr));  // not handled: the engine centres
    // Members that are not overridden answer false, or null, or do nothing; only the overridden
    // idle call counts.
    EXPECT_EQ(base.tileForX(1, 2, 3), nullptr);
    base.mapViewDidChangeCamera(nullptr);
    base.mapViewIdleAtCamera(nullptr);
    EXPECT_EQ(delegate.idles, 1);
}

TEST(PublishedInterface, Constants) {
    EXPECT_EQ(ZOOMLEVEL_MAX, 22.0f);
    EXPECT_DOUBLE_EQ(DEG_TO_RAD_CONST, 3.14159265358979323846 / 180.0);
}

}  // namespace
