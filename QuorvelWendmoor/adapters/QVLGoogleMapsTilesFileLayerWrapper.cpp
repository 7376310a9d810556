/*
 * Ties a tile layer that the host builds to an MBTiles lookup. setTilesFileLayer swaps the SDK
 * object and registers it as the adapter's overlay. The file path and each tile query go straight
 * to the owned tile source, so the path can be set before or after any layer is handed in.
 */
#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesFileLayerWrapper.h"

std::shared_ptr<QVLGoogleMapsTilesFileLayerWrapper> QVLGoogleMapsTilesFileLayerWrapper::create() {
    return std::make_shared<QVLGoogleMapsTilesFileLayerWrapper>();
}

QVLGoogleMapsTilesFileLayerWrapper::QVLGoogleMapsTilesFileLayerWrapper()
    : QVLGoogleMapsOverlayWrapper(nullptr) {}

void QVLGoogleMapsTilesFileLayerWrapper::setTilesFileLayer(GMSTileLayerPtr layer) {
    // Only a different layer takes the old one off its map; handing in the same layer again keeps
    // it shown.
    if (tilesFileLayer_ && tilesFileLayer_ != layer) {
        tilesFileLayer_->setMap(nullptr);
    }
    tilesFileLayer_ = std::move(layer);
    if (tilesFileLayer_) {
        // Fade-in is switched off on every call with a layer, including a repeat of the current
        // one.
        tilesFileLayer_->setFadeIn(false);
    }
    // With a null layer this leaves the adapter without an SDK object.
    setOverlay(tilesFileLayer_);
}

void QVLGoogleMapsTilesFileLayerWrapper::clearTileCache() {
    // Without a handed-in layer there is no cache to clear, so the call does nothing.
    if (tilesFileLayer_) {
        tilesFileLayer_->clearTileCache();
    }
}

std::optional<std::string> QVLGoogleMapsTilesFileLayerWrapper::absoluteMbTilesFilePath() const {
    return tileSource_.absoluteMbTilesFilePath();
}

void QVLGoogleMapsTilesFileLayerWrapper::setAbsoluteMbTilesFilePath(
    const std::optional<std::string>& path) {
    tileSource_.setAbsoluteMbTilesFilePath(path);
}

gfx::ImagePtr QVLGoogleMapsTilesFileLayerWrapper::tileForX(std::uint64_t x, std::uint64_t y,
                                                           std::uint64_t zoom) const {
    return tileSource_.tileForX(x, y, zoom);
}
