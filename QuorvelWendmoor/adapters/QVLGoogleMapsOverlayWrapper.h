#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapElement.h"

class QVLGoogleMapsMapWrapper;

// Base of the Google Maps element adapters: owns one SDK object (`overlay`) and maps the
// common adapter members onto it. `userData` and `tappable` live in the SDK object where
// it has them (overlays); tile layers have neither, so those writes are ignored and the
// reads answer none and false.
//
// While the SDK is absent the subclasses make no SDK object: the adapter then does
// nothing and reads defaults.
class QVLGoogleMapsOverlayWrapper : public virtual QVLIndoorMapSDKOverlayWrapper {
  public:
    // The SDK object, or null.
    const std::shared_ptr<GMSMapElement>& overlay() const { return overlay_; }

    // The map adapter the element is on, held weakly.
    std::shared_ptr<QVLGoogleMapsMapWrapper> googleMapsWrapper() const;
    // Sets only the back-pointer, without touching the SDK object: the adapters that
    // events carry point to the sending map without putting anything on it.
    void setGoogleMapsWrapper(const std::shared_ptr<QVLGoogleMapsMapWrapper>& mapWrapper);

    std::any userData() const override;
    void setUserData(std::any userData) override;
    std::shared_ptr<QVLIndoorMapSDKWrapper> mapView() const override;
    // Stores the map adapter and puts the SDK object on its SDK map view; null takes it
    // off. A map adapter of another backend is ignored: the element stays where it is.
    void setMapView(const std::shared_ptr<QVLIndoorMapSDKWrapper>& mapView) override;
    std::int64_t zIndex() const override;
    // Keeps the low 32 bits, sign-extended.
    void setZIndex(std::int64_t zIndex) override;
    bool tappable() const override;
    void setTappable(bool tappable) override;

  protected:
    explicit QVLGoogleMapsOverlayWrapper(std::shared_ptr<GMSMapElement> overlay);
    void setOverlay(std::shared_ptr<GMSMapElement> overlay) { overlay_ = std::move(overlay); }

  private:
    std::shared_ptr<GMSMapElement> overlay_;
    std::weak_ptr<QVLGoogleMapsMapWrapper> googleMapsWrapper_;
};
