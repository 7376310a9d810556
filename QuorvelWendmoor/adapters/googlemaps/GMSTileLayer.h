#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/googlemaps/GMSMapElement.h"

// A layer of 256-point raster tiles of the Google Maps SDK (XYZ scheme: y counted from
// the north). Tile layers are not tappable and carry no user data.
class GMSTileLayer : public virtual GMSMapElement {
  public:
    // Tiles fade in when they arrive (on by default).
    virtual bool fadeIn() const = 0;
    virtual void setFadeIn(bool fadeIn) = 0;
    virtual float opacity() const = 0;
    virtual void setOpacity(float opacity) = 0;
    // Forgets the tiles fetched so far: they are asked for again when next drawn.
    virtual void clearTileCache() = 0;
};

using GMSTileLayerPtr = std::shared_ptr<GMSTileLayer>;
