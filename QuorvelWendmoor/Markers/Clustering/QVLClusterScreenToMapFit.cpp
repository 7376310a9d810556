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
    if (!(area.size.width > 0) || !(area.size.height > 0) ||
        !std::isfinite(area.origin.x + area.size.width) ||
        !std::isfinite(area.origin.y + area.size.height)) {
        return std::nullopt;
    }
    QVLClusterScreenToMapFit fit;
    fit.minX_ = area.origin.x;
    fit.minY_ = area.origin.y;
    fit.maxX_ = area.origin.x + area.size.width;
    fit.maxY_ = area.origin.y + area.size.height;
    fit.inverseWidth_ = 1.0 / (fit.maxX_ - fit.minX_);
    fit.inverseHeight_ = 1.0 / (fit.maxY_ - fit.minY_);

    // The corners (0, 0), (1, 0), (1, 1), (0, 1) of the unit square.
    const std::array<cg::Point, 4> corners{
        cg::Point{fit.minX_, fit.minY_}, cg::Point{fit.maxX_, fit.minY_},
        cg::Point{fit.maxX_, fit.maxY_}, cg::Point{fit.minX_, fit.maxY_}};
    std::array<mk::MapPoint, 4> cornerMapPoints;
    exact(corners, cornerMapPoints);
    if (!std::all_of(cornerMapPoints.begin(), cornerMapPoints.end(), isFinite)) {
        return std::nullopt;
    }
    fit.origin_ = cornerMapPoints[0];
    // The square-to-quadrilateral map onto the offsets from the first corner.
    std::array<mk::MapPoint, 4> q;
    for (std::size_t i = 0; i < 4; ++i) {
        q[i] = {cornerMapPoints[i].x - fit.origin_.x, cornerMapPoints[i].y - fit.origin_.y};
    }
    const double sx = -q[1].x + q[2].x - q[3].x;
    const double sy = -q[1].y + q[2].y - q[3].y;
    const double dx1 = q[1].x - q[2].x;
    const double dx2 = q[3].x - q[2].x;
    const double dy1 = q[1].y - q[2].y;
    const double dy2 = q[3].y - q[2].y;
    const double determinant = dx1 * dy2 - dx2 * dy1;
    if (!(std::abs(determinant) > 0) || !std::isfinite(determinant)) {
        return std::nullopt;
    }
    fit.g_ = (sx * dy2 - dx2 * sy) / determinant;
    fit.h_ = (dx1 * sy - sx * dy1) / determinant;
    fit.a_ = q[1].x + fit.g_ * q[1].x;
    fit.b_ = q[3].x + fit.h_ * q[3].x;
    fit.d_ = q[1].y + fit.g_ * q[1].y;
    fit.e_ = q[3].y + fit.h_ * q[3].y;
    // The denominator is linear, so its corners bound it over the rectangle.
    const double smallestDenominator =
        std::min({1.0, 1.0 + fit.g_, 1.0 + fit.g_ + fit.h_, 1.0 + fit.h_});
    if (!(smallestDenominator >= kSmallestDenominator)) {
        return std::nullopt;
    }

    const std::vector<cg::Point> grid =
        fitCheckGrid(fit.minX_, fit.minY_, area.size.width, area.size.height, fit.maxX_, fit.maxY_);
    std::vector<mk::MapPoint> gridMapPoints(grid.size());
    exact(grid, gridMapPoints);
    double largestMiss = 0;
    double largestCoordinate = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const mk::MapPoint fitted = fit.mapPointAt(grid[i]);
        const mk::MapPoint& answer = gridMapPoints[i];
        if (!isFinite(answer) || !isFinite(fitted)) {
            return std::nullopt;
        }
        largestMiss =
            std::max({largestMiss, std::abs(fitted.x - answer.x), std::abs(fitted.y - answer.y)});
        largestCoordinate = std::max({largestCoordinate, std::abs(answer.x), std::abs(answer.y)});
    }
    const double ulp = largestCoordinate * std::numeric_limits<double>::epsilon();
    fit.errorBound_ = kErrorMargin * largestMiss + kRoundingUlps * ulp;
    if (!(fit.errorBound_ <= largestErrorBound)) {
        return std::nullopt;
    }
    fit.width_ = area.size.width;
    fit.height_ = area.size.height;
    // The map is [X, Y, W] = [[a, b, 0], [d, e, 0], [g, h, 1]] [u, v, 1]; its inverse is the
    // adjugate: u = (e x - b y) / w', v = (a y - d x) / w', w' = (d h - e g) x + (b g - a h) y
    // + (a e - b d).
    fit.inverseG_ = fit.d_ * fit.h_ - fit.e_ * fit.g_;
    fit.inverseH_ = fit.b_ * fit.g_ - fit.a_ * fit.h_;
    fit.inverseDeterminant_ = fit.a_ * fit.e_ - fit.b_ * fit.d_;
    // The offset x' = (a u + b v) / w has the derivatives (a - g x') / w in u and
    // (b - h x') / w in v, bounded by the offset's largest size (at a corner) and the
    // smallest denominator; written as (a + (a h - g b) v) / w^2 and (b + (b g - h a) u) / w^2
    // they are also bounded by their numerators' ends (linear in one coordinate) over the
    // smallest squared denominator. Either bound holds; the smaller one is taken. So for y'.
    double largestX = 0;
    double largestY = 0;
    for (const mk::MapPoint& offset : q) {
        largestX = std::max(largestX, std::abs(offset.x));
        largestY = std::max(largestY, std::abs(offset.y));
    }
    const double w = smallestDenominator;
    const auto derivativeBound = [w](double coefficient, double other, double largestOffset,
                                     double change) {
        return std::min((std::abs(coefficient) + std::abs(other) * largestOffset) / w,
                        std::max(std::abs(coefficient), std::abs(coefficient + change)) / (w * w));
    };
    const double ah = fit.a_ * fit.h_;
    const double gb = fit.g_ * fit.b_;
    const double dh = fit.d_ * fit.h_;
    const double ge = fit.g_ * fit.e_;
    const double slopeX = derivativeBound(fit.a_, fit.g_, largestX, ah - gb) * fit.inverseWidth_ +
                          derivativeBound(fit.b_, fit.h_, largestX, gb - ah) * fit.inverseHeight_;
    const double slopeY = derivativeBound(fit.d_, fit.g_, largestY, dh - ge) * fit.inverseWidth_ +
                          derivativeBound(fit.e_, fit.h_, largestY, ge - dh) * fit.inverseHeight_;
    // A little over, for the rounding of the fitted answers themselves.
    constexpr double kSlopeRounding = 1.0 + 1e-9;
    fit.slope_ = std::max(slopeX, slopeY) * kSlopeRounding;
    return fit;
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
    const double ulp = largestCoordinate * std::numeric_limits<double>::epsilon();
    const double bound = kErrorMargin * largestMiss + kRoundingUlps * ulp;
    if (!(bound <= largestErrorBound)) {
        return false;
    }
    inverseErrorBound_ = bound;
    return true;
}
