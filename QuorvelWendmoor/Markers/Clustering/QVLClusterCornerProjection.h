#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/dispatch/Apply.h"
#include "Platform/mk/MapPoint.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterMarkerFootprint.h"
#include "QuorvelWendmoor/Markers/Clustering/QVLClusterScreenToMapFit.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapProjectionSnapshot.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"

// Where markers' icons lie on the screen and on the map, for many markers under one camera:
// each marker's position is projected to the screen, its icon laid around it by its size
// and anchor, and the icon's four corners projected back onto the map, in blocks through
// the map adapter's batch projections. A screen-to-map fit spares the exact projections of
// the markers it covers. Corner records and the clustering pass share these steps, so both
// compute the same arithmetic.
class QVLClusterCornerProjection {
  public:
    QVLClusterCornerProjection() = delete;

    using Footprints = std::span<const QVLClusterMarkerFootprint>;

    // Markers projected per block: the projection buffers of a block stay small and warm in
    // the cache, and blocks are the unit of work the threads share.
    static constexpr std::size_t kBlockSize = 512;
    // Blocks below which the corners are computed on the calling thread alone: handing out
    // fewer costs more than it saves.
    static constexpr std::size_t kFewestParallelBlocks = 4;

    // Fills the footprints block by block with readBlock(first, last) on the calling thread
    // and projects each block read, handing each marker's screen corners (four, clockwise
    // from top left), map corners, icon size and whether the map corners are the fit's
    // answers to `store(index, ...)`. With many blocks and a projection snapshot, blocks are
    // projected on pool threads while the next ones are read: `store` must then write only
    // what belongs to its index. Without a fit every map corner is projected exactly.
    // With `positionMapPoints` (each footprint's position as a map point, filled by
    // readBlock; NaN where unknown) and a fit with an inverse, fitted markers' screen points
    // come from the inverse and are not exact (see projectBlock).
    template <class ReadBlock, class Store>
    static void readAndProject(Footprints footprints, ReadBlock&& readBlock,
                               const QVLIndoorMapSDKWrapper* mapWrapper,
                               const QVLClusterScreenToMapFit* fit, Store&& store,
                               const mk::MapPoint* positionMapPoints = nullptr);

    // Projects one block of footprints (a run of at most kBlockSize markers from `start`)
    // through `projection` (an adapter or an adapter's snapshot; null answers zeros) and
    // hands each marker's screen corners, map corners, icon size and whether its map
    // corners are fitted to `store(index, ...)`. With a fit, the map corners of a marker
    // whose screen corners it covers are its answers, the others' are projected exactly.
    // Reads only the footprints, the projection and the fit, writes only its own buffers
    // and what `store` writes.
    //
    // With `positionMapPoints` (the map point of each footprint's position, NaN where
    // unknown) and a fit that has its inverse, a marker's screen position is the inverse's
    // answer when that position and its icon then lie well inside the fit's rectangle: its
    // screen corners are within the inverse's bound of the exact ones and its map corners
    // within the fit's bound plus the fit's slope times that (the caller widens its tolerance
    // so). Those screen corners are not exact: only for callers that read no screen corner of
    // a fitted marker.
    template <class Projection, class Store>
    static void projectBlock(Footprints footprints, std::size_t start, const Projection* projection,
                             const QVLClusterScreenToMapFit* fit, Store& store,
                             const mk::MapPoint* positionMapPoints = nullptr);

  private:
    // The working arrays of a block, kept per thread: warm, and allocated once.
    struct BlockBuffers {
        // The screen position of each marker of the block, and whether its map corners come
        // from the fit.
        std::vector<cg::Point> screenPositions;
        std::vector<std::uint8_t> fitted;
        // The markers whose screen positions are projected exactly, their positions and
        // the answers.
        std::vector<std::uint32_t> projectedExactly;
        std::vector<cl::LocationCoordinate2D> positions;
        std::vector<cg::Point> exactScreenPositions;
        // Four icon corners a marker; those projected back exactly and their coordinates.
        std::vector<cg::Point> screenCorners;
        std::vector<cg::Point> cornersToProject;
        std::vector<cl::LocationCoordinate2D> cornerCoordinates;
    };
    static BlockBuffers& buffersOfThisThread();

