#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/rt/LiveTally.h"

class QVLIndoorMapSDKWrapper;

// Base of every map element adapter (marker, polyline, polygon, circle, image floor plan,
// tile layers). An element is created off the map; setting `mapView` to a map adapter of
// its own backend shows it there, null takes it off. Handed a map adapter of the other
// backend it does nothing. Live element adapters count in
// rt::LiveCount<QVLIndoorMapSDKOverlayWrapper>.
class QVLIndoorMapSDKOverlayWrapper : public rt::LiveCount<QVLIndoorMapSDKOverlayWrapper> {
  public:
    virtual ~QVLIndoorMapSDKOverlayWrapper() = default;

    // The caller's payload. It lives in the backend element itself, so the adapters that
    // map events carry (new objects every time) still carry it: callers recognise their
    // elements by `userData`, never by adapter identity.
    virtual std::any userData() const = 0;
    virtual void setUserData(std::any userData) = 0;
    // Whether `test` holds for the payload, which it reads where it lies: a caller can ask
    // what an element carries without copying it (a copy of a shared object's handle costs
    // an allocation and two reference counts). By default it tests a copy.
    virtual bool userDataSatisfies(const std::function<bool(const std::any&)>& test) const {
        return test(userData());
    }

    // The map adapter the element is on; held weakly.
    virtual std::shared_ptr<QVLIndoorMapSDKWrapper> mapView() const = 0;
    virtual void setMapView(const std::shared_ptr<QVLIndoorMapSDKWrapper>& mapView) = 0;

    // Drawing order, higher above lower. Backends keep the low 32 bits as a signed 32-bit
    // value; every z-order of the system fits.
    virtual std::int64_t zIndex() const = 0;
    virtual void setZIndex(std::int64_t zIndex) = 0;

    // Asks memory early for what the next property calls on this element touch: a hint for
    // a caller about to update many elements in turn. Nothing by default.
    virtual void prefetchProperties() const {}

    // Taps on a tappable element are reported as overlay or marker taps.
    virtual bool tappable() const = 0;
    virtual void setTappable(bool tappable) = 0;
};

using QVLIndoorMapSDKOverlayWrapperPtr = std::shared_ptr<QVLIndoorMapSDKOverlayWrapper>;
