#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A small dense matrix of doubles, row-major, as the camera model inverts it.
struct Matrix {
    std::vector<double> values;
    std::int64_t rows = 0;
    std::int64_t cols = 0;

    // The inverse, or none for a matrix that is not square, whose value count does not
    // match its shape, or (LU path) that is singular.
    //
    // With `useAccelerate`, or for more than four rows, the inverse comes from an LU
    // factorisation with partial pivoting in double precision. Otherwise sizes 1 to 4
    // use closed-form inverses; sizes 2 to 4 are narrowed to single precision for that
    // and widened back, which the camera model relies on being cheap rather than exact.
    std::optional<Matrix> inverted(bool useAccelerate) const;

    // The `cols` values of row `row` of a square matrix; empty for a row outside it.
    std::vector<double> operator[](std::int64_t row) const;
};
