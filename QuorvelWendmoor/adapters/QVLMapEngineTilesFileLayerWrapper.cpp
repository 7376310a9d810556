/*
 * Creates a non-synchronous engine tile layer served from an MBTiles source, and bumps the
 * delivery generation on each new file and each real change of map so late tile answers can be
 * told apart.
 */
#include "QuorvelWendmoor/adapters/QVLMapEngineTilesFileLayerWrapper.h"

#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"

std::shared_ptr<QVLMapEngineTilesFileLayerWrapper> QVLMapEngineTilesFileLayerWrapper::create() {
    auto factory = QuorvelMapEngineFactory::lookup();
    auto tileLayer = factory ? factory->createMapTilesNode() : nullptr;
    if (tileLayer) {
        tileLayer->setSynchronousLayer(false);
    }
    return std::make_shared<QVLMapEngineTilesFileLayerWrapper>(std::move(tileLayer));
}

QVLMapEngineTilesFileLayerWrapper::QVLMapEngineTilesFileLayerWrapper(
    std::shared_ptr<QuorvelMapTileLayer> tileLayer)
    : QVLMapEngineOverlayWrapper(tileLayer), tileLayer_(std::move(tileLayer)) {}

std::optional<std::string> QVLMapEngineTilesFileLayerWrapper::absoluteMbTilesFilePath() const {
    return tileSource_.absoluteMbTilesFilePath();
}

void QVLMapEngineTilesFileLayerWrapper::setAbsoluteMbTilesFilePath(
    const std::optional<std::string>& path) {
    // Counts up even when the path is unchanged or none, so tiles already requested are then
    // dropped.
    ++tileDeliveryGeneration_;
    tileSource_.setAbsoluteMbTilesFilePath(path);
}

void QVLMapEngineTilesFileLayerWrapper::setMapView(
    const std::shared_ptr<QVLIndoorMapSDKWrapper>& mapView) {
    // A map adapter of another backend is ignored by the base and leaves the attachment unchanged,
    // so it does not bump the generation; null and engine map adapters do.
    if (!mapView || std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(mapView)) {
        ++tileDeliveryGeneration_;
    }
    QVLMapEngineOverlayWrapper::setMapView(mapView);
}

gfx::ImagePtr QVLMapEngineTilesFileLayerWrapper::tileForX(std::uint64_t x, std::uint64_t y,
                                                          std::uint64_t zoom) const {
    return tileSource_.tileForX(x, y, zoom);
}