    // Sizes the buffers for a block of `count` markers; nothing is fitted yet.
    static void prepareBlock(BlockBuffers& buffers, std::size_t count);
    // Screen positions from the fit's inverse for the markers whose position and icon it
    // covers well; the others are listed for exact projection.
    static void placeThroughInverse(Footprints block, const mk::MapPoint* positionMapPoints,
                                    const QVLClusterScreenToMapFit& fit, BlockBuffers& buffers);
    // Lists every marker of the block for exact projection.
    static void listAllForExactProjection(BlockBuffers& buffers, std::size_t count);
    // The listed markers' positions, in list order.
    static void gatherListedPositions(Footprints block, BlockBuffers& buffers);
    // Puts the exact screen positions in the places of the listed markers.
    static void scatterExactScreenPositions(BlockBuffers& buffers);
    // The four corners of each marker's icon around its screen position.
    static void layOutIconCorners(Footprints block, BlockBuffers& buffers);
    // Marks the markers whose icon corners the fit covers as fitted and gathers the others'
    // corners for exact projection; the corners to project.
    static std::span<const cg::Point> cornersOutsideFit(const QVLClusterScreenToMapFit& fit,
                                                        BlockBuffers& buffers);

    // The map y of a latitude, taken again only when the latitude's bits change: corners
    // on one screen row of an unturned camera share their latitude.
    class MapYOfLatitude {
      public:
        double operator()(double latitude);

      private:
        std::uint64_t lastLatitude_ = 0;
        double lastMapY_ = 0;
        bool haveLast_ = false;
    };
    // The map corners of one marker: the fit's answers at its screen corners, or its next
    // four exactly projected corner coordinates (from `nextExact`, which moves past them).
    static std::array<mk::MapPoint, 4> fittedMapCorners(const QVLClusterScreenToMapFit& fit,
                                                        const cg::Point* screenCorners);
    static std::array<mk::MapPoint, 4> exactMapCorners(
        std::span<const cl::LocationCoordinate2D> cornerCoordinates, std::size_t& nextExact,
        MapYOfLatitude& mapYOfLatitude);
};

template <class ReadBlock, class Store>
void QVLClusterCornerProjection::readAndProject(Footprints footprints, ReadBlock&& readBlock,
                                                const QVLIndoorMapSDKWrapper* mapWrapper,
                                                const QVLClusterScreenToMapFit* fit, Store&& store,
                                                const mk::MapPoint* positionMapPoints) {
    const std::size_t count = footprints.size();
    const std::size_t blocks = (count + kBlockSize - 1) / kBlockSize;
    // Many blocks share out over the thread pool, through a snapshot of the camera taken
    // here on the main thread: the workers read only it and the footprints of blocks read
    // already, and each writes only its own block's records, so no marker, adapter or
    // engine object is touched off the main thread. The main thread reads the next blocks
    // meanwhile. Every block is computed as the serial loop computes it, so the records
    // stay the same bit for bit.
    // Screen positions from the fit's inverse leave a block little work (a few divisions a
    // marker, most of its time is reading the markers, which stays on this thread): handing
    // such blocks out saves less than a helper costs that loses its core to other work
    // while it holds a block the caller waits for.
    const bool blocksAreCheap = positionMapPoints != nullptr && fit && fit->hasInverse();
    const QVLIndoorMapProjectionSnapshotPtr snapshot =
        mapWrapper && !blocksAreCheap && blocks >= kFewestParallelBlocks
            ? mapWrapper->projectionSnapshot()
            : nullptr;
    if (snapshot) {
        dispatch::applyAsProduced(
            blocks,
            [&](std::size_t block) {
                readBlock(block * kBlockSize, std::min(count, (block + 1) * kBlockSize));
            },
            [&](std::size_t block) {
                projectBlock(footprints, block * kBlockSize, snapshot.get(), fit, store,
                             positionMapPoints);
            });
        return;
    }
    readBlock(0, count);
    for (std::size_t block = 0; block < blocks; ++block) {
        projectBlock(footprints, block * kBlockSize, mapWrapper, fit, store, positionMapPoints);
    }
}

