#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/gfx/Image.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSTileLayer.h"

// A tile layer of the Google Maps SDK whose tiles a provider answers synchronously, on a
// background thread of the SDK's (null: no tile there). The host makes one with its own
// provider.
class GMSSyncTileLayer : public virtual GMSTileLayer {
  public:
    static constexpr char kClassName[] = "GMSSyncTileLayer";

    using TileProvider =
        std::function<gfx::ImagePtr(std::uint64_t x, std::uint64_t y, std::uint64_t zoom)>;

    class ClassMethods : public rt::Class {
      public:
        virtual std::shared_ptr<GMSSyncTileLayer> syncTileLayerWithTileProvider(
            TileProvider provider) const = 0;
    };
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    // The provider's tile; any thread.
    virtual gfx::ImagePtr tileForX(std::uint64_t x, std::uint64_t y, std::uint64_t zoom) const = 0;
};

using GMSSyncTileLayerPtr = std::shared_ptr<GMSSyncTileLayer>;
