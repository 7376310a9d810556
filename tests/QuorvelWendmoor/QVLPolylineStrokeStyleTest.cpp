#include <gtest/gtest.h>

#include "QuorvelWendmoor/adapters/QVLPolylineStrokeStyle.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace qvl_polyline_stroke_style_test {

namespace {

const cg::Color kRed = cg::Color::rgba(1, 0, 0);
const cg::Color kGreen = cg::Color::rgba(0, 1, 0);
const cg::Color kBlue = cg::Color::rgba(0, 0, 1);

TEST(QVLPolylineStrokeStyle, ShadesOnlyBetweenTwoGivenColours) {
    const auto shaded = QVLPolylineStrokeStyle::styleForPolyline(kGreen, {kRed, kBlue, kGreen});
    ASSERT_TRUE(shaded.isGradient());
    EXPECT_EQ(shaded.startColor, kRed);
    EXPECT_EQ(shaded.endColor, kBlue);

    // One colour is no gradient: the line is solid in its stroke colour.
    const auto single = QVLPolylineStrokeStyle::styleForPolyline(kRed, {kRed});
    EXPECT_FALSE(single.isGradient());
    EXPECT_EQ(single.startColor, kRed);

    const auto none = QVLPolylineStrokeStyle::styleForPolyline(kGreen, {});
    EXPECT_FALSE(none.isGradient());
    EXPECT_EQ(none.startColor, kGreen);
    EXPECT_EQ(QVLPolylineStrokeStyle::styleForPolyline(std::nullopt, {}).startColor,
              cg::Color::clear());
}

}  // namespace

}  // namespace qvl_polyline_stroke_style_test
