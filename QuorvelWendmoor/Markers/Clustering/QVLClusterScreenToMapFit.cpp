#include "QuorvelWendmoor/Markers/Clustering/QVLClusterScreenToMapFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Grid lines per side on which a fit is checked; the rectangle's corners are among them.
constexpr std::size_t kCheckLines = 9;
// How much the fit's largest miss on the grid is widened into its bound: between grid
// points the difference of two smooth maps stays of the size it has at them.
constexpr double kErrorMargin = 8.0;
// Units in the last place of the largest map coordinate added to the bound: the exact
// answers carry the rounding of their transcendental functions, which no grid samples
// everywhere.
constexpr double kRoundingUlps = 64.0;
// The projective denominator must stay this far from 0 over the rectangle (it is 1 at the
// minimum corner): near the horizon the map is too steep to bound.
constexpr double kSmallestDenominator = 0.1;

bool isUsableArea(cg::Rect area) {
    return area.size.width > 0 && area.size.height > 0 &&
           std::isfinite(area.origin.x + area.size.width) &&
           std::isfinite(area.origin.y + area.size.height);
}

// A fit's bound from its largest miss on the check grid and the largest map coordinate
// there: widened by kErrorMargin, plus kRoundingUlps units in the last place.
double boundOfLargestMiss(double largestMiss, double largestCoordinate) {
    const double ulp = largestCoordinate * std::numeric_limits<double>::epsilon();
    return kErrorMargin * largestMiss + kRoundingUlps * ulp;
}

bool isFinite(const mk::MapPoint& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// The points a fit is checked on: kCheckLines lines each way over the rectangle, row by
// row; the last line lies exactly on the far edge, not on a sum that may round past it.
std::vector<cg::Point> fitCheckGrid(double minX, double minY, double width, double height,
                                    double maxX, double maxY) {
    std::vector<cg::Point> grid;
    grid.reserve(kCheckLines * kCheckLines);
    for (std::size_t row = 0; row < kCheckLines; ++row) {
        for (std::size_t column = 0; column < kCheckLines; ++column) {
            const double u = static_cast<double>(column) / (kCheckLines - 1);
            const double v = static_cast<double>(row) / (kCheckLines - 1);
            grid.push_back({column + 1 == kCheckLines ? maxX : minX + u * width,
                            row + 1 == kCheckLines ? maxY : minY + v * height});
        }
    }
    return grid;
}

}  // namespace

std::optional<QVLClusterScreenToMapFit> QVLClusterScreenToMapFit::fit(cg::Rect area,
                                                                      const ExactMapPoints& exact,
                                                                      double largestErrorBound) {
    if (!isUsableArea(area)) {
        return std::nullopt;
    }
    QVLClusterScreenToMapFit fit;
    fit.setRectangle(area);
    std::array<mk::MapPoint, 4> cornerOffsets;
    if (!fit.fitThroughCorners(exact, cornerOffsets)) {
        return std::nullopt;
    }
    const double smallestDenominator = fit.smallestDenominator();
    if (!(smallestDenominator >= kSmallestDenominator)) {
        return std::nullopt;
    }
    if (!fit.boundErrorOnGrid(exact, largestErrorBound)) {
        return std::nullopt;
    }
    fit.prepareInverse();
    fit.slope_ = fit.slopeBound(cornerOffsets, smallestDenominator);
    return fit;
}

void QVLClusterScreenToMapFit::setRectangle(cg::Rect area) {
    minX_ = area.origin.x;
    minY_ = area.origin.y;
    maxX_ = area.origin.x + area.size.width;
    maxY_ = area.origin.y + area.size.height;
    inverseWidth_ = 1.0 / (maxX_ - minX_);
    inverseHeight_ = 1.0 / (maxY_ - minY_);
    width_ = area.size.width;
    height_ = area.size.height;
}

bool QVLClusterScreenToMapFit::fitThroughCorners(const ExactMapPoints& exact,
                                                 std::array<mk::MapPoint, 4>& offsets) {
    // The corners (0, 0), (1, 0), (1, 1), (0, 1) of the unit square.
    const std::array<cg::Point, 4> corners{cg::Point{minX_, minY_}, cg::Point{maxX_, minY_},
                                           cg::Point{maxX_, maxY_}, cg::Point{minX_, maxY_}};
    std::array<mk::MapPoint, 4> cornerMapPoints;
    exact(corners, cornerMapPoints);
    if (!std::all_of(cornerMapPoints.begin(), cornerMapPoints.end(), isFinite)) {
        return false;
    }
    origin_ = cornerMapPoints[0];
    // The square-to-quadrilateral map onto the offsets from the first corner.
    std::array<mk::MapPoint, 4>& q = offsets;
    for (std::size_t i = 0; i < 4; ++i) {
        q[i] = {cornerMapPoints[i].x - origin_.x, cornerMapPoints[i].y - origin_.y};
    }
    const double sx = -q[1].x + q[2].x - q[3].x;
    const double sy = -q[1].y + q[2].y - q[3].y;
    const double dx1 = q[1].x - q[2].x;
    const double dx2 = q[3].x - q[2].x;
    const double dy1 = q[1].y - q[2].y;
    const double dy2 = q[3].y - q[2].y;
    const double determinant = dx1 * dy2 - dx2 * dy1;
    if (!(std::abs(determinant) > 0) || !std::isfinite(determinant)) {
        return false;
    }
    g_ = (sx * dy2 - dx2 * sy) / determinant;
    h_ = (dx1 * sy - sx * dy1) / determinant;
    a_ = q[1].x + g_ * q[1].x;
    b_ = q[3].x + h_ * q[3].x;
    d_ = q[1].y + g_ * q[1].y;
    e_ = q[3].y + h_ * q[3].y;
    return true;
}

