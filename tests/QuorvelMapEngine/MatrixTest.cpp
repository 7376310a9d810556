/*
 * Tests Matrix::inverted, which gives an empty result for non-square input, for a value count that
 * is not rows×cols, for negative dimensions and for singular input. Results are checked by
 * multiplying them back with a plain row-major product and comparing the result to the identity
 * within a tolerance. The tolerance used for each size shows which precision it is computed in.
 */
#include <gtest/gtest.h>

#include "QuorvelMapEngine/Utils/Matrix.h"

namespace {

// Row-major product: entry (i,j) at i*cols+j sums row i of a against column j of b. Callers must
// pass a.cols equal to b.rows.
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix p{std::vector<double>(a.rows * b.cols, 0.0), a.rows, b.cols};
    for (std::int64_t i = 0; i < a.rows; ++i) {
        for (std::int64_t j = 0; j < b.cols; ++j) {
            for (std::int64_t k = 0; k < a.cols; ++k) {
                p.values[i * b.cols + j] += a.values[i * a.cols + k] * b.values[k * b.cols + j];
            }
        }
    }
    return p;
}

void expectIdentity(const Matrix& m, double tolerance) {
    for (std::int64_t i = 0; i < m.rows; ++i) {
        for (std::int64_t j = 0; j < m.cols; ++j) {
            // The row,col pair is printed so a failure names the entry that is off.
            EXPECT_NEAR(m.values[i * m.cols + j], i == j ? 1.0 : 0.0, tolerance) << i << "," << j;
        }
    }
}

// Five rows, one size past the 1 to 4 sizes that the single-precision test covers.
const Matrix kRegular5{{4, 1, 0, 2, 1,  //
                        1, 5, 1, 0, 0,  //
                        0, 1, 6, 1, 2,  //
                        2, 0, 1, 7, 1,  //
                        1, 0, 2, 1, 8},
                       5,
                       5};

TEST(Matrix, NonSquareOrMisshapenMatricesHaveNoInverse) {
    EXPECT_FALSE((Matrix{{1, 2, 3, 4, 5, 6}, 2, 3}.inverted(false)));
    EXPECT_FALSE((Matrix{{1, 2, 3, 4, 5, 6}, 2, 3}.inverted(true)));
    // Only three values for a 2×2 shape, so the value count does not match rows×cols.
    EXPECT_FALSE((Matrix{{1, 2, 3}, 2, 2}.inverted(false)));
    EXPECT_FALSE((Matrix{{}, -1, -1}.inverted(true)));
}

TEST(Matrix, SingularMatricesHaveNoInverseOnTheLuPath) {
    Matrix singular = kRegular5;
    // Row 4 becomes a multiple of row 1, so the rows are linearly dependent and the determinant is
    // zero.
    for (int j = 0; j < 5; ++j) {
        singular.values[4 * 5 + j] = 2 * singular.values[1 * 5 + j];  // row 4 = 2 * row 1
    }
    EXPECT_FALSE(singular.inverted(false));
    // Determinant 1*4 − 2*2 = 0.
    EXPECT_FALSE((Matrix{{1, 2, 2, 4}, 2, 2}.inverted(true)));
}

TEST(Matrix, LuInverseIsDoublePrecision) {
    auto inverse = kRegular5.inverted(false);
    ASSERT_TRUE(inverse);
    EXPECT_EQ(inverse->rows, 5);
    // A tolerance of 1e-14 is far below float rounding (about 1e-7), so only double arithmetic
    // passes.
    expectIdentity(product(kRegular5, *inverse), 1e-14);

    Matrix m3{{2, -1, 0, -1, 2, -1, 0, -1, 2}, 3, 3};
    auto lu = m3.inverted(true);
    ASSERT_TRUE(lu);
    expectIdentity(product(m3, *lu), 1e-15);
}

TEST(Matrix, SmallInversesAreSinglePrecision) {
    EXPECT_EQ((Matrix{{4}, 1, 1}.inverted(false)->values), std::vector<double>{0.25});
    // 1/3 narrowed to float is not 1/3 in double: the closed-form path narrows.
    auto third = Matrix{{3, 0, 0, 3}, 2, 2}.inverted(false);
    ASSERT_TRUE(third);
    // 1.0f/3.0f widened to double differs from 1.0/3.0 in the low bits, so this exact match proves
    // the result was narrowed to float.
    EXPECT_EQ(third->values[0], static_cast<double>(1.0f / 3.0f));
    for (std::int64_t n : {2, 3, 4}) {
        Matrix m{std::vector<double>(n * n, 0.0), n, n};
        for (std::int64_t i = 0; i < n; ++i) {
            for (std::int64_t j = 0; j < n; ++j) {
                // For n=3, row 0 is {5, 0.25, 0}. The large diagonal keeps each matrix regular,
                // and 1e-6 allows for float rounding.
                m.values[i * n + j] = (i == j) ? 5.0 + i : 0.5 * (i + 1) - 0.25 * j;
            }
        }
        auto inverse = m.inverted(false);
        ASSERT_TRUE(inverse) << n;
        expectIdentity(product(m, *inverse), 1e-6);
    }
}

TEST(Matrix, RowSubscriptCopiesOneRow) {
    Matrix m{{1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3};
    EXPECT_EQ(m[1], (std::vector<double>{4, 5, 6}));
    // Both a row index past the end and a negative row index give an empty vector.
    EXPECT_TRUE(m[3].empty());
    EXPECT_TRUE(m[-1].empty());
}

}  // namespace
