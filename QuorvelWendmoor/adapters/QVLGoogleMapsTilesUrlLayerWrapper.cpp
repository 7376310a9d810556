/*
 * Builds the SDK URL tile layer from either a caller's constructor or a template made from a base
 * URL. A stored caller constructor wins: a base URL is ignored while one is set. Every rebuild
 * goes through updateTilesUrlLayer, which replaces the old layer in place.
 */
#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesUrlLayerWrapper.h"

#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLTileUrlTemplate.h"

std::shared_ptr<QVLGoogleMapsTilesUrlLayerWrapper> QVLGoogleMapsTilesUrlLayerWrapper::create() {
    return std::make_shared<QVLGoogleMapsTilesUrlLayerWrapper>();
}

QVLGoogleMapsTilesUrlLayerWrapper::QVLGoogleMapsTilesUrlLayerWrapper()
    : QVLGoogleMapsOverlayWrapper(nullptr) {}

void QVLGoogleMapsTilesUrlLayerWrapper::setAbsoluteBaseTileUrl(
    const std::optional<std::string>& baseTileUrl) {
    // An empty optional changes nothing, and neither does a base URL while a caller constructor is
    // stored.
    if (baseTileUrl && !currentTilesUrlConstructor_) {
        updateTilesUrlLayer(QVLTileUrlTemplate::constructorForTemplate(*baseTileUrl));
    }
}

void QVLGoogleMapsTilesUrlLayerWrapper::setTilesUrlConstructor(QVLTilesUrlConstructor constructor) {
    currentTilesUrlConstructor_ = std::move(constructor);
    // An empty constructor clears the stored one but keeps the current layer. A later base URL can
    // then rebuild it.
    if (currentTilesUrlConstructor_) {
        updateTilesUrlLayer(currentTilesUrlConstructor_);
    }
}

void QVLGoogleMapsTilesUrlLayerWrapper::updateTilesUrlLayer(
    const QVLTilesUrlConstructor& constructor) {
    auto sdkClass = GMSURLTileLayer::publishedClass();
    // If the SDK class is not published, newLayer is null. The old layer is still removed, and the
    // adapter ends up without an SDK object.
    auto newLayer = sdkClass ? sdkClass->tileLayerWithURLConstructor(constructor) : nullptr;
    if (tileUrlLayer_) {
        if (newLayer) {
            // The z-index is read from the old layer before that layer leaves the map, so the
            // replacement draws at the same depth.
            newLayer->setZIndex(tileUrlLayer_->zIndex());
        }
        tileUrlLayer_->setMap(nullptr);
    }
    tileUrlLayer_ = newLayer;
    setOverlay(newLayer);
    if (!newLayer) {
        return;
    }
    newLayer->setUserAgent(kUserAgent);
    newLayer->setFadeIn(false);
    // The new layer is put on the map view only while the adapter is on a map.
    if (auto mapWrapper = googleMapsWrapper()) {
        newLayer->setMap(mapWrapper->googleMapsMapView());
    }
}