double QVLClusterScreenToMapFit::smallestDenominator() const {
    // The denominator is linear, so its corners bound it over the rectangle.
    return std::min({1.0, 1.0 + g_, 1.0 + g_ + h_, 1.0 + h_});
}

bool QVLClusterScreenToMapFit::boundErrorOnGrid(const ExactMapPoints& exact,
                                                double largestErrorBound) {
    const std::vector<cg::Point> grid = fitCheckGrid(minX_, minY_, width_, height_, maxX_, maxY_);
    std::vector<mk::MapPoint> gridMapPoints(grid.size());
    exact(grid, gridMapPoints);
    double largestMiss = 0;
    double largestCoordinate = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const mk::MapPoint fitted = mapPointAt(grid[i]);
        const mk::MapPoint& answer = gridMapPoints[i];
        if (!isFinite(answer) || !isFinite(fitted)) {
            return false;
        }
        largestMiss =
            std::max({largestMiss, std::abs(fitted.x - answer.x), std::abs(fitted.y - answer.y)});
        largestCoordinate = std::max({largestCoordinate, std::abs(answer.x), std::abs(answer.y)});
    }
    errorBound_ = boundOfLargestMiss(largestMiss, largestCoordinate);
    return errorBound_ <= largestErrorBound;
}

void QVLClusterScreenToMapFit::prepareInverse() {
    // The map is [X, Y, W] = [[a, b, 0], [d, e, 0], [g, h, 1]] [u, v, 1]; its inverse is the
    // adjugate: u = (e x - b y) / w', v = (a y - d x) / w', w' = (d h - e g) x + (b g - a h) y
    // + (a e - b d).
    inverseG_ = d_ * h_ - e_ * g_;
    inverseH_ = b_ * g_ - a_ * h_;
    inverseDeterminant_ = a_ * e_ - b_ * d_;
}

double QVLClusterScreenToMapFit::slopeBound(const std::array<mk::MapPoint, 4>& cornerOffsets,
                                            double smallestDenominator) const {
    // The offset x' = (a u + b v) / w has the derivatives (a - g x') / w in u and
    // (b - h x') / w in v, bounded by the offset's largest size (at a corner) and the
    // smallest denominator; written as (a + (a h - g b) v) / w^2 and (b + (b g - h a) u) / w^2
    // they are also bounded by their numerators' ends (linear in one coordinate) over the
    // smallest squared denominator. Either bound holds; the smaller one is taken. So for y'.
    double largestX = 0;
    double largestY = 0;
    for (const mk::MapPoint& offset : cornerOffsets) {
        largestX = std::max(largestX, std::abs(offset.x));
        largestY = std::max(largestY, std::abs(offset.y));
    }
    const double w = smallestDenominator;
    const auto derivativeBound = [w](double coefficient, double other, double largestOffset,
                                     double change) {
        return std::min((std::abs(coefficient) + std::abs(other) * largestOffset) / w,
                        std::max(std::abs(coefficient), std::abs(coefficient + change)) / (w * w));
    };
    const double ah = a_ * h_;
    const double gb = g_ * b_;
    const double dh = d_ * h_;
    const double ge = g_ * e_;
    const double slopeX = derivativeBound(a_, g_, largestX, ah - gb) * inverseWidth_ +
                          derivativeBound(b_, h_, largestX, gb - ah) * inverseHeight_;
    const double slopeY = derivativeBound(d_, g_, largestY, dh - ge) * inverseWidth_ +
                          derivativeBound(e_, h_, largestY, ge - dh) * inverseHeight_;
    // A little over, for the rounding of the fitted answers themselves.
    constexpr double kSlopeRounding = 1.0 + 1e-9;
    return std::max(slopeX, slopeY) * kSlopeRounding;
}

bool QVLClusterScreenToMapFit::fitInverse(const ExactRoundTrip& exact, double largestErrorBound) {
    inverseErrorBound_ = -1;
    if (!std::isfinite(slope_) || !(std::abs(inverseDeterminant_) > 0)) {
        return false;
    }
    const std::vector<cg::Point> grid = fitCheckGrid(minX_, minY_, width_, height_, maxX_, maxY_);
    std::vector<mk::MapPoint> mapPoints(grid.size());
    std::vector<cg::Point> screenPoints(grid.size());
    exact(grid, mapPoints, screenPoints);
    double largestMiss = 0;
    double largestCoordinate = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const cg::Point fitted = screenPointAt(mapPoints[i]);
        const cg::Point& answer = screenPoints[i];
        if (!std::isfinite(fitted.x) || !std::isfinite(fitted.y) || !std::isfinite(answer.x) ||
            !std::isfinite(answer.y)) {
            return false;
        }
        largestMiss =
            std::max({largestMiss, std::abs(fitted.x - answer.x), std::abs(fitted.y - answer.y)});
        largestCoordinate = std::max({largestCoordinate, std::abs(answer.x), std::abs(answer.y)});
    }
    const double bound = boundOfLargestMiss(largestMiss, largestCoordinate);
    if (!(bound <= largestErrorBound)) {
        return false;
    }
    inverseErrorBound_ = bound;
    return true;
}
