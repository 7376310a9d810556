#pragma once

#include <any>
#include <memory>
#include <string>

#include "QuorvelWendmoor/adapters/googlemaps/GMSMapElement.h"

// A drawn object of a Google Maps view that the user can tap: marker, polyline, polygon,
// circle, ground overlay.
class GMSOverlay : public virtual GMSMapElement {
  public:
    // Taps on a tappable overlay reach the map view's delegate as overlay (or marker)
    // taps; others fall through to what lies below.
    virtual bool tappable() const = 0;
    virtual void setTappable(bool tappable) = 0;
    // The caller's payload, kept as given.
    virtual std::any userData() const = 0;
    virtual void setUserData(std::any userData) = 0;
    virtual std::string title() const = 0;
    virtual void setTitle(std::string title) = 0;
};

using GMSOverlayPtr = std::shared_ptr<GMSOverlay>;
