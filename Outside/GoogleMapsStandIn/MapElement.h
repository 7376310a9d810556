#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "Outside/GoogleMapsStandIn/MapProjection.h"
#include "Platform/gfx/GraphicsContext.h"
#include "Platform/rt/LiveTally.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapView.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSOverlay.h"

namespace googlemaps {

class MapView;

// What the stand-in's map view needs of each of its elements: drawing, tap testing and
// the SDK object it reports to the delegate. Live elements count in
// rt::LiveCount<MapElement>.
class MapElement : public std::enable_shared_from_this<MapElement>,
                   public rt::LiveCount<MapElement> {
  public:
    virtual ~MapElement() = default;

    // The element as the SDK's interfaces see it.
    virtual std::shared_ptr<GMSMapElement> sdkElement() = 0;
    virtual std::int32_t drawingOrder() const = 0;
    // Markers are drawn above every other kind and are tested first for taps.
    virtual bool isMarker() const { return false; }
    virtual void draw(gfx::GraphicsContext& context, const MapProjection& projection,
                      MapView& mapView) = 0;
    // Asks for what drawing the current view needs and the element does not hold yet (a
    // tile layer's missing tiles), without drawing. The map calls it after changes, so
    // the content arrives before the next picture is asked for.
    virtual void requestContent(const MapProjection& projection) {}
    // Whether a tap at `point` (view points) hits the element; only tappable elements
    // are asked.
    virtual bool isTappable() const { return false; }
    virtual bool containsPoint(cg::Point point, const MapProjection& projection) const {
        return false;
    }
};

// The map and drawing order of an SDK element of interface `Interface`, kept for the
// element classes of the stand-in.
template <class Interface>
class MapElementBase : public Interface, public MapElement {
  public:
    std::shared_ptr<GMSMapElement> sdkElement() override {
        return std::static_pointer_cast<MapElementBase>(shared_from_this());
    }
    std::int32_t drawingOrder() const override { return zIndex_; }

    std::shared_ptr<GMSMapView> map() const override { return map_.lock(); }
    void setMap(const std::shared_ptr<GMSMapView>& map) override;
    std::int32_t zIndex() const override { return zIndex_; }
    void setZIndex(std::int32_t zIndex) override {
        zIndex_ = zIndex;
        changed();
    }

  protected:
    // Tells the map (if any) that what it shows has changed.
    void changed() const;

  private:
    std::weak_ptr<GMSMapView> map_;
    std::int32_t zIndex_ = 0;
};

// Tappable flag, user data and title of an SDK overlay.
template <class Interface>
class OverlayBase : public MapElementBase<Interface> {
  public:
    bool isTappable() const override { return tappable_; }
    bool tappable() const override { return tappable_; }
    void setTappable(bool tappable) override { tappable_ = tappable; }
    std::any userData() const override { return userData_; }
    void setUserData(std::any userData) override { userData_ = std::move(userData); }
    std::string title() const override { return title_; }
    void setTitle(std::string title) override { title_ = std::move(title); }

  private:
    bool tappable_ = false;
    std::any userData_;
    std::string title_;
};

}  // namespace googlemaps

#include "Outside/GoogleMapsStandIn/MapView.h"

namespace googlemaps {

template <class Interface>
void MapElementBase<Interface>::changed() const {
    if (auto mapView = std::dynamic_pointer_cast<MapView>(map_.lock())) {
        mapView->contentChanged();
    }
}

template <class Interface>
void MapElementBase<Interface>::setMap(const std::shared_ptr<GMSMapView>& map) {
    auto self = shared_from_this();
    if (auto old = std::dynamic_pointer_cast<MapView>(map_.lock())) {
        old->removeElement(*this);
    }
    map_ = map;
    if (auto mapView = std::dynamic_pointer_cast<MapView>(map)) {
        mapView->addElement(self);
    }
}

}  // namespace googlemaps
