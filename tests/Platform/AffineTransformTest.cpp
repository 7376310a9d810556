/*
 * Tests cg::AffineTransform: the order in which added steps apply, the rotation direction, inverse
 * round trips, what singular transforms answer, and how sizes and rects are mapped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Platform/cg/AffineTransform.h"

using cg::AffineTransform;
using cg::Point;
using cg::Rect;
using cg::Size;

namespace {

// Uses an absolute tolerance of 1e-9 on each axis.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

}  // namespace

// The step added last acts first: (1,1) is scaled to (2,3), then translated to (12,23).
TEST(AffineTransform, StepsActOnCoordinatesBeforeTheTransformTheyAreAddedTo) {
    // translate then scale, as a drawing context builds it: the scale acts first.
    auto t = AffineTransform::makeTranslation(10, 20).scaledBy(2, 3);
    expectNear(t.apply(Point{1, 1}), {12, 23});
    // concat: this transform first, then the argument.
    auto u = AffineTransform::makeScale(2, 3).concat(AffineTransform::makeTranslation(10, 20));
    expectNear(u.apply(Point{1, 1}), {12, 23});
    EXPECT_EQ(t, u);
}

// A quarter turn maps (1,0) to (0,1). With y pointing down, that is a clockwise turn.
TEST(AffineTransform, RotationTurnsClockwiseOnAYDownScreen) {
    auto quarter = AffineTransform::makeRotation(std::numbers::pi / 2);
    expectNear(quarter.apply(Point{1, 0}), {0, 1});  // right -> down
    expectNear(quarter.apply(Point{0, 1}), {-1, 0});
    // Rotating about a centre: translate to it, rotate, translate back.
    auto aboutCentre =
        AffineTransform::makeTranslation(5, 5).rotatedBy(std::numbers::pi).translatedBy(-5, -5);
    // Steps apply last-added first: (0,0) is moved to (-5,-5), rotated by pi to (5,5), then moved
    // back to (10,10).
    expectNear(aboutCentre.apply(Point{0, 0}), {10, 10});
}

TEST(AffineTransform, InverseUndoesTheTransform) {
    const AffineTransform transforms[] = {
        AffineTransform::makeTranslation(-3, 7),
        AffineTransform::makeScale(0.25, 4).rotatedBy(0.7).translatedBy(100, -50),
        {1, 2, 3, 4, 5, 6},
        AffineTransform::makeScale(1e-6, 1e-6),  // tiny but invertible
    };
    for (const auto& t : transforms) {
        ASSERT_TRUE(t.isInvertible());
        // The transform followed by its inverse should map each point back to itself.
        auto roundTrip = t.concat(t.inverted());
        for (Point p : {Point{0, 0}, Point{1.5, -2}, Point{300, 40}}) {
            Point back = roundTrip.apply(p);
            // The tolerance grows with the coordinate: for x = 300 it is 1e-6 * 301.
            EXPECT_NEAR(back.x, p.x, 1e-6 * (1 + std::abs(p.x)));
            EXPECT_NEAR(back.y, p.y, 1e-6 * (1 + std::abs(p.y)));
        }
    }
}

// Covers a zero scale, a zero determinant, a NaN entry and an infinite translation. All of them
// must answer the identity when inverted.
TEST(AffineTransform, TransformsThatCannotBeInvertedAnswerTheIdentity) {
    const AffineTransform singular[] = {
        AffineTransform::makeScale(0, 1),
        {1, 2, 2, 4, 0, 0},  // parallel columns
        {NAN, 0, 0, 1, 0, 0},
        AffineTransform::makeTranslation(INFINITY, 0),
    };
    for (const auto& t : singular) {
        EXPECT_FALSE(t.isInvertible());
        EXPECT_TRUE(t.inverted().isIdentity());
    }
}

TEST(AffineTransform, SizesIgnoreTranslationAndRectsBecomeBoundingBoxes) {
    auto t = AffineTransform::makeTranslation(100, 100).scaledBy(2, -1);
    // A size drops the translation: (3,4) is scaled by (2,-1) to give (6,-4).
    EXPECT_EQ(t.apply(Size{3, 4}), (Size{6, -4}));
    // x runs from 1 to 3, which maps to 102 to 106; y runs from 1 to 3, which maps to 99 down to
    // 97. The bounding box is therefore (102, 97, 4, 2).
    EXPECT_EQ(t.apply(Rect(1, 1, 2, 2)), Rect(102, 97, 4, 2));

    // Turning a 2 x 2 square by 45 degrees puts its corners at x = -√2 and x = √2, and at y = 0
    // and y = 2√2. The bounding box is 2√2 on each side.
    auto rotated = AffineTransform::makeRotation(std::numbers::pi / 4).apply(Rect(0, 0, 2, 2));
    EXPECT_NEAR(rotated.origin.x, -std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(rotated.size.width, 2 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(rotated.size.height, 2 * std::sqrt(2.0), 1e-9);

    EXPECT_TRUE(t.apply(Rect::null()).isNull());
}
