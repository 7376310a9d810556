#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/ns/URL.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSTileLayer.h"

// A tile layer of the Google Maps SDK that downloads each tile from the URL its
// constructor gives (none: no tile there).
class GMSURLTileLayer : public virtual GMSTileLayer {
  public:
    static constexpr char kClassName[] = "GMSURLTileLayer";

    using URLConstructor = std::function<std::shared_ptr<const ns::URL>(
        std::uint64_t x, std::uint64_t y, std::uint64_t zoom)>;

    class ClassMethods : public rt::Class {
      public:
        virtual std::shared_ptr<GMSURLTileLayer> tileLayerWithURLConstructor(
            URLConstructor constructor) const = 0;
    };
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    // The URL of a tile, or null; an empty constructor answers null.
    virtual std::shared_ptr<const ns::URL> urlForTileX(std::uint64_t x, std::uint64_t y,
                                                       std::uint64_t zoom) const = 0;
    // Sent with every download.
    virtual std::string userAgent() const = 0;
    virtual void setUserAgent(std::string userAgent) = 0;
};

using GMSURLTileLayerPtr = std::shared_ptr<GMSURLTileLayer>;
