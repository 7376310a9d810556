/*
 * Builds one tile's textured plane. The constructor fixes the tile's edge and centre in max-zoom
 * map points from its index. setup() takes the camera projection, asks the owning layer for a
 * picture when it has none, then builds the texture. setImage() and setTileImage() rebuild the
 * texture each time a picture arrives.
 */
#include "QuorvelMapEngine/TileLayer/SingleMapTileNode.h"

#include <cmath>

#include "Platform/scn/Material.h"
#include "Platform/scn/Plane.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineConstants.h"
#include "QuorvelMapEngine/TileLayer/MapTileNode.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

std::shared_ptr<SingleMapTileNode> SingleMapTileNode::create(std::int64_t mapTileX,
                                                             std::int64_t mapTileY,
                                                             std::int64_t zoom) {
    return std::make_shared<SingleMapTileNode>(mapTileX, mapTileY, zoom);
}

SingleMapTileNode::SingleMapTileNode(std::int64_t mapTileX, std::int64_t mapTileY,
                                     std::int64_t zoom)
    : index_{mapTileX, mapTileY, zoom}, mapTileDimension_(MapTileIndex::mapPointsPerTile(zoom)) {
    // The centre is the middle of the tile's square. For example, x = 3 with edge d gives 3d +
    // d/2.
    double half = mapTileDimension_ / 2.0;
    mapTileCenter_ = {static_cast<double>(mapTileX) * mapTileDimension_ + half,
                      static_cast<double>(mapTileY) * mapTileDimension_ + half};
    setTappable(false);
    // A finer zoom gets a larger zIndex, so it draws over coarser tiles.
    setZIndex(zoom);
}

void SingleMapTileNode::setTileImage(gfx::ImagePtr image) {
    tileImage_ = std::move(image);
    setupTileTexture();
}

void SingleMapTileNode::setImage(gfx::ImagePtr image) {
    finishedLoading_ = true;
    setTileImage(std::move(image));
}

Coordinate SingleMapTileNode::initialTargetCoordinateForProjection() const {
    return {GeoUtils::convertMapYToLat(mapTileCenter_.y, ZOOMLEVEL_MAX),
            GeoUtils::convertMapXToLong(mapTileCenter_.x, ZOOMLEVEL_MAX)};
}

void SingleMapTileNode::setup(const std::shared_ptr<CameraProjection>& projection) {
    // The base setup runs first, so the projection is available when setupTileTexture() places the
    // plane.
    GeoNode::setup(projection);
    // Only a tile without a picture asks. A tile set up again after its picture arrived keeps that
    // picture.
    if (!tileImage_) {
        if (auto layer = mapTileNode()) {
            layer->requestTileImage(*this);
        }
    }
    setupTileTexture();
}

void SingleMapTileNode::setupTileTexture() {
    const auto& projection = cameraProjection();
    if (!tileImage_ || !projection) {
        // Also removes any earlier plane, so a tile whose picture is set to null shows nothing.
        setGeometry(nullptr);
        return;
    }
    auto plane = scn::Plane::create(mapTileDimension_, mapTileDimension_);
    auto material = scn::Material::create(tileImage_);
    material->setReadsFromDepthBuffer(false);
    plane->setMaterials({material});
    setGeometry(plane);

    WorldMapPoint origin = projection->initialMapPoint();
    scn::Vector3 position = this->position();
    // Positions are offsets from the projection's initial map point, which keeps the float values
    // small. Map y and scene y run in opposite directions, hence the negation.
    position.x() = static_cast<float>(mapTileCenter_.x - origin.x);
    position.y() = -static_cast<float>(mapTileCenter_.y - origin.y);
    setPosition(position);
}
