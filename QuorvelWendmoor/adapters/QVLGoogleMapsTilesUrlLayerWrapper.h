#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSURLTileLayer.h"

// A URL tile-layer adapter over a Google Maps URL tile layer. It has no SDK layer until it
// gets a constructor or a base URL; each new one rebuilds the layer.
//
// A rebuilt layer takes the place of the old one: while the adapter is on a map the new
// layer goes on that map with the old layer's z-index, so a shown plan whose URL changes
// keeps showing tiles.
class QVLGoogleMapsTilesUrlLayerWrapper final : public QVLGoogleMapsOverlayWrapper,
                                                public QVLIndoorMapSDKTilesUrlLayerWrapper {
  public:
    // Sent with every tile download.
    static constexpr char kUserAgent[] = "SDK user agent";

    static std::shared_ptr<QVLGoogleMapsTilesUrlLayerWrapper> create();

    QVLGoogleMapsTilesUrlLayerWrapper();

    // The SDK layer, or null before the first constructor or base URL.
    const GMSURLTileLayerPtr& tileUrlLayer() const { return tileUrlLayer_; }
    // The caller's constructor (a copy), or empty; a template made from a base URL is not
    // kept here.
    const QVLTilesUrlConstructor& currentTilesUrlConstructor() const {
        return currentTilesUrlConstructor_;
    }

    void setAbsoluteBaseTileUrl(const std::optional<std::string>& baseTileUrl) override;
    void setTilesUrlConstructor(QVLTilesUrlConstructor constructor) override;
    // Replaces the SDK layer with a new one that builds its URLs with `constructor`.
    void updateTilesUrlLayer(const QVLTilesUrlConstructor& constructor);

  private:
    GMSURLTileLayerPtr tileUrlLayer_;
    QVLTilesUrlConstructor currentTilesUrlConstructor_;
};
