#pragma once

#include <memory>

#include "QuorvelMapEngine/API/QuorvelMapTileLayer.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineOverlayWrapper.h"

// A URL tile-layer adapter over an engine tile layer that downloads its tiles. It has no
// engine layer until it gets a constructor or a base URL; each new one rebuilds the layer.
//
// A rebuilt layer takes the place of the old one: while the adapter is on a map the new
// layer goes on that map, and it carries over the old layer's z-index, user data and
// tappable flag, so a shown plan whose URL changes keeps showing tiles.
class QVLMapEngineTilesUrlLayerWrapper final : public QVLMapEngineOverlayWrapper,
                                               public QVLIndoorMapSDKTilesUrlLayerWrapper {
  public:
    static std::shared_ptr<QVLMapEngineTilesUrlLayerWrapper> create();

    QVLMapEngineTilesUrlLayerWrapper();

    // The engine layer, or null before the first constructor or base URL.
    const std::shared_ptr<QuorvelMapTileLayer>& tileLayer() const { return tileLayer_; }
    // The caller's constructor (a copy), or empty. A template made from a base URL is not
    // kept here.
    const QVLTilesUrlConstructor& currentTilesUrlConstructor() const {
        return currentTilesUrlConstructor_;
    }

    void setAbsoluteBaseTileUrl(const std::optional<std::string>& baseTileUrl) override;
    void setTilesUrlConstructor(QVLTilesUrlConstructor constructor) override;
    // Replaces the engine layer with a new one that builds its URLs with `constructor`.
    void updateTilesUrlLayer(const QVLTilesUrlConstructor& constructor);

  private:
    std::shared_ptr<QuorvelMapTileLayer> tileLayer_;
    QVLTilesUrlConstructor currentTilesUrlConstructor_;
};
