#pragma once

#include <cstdint>
#include <memory>

class GMSMapView;

// What every object a Google Maps view draws has in common: the map it is on and its
// drawing order. Overlays (GMSOverlay) and tile layers (GMSTileLayer) refine it; only
// overlays have user data and can be tapped.
class GMSMapElement {
  public:
    virtual ~GMSMapElement() = default;

    // The map the element is drawn on, held weakly by the element (the map holds its
    // elements). Setting a map puts the element there (off any map it was on); null takes
    // it off.
    virtual std::shared_ptr<GMSMapView> map() const = 0;
    virtual void setMap(const std::shared_ptr<GMSMapView>& map) = 0;
    // Higher above lower; equal ones in the order they were put on the map.
    virtual std::int32_t zIndex() const = 0;
    virtual void setZIndex(std::int32_t zIndex) = 0;
};

using GMSMapElementPtr = std::shared_ptr<GMSMapElement>;
