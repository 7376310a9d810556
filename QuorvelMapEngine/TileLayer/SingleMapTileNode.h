#pragma once

#include <cstdint>
#include <memory>

#include "Platform/gfx/Image.h"
#include "QuorvelMapEngine/SceneKit/GeoNode.h"
#include "QuorvelMapEngine/TileLayer/MapTileIndex.h"
#include "QuorvelMapEngine/Utils/WorldMapPoint.h"

class MapTileNode;

// One tile of a tile layer: a square plane the size of the tile, textured with its
// picture once that has arrived. Drawn at zIndex = its zoom, so a finer level lies
// over a coarser one; not tappable. The layer creates, attaches and detaches its
// tiles; a tile asks its layer for its picture when it is set up.
class SingleMapTileNode : public GeoNode {
  public:
    static std::shared_ptr<SingleMapTileNode> create(std::int64_t mapTileX, std::int64_t mapTileY,
                                                     std::int64_t zoom);
    SingleMapTileNode(std::int64_t mapTileX, std::int64_t mapTileY, std::int64_t zoom);
    // A tile needs its index.
    SingleMapTileNode() = delete;

    std::int64_t mapTileX() const { return index_.x; }
    std::int64_t mapTileY() const { return index_.y; }
    std::int64_t zoom() const { return index_.zoom; }
    const MapTileIndex& index() const { return index_; }
    // The tile's centre and edge in zoom-22 map points.
    WorldMapPoint mapTileCenter() const { return mapTileCenter_; }
    double mapTileDimension() const { return mapTileDimension_; }

    // The owning layer; held weakly.
    std::shared_ptr<MapTileNode> mapTileNode() const { return mapTileNode_.lock(); }
    void setMapTileNode(const std::shared_ptr<MapTileNode>& layer) { mapTileNode_ = layer; }

    const gfx::ImagePtr& tileImage() const { return tileImage_; }
    // Stores the picture and rebuilds the texture.
    void setTileImage(gfx::ImagePtr image);
    // An answer (picture or none) has arrived.
    bool finishedLoading() const { return finishedLoading_; }
    void setFinishedLoading(bool finished) { finishedLoading_ = finished; }
    // The answer: marks the tile finished, stores the picture and rebuilds the texture.
    void setImage(gfx::ImagePtr image);
    // The last answer was a failed download, which is worth asking again.
    bool failedDownload() const { return failedDownload_; }
    void setFailedDownload(bool failed) { failedDownload_ = failed; }

    // The tile's centre, so a tile attached first centres the map on itself.
    Coordinate initialTargetCoordinateForProjection() const override;
    // Takes the projection, asks the layer for a picture when it has none, and builds
    // the texture.
    void setup(const std::shared_ptr<CameraProjection>& projection) override;
    // A plane of the tile's size at its place, showing the picture and drawn over what
    // is there (no depth test); without picture or projection no geometry.
    void setupTileTexture();

  private:
    MapTileIndex index_;
    WorldMapPoint mapTileCenter_;
    double mapTileDimension_;
    std::weak_ptr<MapTileNode> mapTileNode_;
    gfx::ImagePtr tileImage_;
    bool finishedLoading_ = false;
    bool failedDownload_ = false;
};

using SingleMapTileNodePtr = std::shared_ptr<SingleMapTileNode>;
