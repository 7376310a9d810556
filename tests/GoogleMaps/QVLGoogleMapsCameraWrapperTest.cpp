/*
 * Checks the camera adapter. It covers what an adapter without a camera position reports, and when
 * two cameras count as significantly different in zoom, bearing or viewing angle, using a table of
 * pairs that all share one fixed target.
 */
#include <gtest/gtest.h>

#include <limits>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsCameraWrapper.h"

namespace googlemaps_test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds a camera at a fixed target, so that only zoom, bearing and viewing angle vary between
// cases.
std::shared_ptr<QVLGoogleMapsCameraWrapper> camera(double zoom, double bearing,
                                                   double viewingAngle) {
    return QVLGoogleMapsCameraWrapper::cameraWithTarget({48.1, 11.5}, zoom, bearing, viewingAngle);
}

TEST(QVLGoogleMapsCameraWrapper, WithoutACameraPositionAnswersTheInvalidTargetAndZeros) {
    const QVLGoogleMapsCameraWrapper empty(nullptr);
    EXPECT_EQ(empty.target(), cl::kLocationCoordinate2DInvalid);
    EXPECT_EQ(empty.zoom(), 0.0);
    EXPECT_EQ(empty.bearing(), 0.0);
    EXPECT_EQ(empty.viewingAngle(), 0.0);
    // The empty adapter compares as if all its values were zero: a camera of zeros is not
    // significantly different from it, while one at zoom 18 is.
    EXPECT_FALSE(empty.isSignificantlyDifferentFrom(camera(0, 0, 0)));
    EXPECT_TRUE(empty.isSignificantlyDifferentFrom(camera(18, 0, 0)));
}

TEST(QVLGoogleMapsCameraWrapper, SignificantDifferencesOfZoomBearingAndTilt) {
    struct Case {
        const char* name;
        double zoomA, bearingA, tiltA, zoomB, bearingB, tiltB;
        bool significant;
    };
    const Case cases[] = {
        {"equal", 18.5, 0, 0, 18.5, 0, 0, false},
        // The SDK keeps zooms in single precision: 18.51f lies just above 0.01 from 18.5,
        // so this pair differs (a difference of exactly 0.01 would not).
        {"zoom 18.50 and 18.51", 18.5, 0, 0, 18.51, 0, 0, true},
        {"zoom within", 18.5, 0, 0, 18.505, 0, 0, false},
        {"bearing 10.0 and 10.6", 18, 10.0, 0, 18, 10.6, 0, true},
        {"bearing within", 18, 10.0, 0, 18, 10.5, 0, false},
        // No wrap-around: these differ by 360.
        {"bearing across north", 18, 359.8, 0, 18, -0.2, 0, true},
        {"bearing a full turn", 18, 360.0, 0, 18, 0.0, 0, false},
        {"tilt beyond", 18, 0, 30.0, 18, 0, 30.6, true},
        {"tilt within", 18, 0, 30.0, 18, 0, 30.5, false},
        // A difference that is no number is not greater than anything.
        {"zoom no number", 18, 0, 0, kNaN, 0, 0, false},
    };
    // Each row builds two fresh cameras and streams the row's name, so a failing row can be found.
    // Going by the table, zoom must differ by more than 0.01, and bearing or tilt by more than
    // 0.5.
    for (const auto& c : cases) {
        EXPECT_EQ(camera(c.zoomA, c.bearingA, c.tiltA)
                      ->isSignificantlyDifferentFrom(camera(c.zoomB, c.bearingB, c.tiltB)),
                  c.significant)
            << c.name;
    }
}

}  // namespace
}  // namespace googlemaps_test
