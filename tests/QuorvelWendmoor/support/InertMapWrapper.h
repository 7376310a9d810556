/*
 * Gives tests a map adapter whose answers never change: a zoom range of 1 to 21, all three kinds
 * of map content supported, every projection and camera bound a default-constructed value, one
 * point per metre, and no view, camera or delegate. Every setter throws its argument away, so a
 * getter never reflects an earlier set; a test that needs a value to round-trip overrides both the
 * getter and the setter.
 */
#pragma once

// A map adapter of no backend: it answers fixed values and does nothing. Tests derive from
// it and override only the members they script.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"

namespace fake {

class InertMapWrapper : public QVLIndoorMapSDKWrapper {
  public:
    float mapSupportedZoomMax() const override { return 21.0f; }
    float mapSupportedZoomMin() const override { return 1.0f; }
    bool supportsGroundOverlays() const override { return true; }
    bool supportsTileUrls() const override { return true; }
    bool supportsTileFiles() const override { return true; }
    void disableGestures() override {}
    void enableGestures() override {}
    void setMinZoomLevel(float, float) override {}
    void setMapPadding(cg::EdgeInsets) override {}
    void setEnableAllIndoorMapContent(bool) override {}
    void animateToCamera(const QVLIndoorMapSDKCameraWrapperPtr&) override {}
    cl::LocationCoordinate2D cameraProjectionNearRight() const override { return {}; }
    cl::LocationCoordinate2D cameraProjectionNearLeft() const override { return {}; }
    cl::LocationCoordinate2D cameraProjectionFarRight() const override { return {}; }
    cl::LocationCoordinate2D cameraProjectionFarLeft() const override { return {}; }
    cg::Point projectionPointForCoordinate(cl::LocationCoordinate2D) const override { return {}; }
    cl::LocationCoordinate2D projectionCoordinateForPoint(cg::Point) const override { return {}; }
    // With both scales at 1, metres and points are the same number: 5 metres measures 5 points and
    // back.
    double pointsPerMeterAt(cl::LocationCoordinate2D) const override { return 1; }
    double metersPerPointAt(cl::LocationCoordinate2D) const override { return 1; }
    std::shared_ptr<ui::View> mapView() const override { return nullptr; }
    // The delegate passed to setEventDelegate is discarded, so this stays null and no event
    // reaches a delegate unless a subclass overrides both members.
    std::shared_ptr<QVLIndoorMapSDKEventDelegate> eventDelegate() const override { return nullptr; }
    void setEventDelegate(const std::shared_ptr<QVLIndoorMapSDKEventDelegate>&) override {}
    QVLIndoorMapSDKCameraWrapperPtr camera() const override { return nullptr; }
    void setCamera(const QVLIndoorMapSDKCameraWrapperPtr&) override {}
    cl::LocationCoordinate2D cameraTargetSouthWestBounds() const override { return {}; }
    void setCameraTargetSouthWestBounds(cl::LocationCoordinate2D) override {}
    cl::LocationCoordinate2D cameraTargetNorthEastBounds() const override { return {}; }
    void setCameraTargetNorthEastBounds(cl::LocationCoordinate2D) override {}
    std::optional<std::string> backgroundLayerColor() const override { return std::nullopt; }
    void setBackgroundLayerColor(const std::optional<std::string>&) override {}
    // Always 0, whatever setMapViewType was given.
    std::int64_t mapViewType() const override { return 0; }
    void setMapViewType(std::int64_t) override {}
};

}  // namespace fake
