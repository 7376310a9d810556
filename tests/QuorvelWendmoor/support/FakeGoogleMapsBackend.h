#pragma once

// A small stand-in for the Google Maps backend of the adapter factory, published by name as
// the real one will be: the SDK's map view class and the backend's class object.

#include <string>

#include "Platform/rt/Class.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/support/InertMapWrapper.h"
#include "QuorvelWendmoor/support/ScopedClassOverride.h"

namespace fake {

// A map adapter of another backend: answers fixed values and does nothing.
class ForeignMapWrapper final : public InertMapWrapper {};

class GoogleMapView final : public rt::Class {
  public:
    std::string className() const override { return kQVLGoogleMapsMapViewClassName; }
};

// Makes map adapters of the foreign kind and no elements; remembers the key it was given.
class GoogleMapsBackend final : public QVLIndoorMapSDKWrapperHelper::BackendClass {
  public:
    std::string className() const override { return kQVLGoogleMapsWrapperHelperClassName; }
    void provideMapsAPIKey(const std::string& key) const override { providedKey = key; }
    QVLIndoorMapSDKWrapperPtr createMapviewForQuorvelMapView(
        const std::shared_ptr<QVLIndoorMapCoreView>&) const override {
        return std::make_shared<ForeignMapWrapper>();
    }
    QVLIndoorMapSDKMarkerWrapperPtr createMarker() const override { return nullptr; }
    QVLIndoorMapSDKCircleWrapperPtr createCircle() const override { return nullptr; }
    QVLIndoorMapSDKPolylineWrapperPtr createPolyline() const override { return nullptr; }
    QVLIndoorMapSDKPolygonWrapperPtr createPolygon() const override { return nullptr; }
    QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr createGroundOverlay() const override {
        return nullptr;
    }
    QVLIndoorMapSDKTilesUrlLayerWrapperPtr createTilesUrlLayer() const override { return nullptr; }
    QVLIndoorMapSDKTilesFileLayerWrapperPtr createTilesFileLayer() const override {
        return nullptr;
    }
    QVLIndoorMapSDKCameraWrapperPtr cameraWithTarget(cl::LocationCoordinate2D, double, double,
                                                     double) const override {
        return nullptr;
    }

    mutable std::string providedKey;
};

// Publishes (or hides) the Google Maps backend for the lifetime of the guard.
class ScopedGoogleMaps {
  public:
    explicit ScopedGoogleMaps(bool present)
        : backend(std::make_shared<GoogleMapsBackend>()),
          mapView_(kQVLGoogleMapsMapViewClassName,
                   present ? std::make_shared<GoogleMapView>() : nullptr),
          helper_(kQVLGoogleMapsWrapperHelperClassName, present ? backend : nullptr) {}

    std::shared_ptr<GoogleMapsBackend> backend;

  private:
    ScopedClassOverride mapView_;
    ScopedClassOverride helper_;
};

}  // namespace fake
