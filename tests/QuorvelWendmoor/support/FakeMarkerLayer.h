/*
 * Two fakes let marker and clustering code run against recorded state instead of a real map.
 * MarkerLayer answers every layer-service query from a public field that a test assigns
 * beforehand, and turns each clustering request into a count. MarkerAdapter keeps each property it
 * is handed, counts direct changes to position, icon and ground anchor, and logs every colour it
 * is asked to draw. Animated updates land at once, ignore their duration and are not counted, so a
 * test can tell an animated move from a direct set.
 */
#pragma once

// Stand-ins for the marker layer as markers and clustering see it, and a marker adapter
// that records what a marker hands it.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerLayerServices.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKEventDelegate.h"

namespace fake {

// A marker layer: the event delegate of a map adapter, counting the layer passes markers
// ask for, serving settings that tests set directly.
class MarkerLayer final : public QVLIndoorMapSDKEventDelegate,
                          public QVLIndoorMapMarkerLayerServices {
  public:
    // No clustering is done; a test compares layerPasses before and after an action to learn how
    // many passes that action asked for.
    void updateClusteringForMarkersForCurrentLevel() override { ++layerPasses; }
    // Hands back the shared data source exactly as the test stored it, which is null until a test
    // assigns one.
    std::shared_ptr<QVLIndoorMapsMapMarkerDataSource> markerLayerDataSource() const override {
        return dataSource;
    }
    QVLIndoorMapSDKWrapperPtr markerLayerMapViewWrapper() const override { return mapWrapper; }
    float markerLayerMaxZoomLevel() const override { return maxZoomLevel; }
    float markerLayerClusteringMinimumOverlappingRatio() const override { return overlapRatio; }
    bool markerLayerAddMarkerClusterCountIndicator() const override { return addIndicator; }
    std::int64_t markerLayerCurrentLevelNumber() const override { return currentLevelNumber; }

    int layerPasses = 0;
    std::shared_ptr<QVLIndoorMapsMapMarkerDataSource> dataSource;
    QVLIndoorMapSDKWrapperPtr mapWrapper;
    float maxZoomLevel = 20.0f;
    float overlapRatio = 0.0f;
    bool addIndicator = true;
    std::int64_t currentLevelNumber = 0;
};

// A marker adapter that keeps what it is given; its default marker picture is a 24 x 32
// point image of the asked colour.
class MarkerAdapter final : public QVLIndoorMapSDKMarkerWrapper {
  public:
    std::any userData() const override { return userData_; }
    void setUserData(std::any userData) override { userData_ = std::move(userData); }
    // The map is held weakly, so the adapter never keeps a map alive, and this returns null once
    // the last owner lets go.
    std::shared_ptr<QVLIndoorMapSDKWrapper> mapView() const override { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<QVLIndoorMapSDKWrapper>& mapView) override {
        mapView_ = mapView;
    }
    std::int64_t zIndex() const override { return zIndex_; }
    void setZIndex(std::int64_t zIndex) override { zIndex_ = zIndex; }
    bool tappable() const override { return tappable_; }
    void setTappable(bool tappable) override { tappable_ = tappable; }

    // The duration is dropped and positionUpdates is left alone, so only setPosition shows up in
    // that count.
    void animatePositionUpdateTo(cl::LocationCoordinate2D coordinate, double) override {
        position_ = coordinate;
    }
    void animateRotationTo(double rotation, double) override { rotation_ = rotation; }
    // An absent colour falls back to a default-constructed cg::Color, but the absent value itself
    // is what gets logged.
    gfx::ImagePtr iconForColor(const std::optional<cg::Color>& color) const override {
        askedColors.push_back(color);
        const cg::Color c = color.value_or(cg::Color{});
        // Rounds each 0 to 1 channel to the nearest byte: 1.0 gives 255.5 and so 255, and 0.5
        // gives 128.
        auto channel = [](double v) { return static_cast<std::uint8_t>(v * 255.0 + 0.5); };
        return gfx::Image::filled(48, 64, {channel(c.red), channel(c.green), channel(c.blue), 255},
                                  2.0);
    }
    cl::LocationCoordinate2D position() const override { return position_; }
    void setPosition(cl::LocationCoordinate2D position) override {
        position_ = position;
        ++positionUpdates;
    }
    gfx::ImagePtr icon() const override { return icon_; }
    void setIcon(gfx::ImagePtr icon) override {
        icon_ = std::move(icon);
        ++iconUpdates;
    }
    cg::Point groundAnchor() const override { return groundAnchor_; }
    void setGroundAnchor(cg::Point groundAnchor) override {
        groundAnchor_ = groundAnchor;
        ++groundAnchorUpdates;
    }
    bool draggable() const override { return draggable_; }
    void setDraggable(bool draggable) override { draggable_ = draggable; }
    bool flat() const override { return flat_; }
    void setFlat(bool flat) override { flat_ = flat; }
    double rotation() const override { return rotation_; }
    void setRotation(double rotation) override { rotation_ = rotation; }
    float opacity() const override { return opacity_; }
    void setOpacity(float opacity) override { opacity_ = opacity; }

    // Mutable so the const iconForColor can append; entries keep call order, one per call,
    // duplicates included.
    mutable std::vector<std::optional<cg::Color>> askedColors;
    int positionUpdates = 0;
    int iconUpdates = 0;
    int groundAnchorUpdates = 0;

  private:
    std::any userData_;
    std::weak_ptr<QVLIndoorMapSDKWrapper> mapView_;
    std::int64_t zIndex_ = 0;
    bool tappable_ = true;
    bool draggable_ = false;
    bool flat_ = false;
    double rotation_ = 0;
    float opacity_ = 1;
    // Stays invalid until the first setPosition or animated move.
    cl::LocationCoordinate2D position_ = cl::kLocationCoordinate2DInvalid;
    gfx::ImagePtr icon_;
    // The anchor starts at 0.5, 0.5 and only setGroundAnchor changes it or its count.
    cg::Point groundAnchor_{0.5, 0.5};
};

}  // namespace fake
