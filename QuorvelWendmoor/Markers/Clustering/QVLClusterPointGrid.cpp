/*
 * Buckets a fixed list of map points into a uniform grid of roughly square cells by counting sort,
 * then answers rectangle queries by scanning only the cells the rectangle overlaps. build sizes
 * the grid from the points' bounding box, counts the points of each cell into cellStart_, turns
 * the counts into prefix sums, and copies each point and its list position into its cell's slice
 * of cellPoints_ and cellIndexes_. Both queries map the rectangle's edges to a clamped range of
 * columns and rows, scan each row's slice and keep the points that pass an edge-inclusive test.
 * Queries on a grid that was never built, was cleared or was built from no points return nothing.
 */
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterPointGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Target mean number of points per cell: n points ask for n / 4 cells, and at least one.
constexpr double kPointsPerCell = 4.0;
// Caps columns and rows, so the cell table never exceeds 4096 × 4096 + 1 entries.
constexpr std::size_t kMaximumCellsPerSide = 4096;
// A quad-tree leaf holds up to 64 points and is tested whole; a grid whose points share
// their cell with more than this many others on average reads more than the tree would.
constexpr double kMaximumMeanCellCrowding = 64.0;

// Queries bail out on a NaN edge, because cellOf would send NaN to cell 0 rather than reject it.
bool anyNaN(const QVLClusterQuadBounds& bounds) {
    return std::isnan(bounds.minX) || std::isnan(bounds.minY) || std::isnan(bounds.maxX) ||
           std::isnan(bounds.maxY);
}

}  // namespace

// Empties the arrays but keeps their memory; the stale origin and cell sizes do no harm because
// every query returns early while cellIndexes_ is empty.
void QVLClusterPointGrid::clear() {
    balanced_ = false;
    columns_ = 0;
    rows_ = 0;
    cellStart_.clear();
    cellPoints_.clear();
    cellIndexes_.clear();
}

void QVLClusterPointGrid::build(std::span<const mk::MapPoint> points) {
    clear();
    // No points leaves the grid cleared, so count() is 0 and isBalanced() is false.
    if (points.empty()) {
        return;
    }
    double minX = points[0].x;
    double minY = points[0].y;
    double maxX = minX;
    double maxY = minY;
    for (const mk::MapPoint& point : points) {
        minX = std::min(minX, point.x);
        minY = std::min(minY, point.y);
        maxX = std::max(maxX, point.x);
        maxY = std::max(maxY, point.y);
    }
    const double width = maxX - minX;
    const double height = maxY - minY;
    // Square cells holding about kPointsPerCell points each where the points spread evenly.
    const double cellsWanted = std::max(1.0, static_cast<double>(points.size()) / kPointsPerCell);
    // Side of a square cell when the box area is split into cellsWanted cells: 100 points over 100
    // × 25 want 25 cells of side sqrt(2500 / 25) = 10, giving 10 columns and ceil(25 / 10) = 3
    // rows.
    const double side = std::sqrt(std::max(width * height, 0.0) / cellsWanted);
    const auto cellsAlong = [&](double extent) {
        // A zero side means the points lie on a line or on one spot: a non-zero extent then gets
        // ceil(cellsWanted) cells (10 points on a horizontal line get 3 columns and 1 row), and a
        // zero extent gets a single cell.
        if (!(side > 0) || !(extent > 0)) {
            return extent > 0
                       ? std::min<std::size_t>(kMaximumCellsPerSide,
                                               static_cast<std::size_t>(std::ceil(cellsWanted)))
                       : std::size_t{1};
        }
        const double cells = std::ceil(extent / side);
        // Compared as a double before the cast, since converting a double beyond the range of
        // size_t is undefined.
        return cells >= static_cast<double>(kMaximumCellsPerSide)
                   ? kMaximumCellsPerSide
                   : std::max<std::size_t>(1, static_cast<std::size_t>(cells));
    };
    columns_ = cellsAlong(width);
    rows_ = cellsAlong(height);
    originX_ = minX;
    originY_ = minY;
    // A zero inverse sends every coordinate on a flat axis to cell 0, which is that axis's only
    // cell.
    inverseCellWidth_ = width > 0 ? static_cast<double>(columns_) / width : 0.0;
    inverseCellHeight_ = height > 0 ? static_cast<double>(rows_) / height : 0.0;

    // Counting sort: each cell's count goes one entry ahead, at c + 1, so the prefix sum below
    // leaves cellStart_[c] as the cell's first slot.
    const std::size_t cellCount = columns_ * rows_;
    std::vector<std::uint32_t> cellOfPoint(points.size());
    cellStart_.assign(cellCount + 1, 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::size_t column = cellOf(points[i].x, originX_, inverseCellWidth_, columns_);
        const std::size_t row = cellOf(points[i].y, originY_, inverseCellHeight_, rows_);
        cellOfPoint[i] = static_cast<std::uint32_t>(row * columns_ + column);
        ++cellStart_[cellOfPoint[i] + 1];
    }
    // The number of points a point finds in its own cell, on average over the points.
    double crowding = 0;
    // The sum of squared counts over n is the mean cell size as seen from a point: 16 points in 4
    // cells of 4 give 4, and all 16 in one cell give 16. The same loop accumulates the prefix
    // sums.
    for (std::size_t c = 0; c < cellCount; ++c) {
        const auto inCell = static_cast<double>(cellStart_[c + 1]);
        crowding += inCell * inCell;
        cellStart_[c + 1] += cellStart_[c];
    }
    balanced_ = crowding / static_cast<double>(points.size()) <= kMaximumMeanCellCrowding;
    cellPoints_.resize(points.size());
    cellIndexes_.resize(points.size());
    // Next free slot of each cell, starting at the cell's first slot.
    std::vector<std::uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
    // Filled in ascending position, so every cell lists its points in ascending position.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::uint32_t slot = next[cellOfPoint[i]]++;
        cellPoints_[slot] = points[i];
        cellIndexes_[slot] = static_cast<std::uint32_t>(i);
    }
}

