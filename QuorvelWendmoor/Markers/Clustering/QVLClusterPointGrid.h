#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Platform/mk/MapPoint.h"
#include "QuorvelWendmoor/Markers/Clustering/QuadTree/QVLClusterQuadBounds.h"

// A uniform grid over a fixed list of points, answering which of them lie in a rectangle
// (edges inside) as ascending positions in that list. When the list is a quad tree's items
// in leaf order, that is exactly the tree's answer in the tree's order, found by reading a
// few small cells instead of whole leaves. Main thread only.
class QVLClusterPointGrid {
  public:
    // Forgets any earlier points; about four points share a cell.
    void build(std::span<const mk::MapPoint> points);
    void clear();
    std::size_t count() const { return cellIndexes_.size(); }
    // Whether searching the grid beats searching the quad tree: false when the points crowd
    // into few cells, as a handful of markers far from the rest (one left at latitude and
    // longitude 0) makes them do, since every search then reads a crowded cell whole.
    bool isBalanced() const { return balanced_; }

    // Appends the positions of the points inside `bounds`, in ascending order unless
    // `ascending` is false (then cell by cell: a caller to whom the order does not matter
    // spares the sort); nothing for bounds with a NaN edge (no comparison with NaN holds).
    void appendIndexesInBounds(const QVLClusterQuadBounds& bounds,
                               std::vector<std::uint32_t>& indexes, bool ascending = true) const;
    // The positions of the points inside `outer`, cell by cell, split in two: those inside
    // `inner` as well go to `inside`, the others to `border`. One reading of each point
    // serves a caller that decides the points near the edge of a box it knows only within
    // a bound (`inner` the box shrunk by the bound, `outer` the box grown by it), so it
    // need not look up the points it found again. Nothing for bounds with a NaN edge.
    void appendIndexesInBounds(const QVLClusterQuadBounds& outer, const QVLClusterQuadBounds& inner,
                               std::vector<std::uint32_t>& inside,
                               std::vector<std::uint32_t>& border) const;

    // Asks memory early for the cells a search of `bounds` reads (a hint: reads nothing but
    // the cell table). Always inlined: a function that only prefetches looks free of effects
    // to the optimiser, which then drops the calls to it.
    [[gnu::always_inline]] void prefetchCellsInBounds(const QVLClusterQuadBounds& bounds) const {
        if (cellIndexes_.empty() || std::isnan(bounds.minX) || std::isnan(bounds.minY) ||
            std::isnan(bounds.maxX) || std::isnan(bounds.maxY)) {
            return;
        }
        const std::size_t firstColumn = cellOf(bounds.minX, originX_, inverseCellWidth_, columns_);
        const std::size_t lastColumn = cellOf(bounds.maxX, originX_, inverseCellWidth_, columns_);
        const std::size_t firstRow = cellOf(bounds.minY, originY_, inverseCellHeight_, rows_);
        const std::size_t lastRow = cellOf(bounds.maxY, originY_, inverseCellHeight_, rows_);
        constexpr std::size_t kPointsPerLine = 64 / sizeof(mk::MapPoint);
        constexpr std::size_t kIndexesPerLine = 64 / sizeof(std::uint32_t);
        for (std::size_t row = firstRow; row <= lastRow; ++row) {
            const std::size_t from = cellStart_[row * columns_ + firstColumn];
            const std::size_t to = cellStart_[row * columns_ + lastColumn + 1];
            for (std::size_t slot = from; slot < to; slot += kPointsPerLine) {
                __builtin_prefetch(&cellPoints_[slot]);
            }
            if (to > from) {
                __builtin_prefetch(&cellPoints_[to - 1]);
                for (std::size_t slot = from; slot < to; slot += kIndexesPerLine) {
                    __builtin_prefetch(&cellIndexes_[slot]);
                }
                __builtin_prefetch(&cellIndexes_[to - 1]);
            }
        }
    }

  private:
    // The column (or row) of a coordinate, clamped to the grid. Non-decreasing in the
    // coordinate, so the cells from the column of a minimum to that of a maximum hold
    // every point between them.
    static std::size_t cellOf(double coordinate, double origin, double inverseCellSize,
                              std::size_t cells) {
        const double cell = (coordinate - origin) * inverseCellSize;
        if (!(cell >= 1.0)) {
            return 0;
        }
        if (cell >= static_cast<double>(cells - 1)) {
            return cells - 1;
        }
        return static_cast<std::size_t>(cell);
    }

    double originX_ = 0;
    double originY_ = 0;
    double inverseCellWidth_ = 0;
    double inverseCellHeight_ = 0;
    bool balanced_ = false;
    std::size_t columns_ = 0;
    std::size_t rows_ = 0;
    // Cell c holds entries cellStart_[c] to cellStart_[c + 1], in ascending position.
    std::vector<std::uint32_t> cellStart_;
    std::vector<mk::MapPoint> cellPoints_;
    std::vector<std::uint32_t> cellIndexes_;
};
