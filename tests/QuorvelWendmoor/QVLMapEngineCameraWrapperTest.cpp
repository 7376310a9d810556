#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"

namespace {

struct Camera {
    double zoom, bearing, viewingAngle;
};

struct ComparisonCase {
    const char* name;
    Camera a, b;
    bool significant;
};

// Named, so GoogleTest does not print the case's raw bytes (padding included).
void PrintTo(const ComparisonCase& c, std::ostream* out) {
    *out << c.name;
}

std::shared_ptr<QVLMapEngineCameraWrapper> make(const Camera& c) {
    return QVLMapEngineCameraWrapper::cameraWithTarget({10, 20}, c.zoom, c.bearing, c.viewingAngle);
}

class CameraComparisonTest : public testing::TestWithParam<ComparisonCase> {};

TEST_P(CameraComparisonTest, AppliesTheThresholds) {
    const auto& c = GetParam();
    EXPECT_EQ(make(c.a)->isSignificantlyDifferentFrom(make(c.b)), c.significant);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Thresholds, CameraComparisonTest,
    testing::Values(ComparisonCase{"Equal", {18.5, 0, 0}, {18.5, 0, 0}, false},
                    // Zooms are kept in single precision: 18.51f lies just above 0.01 from 18.5, so
                    // that pair counts as different; 18.505 stays within.
                    ComparisonCase{"ZoomWithin", {18.5, 0, 0}, {18.505, 0, 0}, false},
                    ComparisonCase{"ZoomSinglePrecisionStep", {18.5, 0, 0}, {18.51, 0, 0}, true},
                    ComparisonCase{"ZoomBeyond", {18.5, 0, 0}, {18.52, 0, 0}, true},
                    ComparisonCase{"BearingWithin", {18, 10.0, 0}, {18, 10.5, 0}, false},
                    ComparisonCase{"BearingBeyond", {18, 10.0, 0}, {18, 10.6, 0}, true},
                    // No wrap-around: fmod keeps the sign, so these differ by 360.
                    ComparisonCase{"BearingAcrossNorth", {18, 359.8, 0}, {18, -0.2, 0}, true},
                    ComparisonCase{"BearingFullTurn", {18, 360.0, 0}, {18, 0.0, 0}, false},
                    ComparisonCase{"BearingTwoTurns", {18, 725.0, 0}, {18, 5.2, 0}, false},
                    ComparisonCase{"ViewingAngleWithin", {18, 0, 30.0}, {18, 0, 30.5}, false},
                    ComparisonCase{"ViewingAngleBeyond", {18, 0, 30.0}, {18, 0, 30.6}, true},
                    // A NaN difference is not greater than anything.
                    ComparisonCase{"NaNZoom", {18, 0, 0}, {kNaN, 0, 0}, false},
                    ComparisonCase{"NaNBearing", {18, kNaN, 0}, {18, 0, 0}, false}),
    [](const testing::TestParamInfo<ComparisonCase>& info) { return info.param.name; });

TEST(QVLMapEngineCameraWrapper, WithoutEngineCameraAnswersInvalidTargetAndZeros) {
    const QVLMapEngineCameraWrapper empty(nullptr);
    EXPECT_EQ(empty.target(), cl::kLocationCoordinate2DInvalid);
    EXPECT_EQ(empty.zoom(), 0.0);
    EXPECT_EQ(empty.bearing(), 0.0);
    EXPECT_EQ(empty.viewingAngle(), 0.0);
    // Compared with a camera of zeros it is the same camera; with a null one too.
    EXPECT_FALSE(empty.isSignificantlyDifferentFrom(make({0, 0, 0})));
    EXPECT_FALSE(empty.isSignificantlyDifferentFrom(nullptr));
    EXPECT_TRUE(empty.isSignificantlyDifferentFrom(make({18, 0, 0})));
}

TEST(QVLMapEngineCameraWrapper, MapsBearingToTheEngineRotationAndNarrowsTheZoom) {
    const auto camera = QVLMapEngineCameraWrapper::cameraWithTarget({48.1, 11.5}, 18.3, 42.0, 30.0);
    ASSERT_TRUE(camera->camera());
    EXPECT_EQ(camera->camera()->rotation(), 42.0);
    EXPECT_EQ(camera->camera()->viewingAngle(), 30.0);
    EXPECT_EQ(camera->camera()->zoom(), 18.3f);
    EXPECT_EQ(camera->zoom(), static_cast<double>(18.3f));
    EXPECT_EQ(camera->target(), (cl::LocationCoordinate2D{48.1, 11.5}));
}

}  // namespace