void QVLClusterPointGrid::appendIndexesInBounds(const QVLClusterQuadBounds& bounds,
                                                std::vector<std::uint32_t>& indexes,
                                                bool ascending) const {
    if (cellIndexes_.empty() || anyNaN(bounds)) {
        return;
    }
    const std::size_t firstColumn = cellOf(bounds.minX, originX_, inverseCellWidth_, columns_);
    const std::size_t lastColumn = cellOf(bounds.maxX, originX_, inverseCellWidth_, columns_);
    const std::size_t firstRow = cellOf(bounds.minY, originY_, inverseCellHeight_, rows_);
    const std::size_t lastRow = cellOf(bounds.maxY, originY_, inverseCellHeight_, rows_);
    // Only the entries this call appends get sorted; entries already in indexes stay where they
    // are.
    const std::size_t start = indexes.size();
    for (std::size_t row = firstRow; row <= lastRow; ++row) {
        // Because columns and rows are clamped, a rectangle partly or wholly outside the grid
        // still reads the edge cells, and the inside test then drops their points that miss it.
        const std::size_t from = cellStart_[row * columns_ + firstColumn];
        const std::size_t to = cellStart_[row * columns_ + lastColumn + 1];
        // The cells of one row are contiguous.
        appendIndexesOfPointsInside(
            bounds, std::span<const mk::MapPoint>(cellPoints_).subspan(from, to - from),
            std::span<const std::uint32_t>(cellIndexes_).subspan(from, to - from), indexes);
    }
    // Cells are read one after the other, each in ascending position.
    if (ascending && (firstRow != lastRow || firstColumn != lastColumn)) {
        // When only one cell was read, the appended entries are already ascending, so the sort is
        // skipped.
        std::sort(indexes.begin() + static_cast<std::ptrdiff_t>(start), indexes.end());
    }
}

void QVLClusterPointGrid::appendIndexesInBounds(const QVLClusterQuadBounds& outer,
                                                const QVLClusterQuadBounds& inner,
                                                std::vector<std::uint32_t>& inside,
                                                std::vector<std::uint32_t>& border) const {
    if (cellIndexes_.empty() || anyNaN(outer) || anyNaN(inner)) {
        return;
    }
    const std::size_t firstColumn = cellOf(outer.minX, originX_, inverseCellWidth_, columns_);
    const std::size_t lastColumn = cellOf(outer.maxX, originX_, inverseCellWidth_, columns_);
    const std::size_t firstRow = cellOf(outer.minY, originY_, inverseCellHeight_, rows_);
    const std::size_t lastRow = cellOf(outer.maxY, originY_, inverseCellHeight_, rows_);
    for (std::size_t row = firstRow; row <= lastRow; ++row) {
        const std::size_t from = cellStart_[row * columns_ + firstColumn];
        const std::size_t to = cellStart_[row * columns_ + lastColumn + 1];
        // Both lists grow by the row's whole slice before the scan, since any point might land in
        // either, and are then cut back to what was kept.
        const std::size_t insideStart = inside.size();
        const std::size_t borderStart = border.size();
        inside.resize(insideStart + (to - from));
        border.resize(borderStart + (to - from));
        std::uint32_t* insideOut = inside.data() + insideStart;
        std::uint32_t* borderOut = border.data() + borderStart;
        std::size_t keptInside = 0;
        std::size_t keptBorder = 0;
        // Branch-free like appendIndexesOfPointsInside: every index is written to both lists
        // and kept only where it belongs.
        for (std::size_t slot = from; slot < to; ++slot) {
            const mk::MapPoint& point = cellPoints_[slot];
            const int inOuter =
                static_cast<int>(outer.minX <= point.x) & static_cast<int>(point.x <= outer.maxX) &
                static_cast<int>(outer.minY <= point.y) & static_cast<int>(point.y <= outer.maxY);
            const int inInner =
                static_cast<int>(inner.minX <= point.x) & static_cast<int>(point.x <= inner.maxX) &
                static_cast<int>(inner.minY <= point.y) & static_cast<int>(point.y <= inner.maxY);
            const std::uint32_t index = cellIndexes_[slot];
            insideOut[keptInside] = index;
            borderOut[keptBorder] = index;
            // A point inside inner counts for inside, one inside outer but not inner counts for
            // border, and one outside outer counts for neither; its index is written to both lists
            // regardless and is overwritten by the next point wherever it was not kept.
            keptInside += static_cast<std::size_t>(inOuter & inInner);
            keptBorder += static_cast<std::size_t>(inOuter & (inInner ^ 1));
        }
        inside.resize(insideStart + keptInside);
        border.resize(borderStart + keptBorder);
    }
}
