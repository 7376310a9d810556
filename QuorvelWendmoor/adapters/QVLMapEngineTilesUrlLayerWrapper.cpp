/*
 * Replaces the engine layer whenever a URL source is accepted, a caller's constructor taking
 * precedence over a base URL template.
 */
#include "QuorvelWendmoor/adapters/QVLMapEngineTilesUrlLayerWrapper.h"

#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLTileUrlTemplate.h"

std::shared_ptr<QVLMapEngineTilesUrlLayerWrapper> QVLMapEngineTilesUrlLayerWrapper::create() {
    return std::make_shared<QVLMapEngineTilesUrlLayerWrapper>();
}

QVLMapEngineTilesUrlLayerWrapper::QVLMapEngineTilesUrlLayerWrapper()
    : QVLMapEngineOverlayWrapper(nullptr) {}

void QVLMapEngineTilesUrlLayerWrapper::setAbsoluteBaseTileUrl(
    const std::optional<std::string>& baseTileUrl) {
    // A base URL is used only while no caller constructor is set; none leaves the current layer as
    // it is.
    if (baseTileUrl && !currentTilesUrlConstructor_) {
        updateTilesUrlLayer(QVLTileUrlTemplate::constructorForTemplate(*baseTileUrl));
    }
}

void QVLMapEngineTilesUrlLayerWrapper::setTilesUrlConstructor(QVLTilesUrlConstructor constructor) {
    currentTilesUrlConstructor_ = std::move(constructor);
    // An empty constructor only clears the stored one: the existing layer stays, and a later base
    // URL can rebuild it.
    if (currentTilesUrlConstructor_) {
        updateTilesUrlLayer(currentTilesUrlConstructor_);
    }
}

void QVLMapEngineTilesUrlLayerWrapper::updateTilesUrlLayer(
    const QVLTilesUrlConstructor& constructor) {
    auto factory = QuorvelMapEngineFactory::lookup();
    auto newLayer = factory ? factory->createMapTilesNode() : nullptr;
    if (tileLayer_) {
        if (newLayer) {
            // Copied before the old layer leaves the map: the engine drops the user data of
            // a detached element.
            newLayer->setUserInfo(tileLayer_->userInfo());
            newLayer->setZIndex(tileLayer_->zIndex());
            newLayer->setTappable(tileLayer_->tappable());
        }
        tileLayer_->setMap(nullptr);
    }
    tileLayer_ = newLayer;
    if (newLayer) {
        newLayer->setImageUrlLayer(true);
    }
    // Points the base and its prefetch span at the new layer, or at nothing when the factory gave
    // none.
    setOverlay(newLayer);
    if (!newLayer) {
        return;
    }
    newLayer->setImageUrlConstructor(constructor);
    if (auto mapWrapper = quorvelMapEngineWrapper()) {
        newLayer->setMap(mapWrapper->quorvelMapEngine());
    }
}
