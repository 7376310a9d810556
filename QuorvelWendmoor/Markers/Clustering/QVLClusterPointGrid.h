#pragma once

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

  private:
    // The column (or row) of a coordinate, clamped to the grid. Non-decreasing in the
    // coordinate, so the cells from the column of a minimum to that of a maximum hold
    // every point between them.
    static std::size_t cellOf(double coordinate, double origin, double inverseCellSize,
                              std::size_t cells);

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
