/*
 * Defines the steps that `projectBlock` runs on one block, all of them working on the calling
 * thread's BlockBuffers. `prepareBlock` sizes the buffers. Then `placeThroughInverse` or
 * `listAllForExactProjection` chooses which screen positions are projected exactly.
 * `gatherListedPositions` and `scatterExactScreenPositions` move those positions to and from the
 * batch projection. `layOutIconCorners` builds each icon's corners, and `cornersOutsideFit`
 * collects the corners that still need an exact back-projection. The order matters:
 * `screenPositions` must be complete before the corners are laid out.
 */
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterCornerProjection.h"

QVLClusterCornerProjection::BlockBuffers& QVLClusterCornerProjection::buffersOfThisThread() {
    // Each thread gets its own buffers, so blocks projected concurrently never share them, and
    // their capacity is kept from one block to the next.
    thread_local BlockBuffers buffers;
    return buffers;
}

void QVLClusterCornerProjection::prepareBlock(BlockBuffers& buffers, std::size_t count) {
    // Positions start at zero and `fitted` at 0, so a marker that no projection answers reads
    // zeros. `screenCorners` is only resized because every entry is overwritten.
    buffers.screenPositions.assign(count, cg::Point{});
    buffers.screenCorners.resize(4 * count);
    buffers.fitted.assign(count, 0);
    buffers.projectedExactly.clear();
}

void QVLClusterCornerProjection::placeThroughInverse(Footprints block,
                                                     const mk::MapPoint* positionMapPoints,
                                                     const QVLClusterScreenToMapFit& fit,
                                                     BlockBuffers& buffers) {
    // The inverse's bound holds only where the exact screen point lies in the rectangle. An
    // icon need not contain its position (an anchor far outside 0 to 1 draws it far away),
    // so the position is checked as well as the icon's corners; a position the fit does not
    // cover is projected exactly.
    const double margin = fit.inverseErrorBound();
    for (std::size_t i = 0; i < block.size(); ++i) {
        const QVLClusterMarkerFootprint& footprint = block[i];
        const cg::Point position = fit.screenPointAt(positionMapPoints[i]);
        const double left = position.x - footprint.anchor.x * footprint.width;
        const double top = position.y - footprint.anchor.y * footprint.height;
        // The position and both diagonal icon corners must lie within the margin. For example,
        // width 40 and anchor (0.5, 1) put the top-left corner at (x-20, y-40).
        if (fit.coversWithin(position, margin) && fit.coversWithin({left, top}, margin) &&
            fit.coversWithin({left + footprint.width, top + footprint.height}, margin)) {
            buffers.screenPositions[i] = position;
            buffers.fitted[i] = 1;
        } else {
            // Indexes are appended in block order, so the list ascends.
            buffers.projectedExactly.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

void QVLClusterCornerProjection::listAllForExactProjection(BlockBuffers& buffers,
                                                           std::size_t count) {
    buffers.projectedExactly.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        buffers.projectedExactly[i] = static_cast<std::uint32_t>(i);
    }
}

void QVLClusterCornerProjection::gatherListedPositions(Footprints block, BlockBuffers& buffers) {
    const std::size_t count = buffers.projectedExactly.size();
    buffers.positions.resize(count);
    // Compacts the listed positions so the batch projection sees only those markers.
    for (std::size_t k = 0; k < count; ++k) {
        buffers.positions[k] = block[buffers.projectedExactly[k]].position;
    }
    // Zeroed so that a null projection leaves zeros.
    buffers.exactScreenPositions.assign(count, cg::Point{});
}

void QVLClusterCornerProjection::scatterExactScreenPositions(BlockBuffers& buffers) {
    for (std::size_t k = 0; k < buffers.projectedExactly.size(); ++k) {
        // Reverses the gather: the k-th answer belongs to marker `projectedExactly[k]`.
        buffers.screenPositions[buffers.projectedExactly[k]] = buffers.exactScreenPositions[k];
    }
}

void QVLClusterCornerProjection::layOutIconCorners(Footprints block, BlockBuffers& buffers) {
    for (std::size_t i = 0; i < block.size(); ++i) {
        const QVLClusterMarkerFootprint& footprint = block[i];
        const cg::Point position = buffers.screenPositions[i];
        const double left = position.x - footprint.anchor.x * footprint.width;
        const double top = position.y - footprint.anchor.y * footprint.height;
        const double right = left + footprint.width;
        const double bottom = top + footprint.height;
        // For a position of (100, 200), a 40x30 icon and anchor (0.5, 0.5), the corners are left
        // 80, top 185, right 120 and bottom 215, stored clockwise from the top left.
        cg::Point* corners = &buffers.screenCorners[4 * i];
        corners[0] = {left, top};
        corners[1] = {right, top};
        corners[2] = {right, bottom};
        corners[3] = {left, bottom};
    }
}

std::span<const cg::Point> QVLClusterCornerProjection::cornersOutsideFit(
    const QVLClusterScreenToMapFit& fit, BlockBuffers& buffers) {
    buffers.cornersToProject.clear();
    for (std::size_t i = 0; i < buffers.fitted.size(); ++i) {
        const cg::Point* corners = &buffers.screenCorners[4 * i];
        // A marker already placed through the inverse stays fitted without a check. Otherwise only
        // corners 0 and 2 are tested.
        if (buffers.fitted[i] || (fit.covers(corners[0]) && fit.covers(corners[2]))) {
            buffers.fitted[i] = 1;
        } else {
            // Four corners are appended per marker, in marker order; `exactMapCorners` consumes
            // them in that order.
            buffers.cornersToProject.insert(buffers.cornersToProject.end(), corners, corners + 4);
        }
    }
    // The span points into this thread's buffer and stays valid until the next block on the thread
    // reuses it.
    return buffers.cornersToProject;
}