template <class Projection, class Store>
void QVLClusterCornerProjection::projectBlock(Footprints footprints, std::size_t start,
                                              const Projection* projection,
                                              const QVLClusterScreenToMapFit* fit, Store& store,
                                              const mk::MapPoint* positionMapPoints) {
    const Footprints block =
        footprints.subspan(start, std::min(kBlockSize, footprints.size() - start));
    const std::size_t n = block.size();
    BlockBuffers& buffers = buffersOfThisThread();
    prepareBlock(buffers, n);

    if (fit && positionMapPoints && fit->hasInverse()) {
        placeThroughInverse(block, positionMapPoints + start, *fit, buffers);
    } else {
        listAllForExactProjection(buffers, n);
    }
    gatherListedPositions(block, buffers);
    const std::size_t exactCount = buffers.projectedExactly.size();
    if (projection && exactCount > 0) {
        projection->projectionPointsForCoordinates(
            std::span<const cl::LocationCoordinate2D>(buffers.positions).first(exactCount),
            buffers.exactScreenPositions);
    }
    scatterExactScreenPositions(buffers);

    layOutIconCorners(block, buffers);
    const std::span<const cg::Point> exactCorners =
        fit ? cornersOutsideFit(*fit, buffers) : std::span<const cg::Point>(buffers.screenCorners);
    buffers.cornerCoordinates.assign(exactCorners.size(), cl::LocationCoordinate2D{});
    if (projection && !exactCorners.empty()) {
        projection->projectionCoordinatesForPoints(exactCorners, buffers.cornerCoordinates);
    }

    MapYOfLatitude mapYOfLatitude;
    std::size_t nextExact = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const cg::Point* screenCorners = &buffers.screenCorners[4 * i];
        const std::array<mk::MapPoint, 4> mapPoints =
            buffers.fitted[i]
                ? fittedMapCorners(*fit, screenCorners)
                : exactMapCorners(buffers.cornerCoordinates, nextExact, mapYOfLatitude);
        store(start + i, screenCorners, mapPoints, cg::Size{block[i].width, block[i].height},
              buffers.fitted[i] != 0);
    }
}

inline double QVLClusterCornerProjection::MapYOfLatitude::operator()(double latitude) {
    const auto bits = std::bit_cast<std::uint64_t>(latitude);
    if (!haveLast_ || bits != lastLatitude_) {
        lastMapY_ = mk::MapPointYForLatitude(latitude);
        lastLatitude_ = bits;
        haveLast_ = true;
    }
    return lastMapY_;
}

inline std::array<mk::MapPoint, 4> QVLClusterCornerProjection::fittedMapCorners(
    const QVLClusterScreenToMapFit& fit, const cg::Point* screenCorners) {
    std::array<mk::MapPoint, 4> mapPoints;
    for (std::size_t corner = 0; corner < 4; ++corner) {
        mapPoints[corner] = fit.mapPointAt(screenCorners[corner]);
    }
    return mapPoints;
}

inline std::array<mk::MapPoint, 4> QVLClusterCornerProjection::exactMapCorners(
    std::span<const cl::LocationCoordinate2D> cornerCoordinates, std::size_t& nextExact,
    MapYOfLatitude& mapYOfLatitude) {
    std::array<mk::MapPoint, 4> mapPoints;
    for (std::size_t corner = 0; corner < 4; ++corner) {
        const cl::LocationCoordinate2D& coordinate = cornerCoordinates[nextExact++];
        const double mapY = mapYOfLatitude(coordinate.latitude);
        mapPoints[corner] = {mk::MapPointXForLongitude(coordinate.longitude), mapY};
    }
    return mapPoints;
}
