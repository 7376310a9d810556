/*
 * Inverts the camera model's small row-major matrices. `inverted` first rejects a matrix that is
 * not square or whose value count does not fit its shape. When asked to, or for more than four
 * rows, it inverts through a double-precision LU factorisation. Otherwise it uses a closed-form
 * fixed-size inverse computed in single precision. Both paths copy Eigen's result into a new
 * Matrix through `fromEigen`, and `operator[]` copies out one row.
 */
#include "QuorvelMapEngine/Utils/Matrix.h"

#include <Eigen/Dense>
#include <cmath>

namespace {

using RowMajorXd = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Fails on a negative dimension or a count other than rows*cols; a 3x3 matrix holding 8 values
// fails.
bool hasConsistentShape(const Matrix& m) {
    return m.rows >= 0 && m.cols >= 0 &&
           static_cast<std::size_t>(m.rows) * static_cast<std::size_t>(m.cols) == m.values.size();
}

// The result is row-major and contiguous, so `data()` to `data()+size()` copies the rows in order.
Matrix fromEigen(const RowMajorXd& m) {
    return {std::vector<double>(m.data(), m.data() + m.size()), m.rows(), m.cols()};
}

// Double precision through an LU factorisation with partial pivoting. A zero pivot
// means the matrix is singular; a factorisation that produced anything but finite
// numbers counts as failed as well.
std::optional<Matrix> invertedByLu(const Matrix& m) {
    // Views the values without copying; the caller has checked that rows*cols equals
    // `values.size()`.
    Eigen::Map<const RowMajorXd> a(m.values.data(), m.rows, m.cols);
    Eigen::PartialPivLU<RowMajorXd> lu(a);
    const RowMajorXd& factors = lu.matrixLU();
    // The diagonal of the combined LU factors is U's diagonal, so a zero or non-finite entry here
    // rejects the matrix before any inverse is formed.
    for (Eigen::Index i = 0; i < factors.rows(); ++i) {
        if (factors(i, i) == 0.0 || !std::isfinite(factors(i, i))) {
            return std::nullopt;
        }
    }
    RowMajorXd inverse = lu.inverse();
    // Even with nonzero pivots the inverse can overflow, so a non-finite entry rejects it as well.
    if (!inverse.allFinite()) {
        return std::nullopt;
    }
    return fromEigen(inverse);
}

// Closed-form inverse of a fixed size in single precision, widened back to double.
template <int N>
Matrix invertedInSinglePrecision(const Matrix& m) {
    using Fixed = Eigen::Matrix<float, N, N, Eigen::RowMajor>;
    // The caller guarantees rows == cols == N, so the map reads exactly N*N doubles.
    Fixed narrowed = Eigen::Map<const Eigen::Matrix<double, N, N, Eigen::RowMajor>>(m.values.data())
                         .template cast<float>();
    Fixed inverse = narrowed.inverse();
    RowMajorXd widened = inverse.template cast<double>();
    return fromEigen(widened);
}

}  // namespace

std::optional<Matrix> Matrix::inverted(bool useAccelerate) const {
    if (rows != cols || !hasConsistentShape(*this)) {
        return std::nullopt;
    }
    // `useAccelerate` takes precedence at every size, including 0 and 1.
    if (useAccelerate || rows > 4) {
        return invertedByLu(*this);
    }
    switch (rows) {
        case 0:
            // A 0x0 matrix is returned as its own inverse.
            return *this;
        case 1:
            return Matrix{{1.0 / values[0]}, 1, 1};
        case 2:
            return invertedInSinglePrecision<2>(*this);
        case 3:
            return invertedInSinglePrecision<3>(*this);
        default:
            // Only four rows reach this case, since larger sizes returned above.
            return invertedInSinglePrecision<4>(*this);
    }
}

std::vector<double> Matrix::operator[](std::int64_t row) const {
    if (row < 0 || row >= rows || !hasConsistentShape(*this)) {
        return {};
    }
    // Row r starts at offset r*cols; for example, row 2 of a 3x3 matrix holds values 6 to 8.
    auto begin = values.begin() + row * cols;
    return {begin, begin + cols};
}
