#pragma once

#include <memory>
#include <string>

#include "Outside/GoogleMapsStandIn/TileLayerBase.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSURLTileLayer.h"

namespace googlemaps {

// The stand-in's URL tile layer: downloads tiles through the platform's shared URL
// session (http, https, file) and decodes them with the platform's size-capped decoder.
// Failed downloads, error statuses and bytes that are no picture give no tile.
class URLTileLayer final : public TileLayerBase<GMSURLTileLayer> {
  public:
    static std::shared_ptr<URLTileLayer> create(URLConstructor constructor);

    std::shared_ptr<const ns::URL> urlForTileX(std::uint64_t x, std::uint64_t y,
                                               std::uint64_t zoom) const override;
    std::string userAgent() const override { return userAgent_; }
    void setUserAgent(std::string userAgent) override { userAgent_ = std::move(userAgent); }

  protected:
    void requestTile(TileRequest request) override;

  private:
    URLConstructor constructor_;
    std::string userAgent_;
};

}  // namespace googlemaps
