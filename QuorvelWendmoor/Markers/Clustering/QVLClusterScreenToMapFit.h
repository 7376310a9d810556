#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>

#include "Platform/cg/Geometry.h"
#include "Platform/mk/MapPoint.h"

// A projective map from screen points to map points, fitted over a screen rectangle to a
// map adapter's exact answer (screen point to coordinate, coordinate to map point), with a
// bound on how far its answers may lie from the exact ones inside the rectangle. A camera
// looking at the map plane maps the screen onto it by such a map, and the map point's
// Mercator y undoes the latitude's, so for the engine the exact answer is the fitted one up
// to rounding: the fit costs a division where the exact answer costs five transcendental
// functions. Where the exact answer is no such map (the poles' clamp, the date line, the
// horizon of a tilted camera), the check over the rectangle fails and there is no fit.
class QVLClusterScreenToMapFit {
  public:
    // Exact map points for screen points (out[i] for in[i]).
    using ExactMapPoints =
        std::function<void(std::span<const cg::Point> in, std::span<mk::MapPoint> out)>;

    // The fit over `area`, checked against the exact answers on a grid over it; none when
    // the area is empty, an answer is not finite, or the fit misses an answer by more than
    // `largestErrorBound` map points.
    static std::optional<QVLClusterScreenToMapFit> fit(cg::Rect area, const ExactMapPoints& exact,
                                                       double largestErrorBound);

    // Whether the point lies in the fitted rectangle (edges included; false for NaN).
    bool covers(cg::Point point) const {
        return point.x >= minX_ && point.x <= maxX_ && point.y >= minY_ && point.y <= maxY_;
    }
    // The fitted map point; within errorBound() of the exact one on each axis for a covered
    // point.
    mk::MapPoint mapPointAt(cg::Point point) const {
        const double u = (point.x - minX_) * inverseWidth_;
        const double v = (point.y - minY_) * inverseHeight_;
        const double w = g_ * u + h_ * v + 1.0;
        return {origin_.x + (a_ * u + b_ * v) / w, origin_.y + (d_ * u + e_ * v) / w};
    }
    double errorBound() const { return errorBound_; }

    // --- the inverse map, from map points to screen points
    // For each screen point in `in`: the map point of the exact coordinate under it, and the
    // exact screen point of that coordinate (the adapter's projection to the screen).
    using ExactRoundTrip =
        std::function<void(std::span<const cg::Point> in, std::span<mk::MapPoint> mapPoints,
                           std::span<cg::Point> screenPoints)>;
    // Checks the inverse of the fit against exact screen points over the rectangle; false
    // (and no inverse) when it misses one by more than `largestErrorBound` screen points or
    // an answer is not finite.
    bool fitInverse(const ExactRoundTrip& exact, double largestErrorBound);
    bool hasInverse() const { return inverseErrorBound_ >= 0; }
    // The screen point of a map point: within inverseErrorBound() of the exact one on each
    // axis where that lies in the rectangle (only with hasInverse()).
    cg::Point screenPointAt(mk::MapPoint point) const {
        const double x = point.x - origin_.x;
        const double y = point.y - origin_.y;
        const double w = inverseG_ * x + inverseH_ * y + inverseDeterminant_;
        return {minX_ + (e_ * x - b_ * y) / w * width_, minY_ + (a_ * y - d_ * x) / w * height_};
    }
    double inverseErrorBound() const { return inverseErrorBound_; }
    // Whether a square of `margin` screen points around the point lies in the rectangle.
    bool coversWithin(cg::Point point, double margin) const {
        return point.x >= minX_ + margin && point.x <= maxX_ - margin &&
               point.y >= minY_ + margin && point.y <= maxY_ - margin;
    }
    // How far a fitted map point may move, on each axis, for a screen point moved by at most
    // 1 on each axis within the rectangle.
    double slope() const { return slope_; }

  private:
    QVLClusterScreenToMapFit() = default;

    // The steps of fit(): the rectangle; the projective map through the exact map points of
    // its corners (false when they are not finite or degenerate), with the corners' offsets
    // from the origin's map point; the denominator's smallest value over the rectangle; the
    // bound from the misses on the check grid (false when it exceeds the largest allowed);
    // the inverse's coefficients; the slope bound.
    void setRectangle(cg::Rect area);
    bool fitThroughCorners(const ExactMapPoints& exact, std::array<mk::MapPoint, 4>& offsets);
    double smallestDenominator() const;
    bool boundErrorOnGrid(const ExactMapPoints& exact, double largestErrorBound);
    void prepareInverse();
    double slopeBound(const std::array<mk::MapPoint, 4>& cornerOffsets,
                      double smallestDenominator) const;

    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    double inverseWidth_ = 0, inverseHeight_ = 0;
    // The map point of the rectangle's minimum corner, and the map from the unit square to
    // the offsets from it.
    mk::MapPoint origin_{};
    double a_ = 0, b_ = 0, d_ = 0, e_ = 0, g_ = 0, h_ = 0;
    double errorBound_ = 0;
    // The rectangle's size; the inverse's denominator coefficients; its bound (negative:
    // no inverse); the largest offsets from the origin's map point at the corners.
    double width_ = 0, height_ = 0;
    double inverseG_ = 0, inverseH_ = 0, inverseDeterminant_ = 0;
    double inverseErrorBound_ = -1;
    double slope_ = 0;
};
