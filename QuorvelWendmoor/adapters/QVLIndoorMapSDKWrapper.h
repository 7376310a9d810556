#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/rt/LiveTally.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapProjectionSnapshot.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKEventDelegate.h"

namespace ui {
class View;
}

// The map adapter: one map view of one backend (the Quorvel map engine or Google Maps),
// as the indoor map view drives it. Coordinates are degrees (kLocationCoordinate2DInvalid
// for none), angles degrees, distances metres, screen values view points. Live map
// adapters count in rt::LiveCount<QVLIndoorMapSDKWrapper>.
class QVLIndoorMapSDKWrapper : public rt::LiveCount<QVLIndoorMapSDKWrapper> {
  public:
    virtual ~QVLIndoorMapSDKWrapper() = default;

    // The zoom range the backend can display (clustering uses the top as its top zoom).
    virtual float mapSupportedZoomMax() const = 0;
    virtual float mapSupportedZoomMin() const = 0;
    // Which level plan adapters can be shown.
    virtual bool supportsGroundOverlays() const = 0;
    virtual bool supportsTileUrls() const = 0;
    virtual bool supportsTileFiles() const = 0;

    // Every user gesture off or on.
    virtual void disableGestures() = 0;
    virtual void enableGestures() = 0;
    // Zoom limits of the camera (the core view passes its own limits widened by one).
    virtual void setMinZoomLevel(float minZoomLevel, float maxZoomLevel) = 0;
    // Insets of the area treated as visible; a backend may ignore them.
    virtual void setMapPadding(cg::EdgeInsets padding) = 0;
    // The backend's own building and indoor content; ignored where there is none.
    virtual void setEnableAllIndoorMapContent(bool enable) = 0;
    virtual void animateToCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) = 0;

    // Geographic positions of the view's corners: bottom right, bottom left, top right,
    // top left (a trapezoid when tilted).
    virtual cl::LocationCoordinate2D cameraProjectionNearRight() const = 0;
    virtual cl::LocationCoordinate2D cameraProjectionNearLeft() const = 0;
    virtual cl::LocationCoordinate2D cameraProjectionFarRight() const = 0;
    virtual cl::LocationCoordinate2D cameraProjectionFarLeft() const = 0;
    virtual cg::Point projectionPointForCoordinate(cl::LocationCoordinate2D coordinate) const = 0;
    virtual cl::LocationCoordinate2D projectionCoordinateForPoint(cg::Point point) const = 0;
    // Many points under the current camera at once, with the answers of one call each:
    // out[i] for in[i] (the shorter length counts). Clustering projects every marker of a
    // run this way; a backend may set up its camera once for all of them.
    virtual void projectionPointsForCoordinates(std::span<const cl::LocationCoordinate2D> in,
                                                std::span<cg::Point> out) const {
        const std::size_t n = std::min(in.size(), out.size());
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = projectionPointForCoordinate(in[i]);
        }
    }
    virtual void projectionCoordinatesForPoints(std::span<const cg::Point> in,
                                                std::span<cl::LocationCoordinate2D> out) const {
        const std::size_t n = std::min(in.size(), out.size());
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = projectionCoordinateForPoint(in[i]);
        }
    }
    // The batch projections of the current camera as a value any thread may use (main
    // thread only to take it). None by default: a backend whose projection lives on the
    // main thread answers none, and callers then use the calls above there.
    virtual QVLIndoorMapProjectionSnapshotPtr projectionSnapshot() const { return nullptr; }
    // View points per metre at that place and the current zoom, and the inverse.
    virtual double pointsPerMeterAt(cl::LocationCoordinate2D coordinate) const = 0;
    virtual double metersPerPointAt(cl::LocationCoordinate2D coordinate) const = 0;

    // The backend view, embedded by the core view as its lowest subview.
    virtual std::shared_ptr<ui::View> mapView() const = 0;
    // Receiver of the map events; held weakly.
    virtual std::shared_ptr<QVLIndoorMapSDKEventDelegate> eventDelegate() const = 0;
    virtual void setEventDelegate(
        const std::shared_ptr<QVLIndoorMapSDKEventDelegate>& delegate) = 0;
    // Moves whenever the event delegate of any map adapter is set: while it stays the
    // same, a map's delegate found earlier is still its delegate (if still alive), which
    // a caller asking for it thousands of times in a row can tell without asking.
    static std::uint64_t eventDelegateChanges();
    // A new camera adapter of the current camera on every read; the Google Maps backend
    // answers null before it has a camera.
    virtual QVLIndoorMapSDKCameraWrapperPtr camera() const = 0;
    // Jumps to the camera without animation.
    virtual void setCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) = 0;
    // The box the camera target may not leave; an invalid corner means no bound.
    virtual cl::LocationCoordinate2D cameraTargetSouthWestBounds() const = 0;
    virtual void setCameraTargetSouthWestBounds(cl::LocationCoordinate2D corner) = 0;
    virtual cl::LocationCoordinate2D cameraTargetNorthEastBounds() const = 0;
    virtual void setCameraTargetNorthEastBounds(cl::LocationCoordinate2D corner) = 0;
    // Hex colour string of everything outside the level plans; none for none.
    virtual std::optional<std::string> backgroundLayerColor() const = 0;
    virtual void setBackgroundLayerColor(const std::optional<std::string>& color) = 0;
    // The backend's base map: 0 none, 1 to 4 the Google Maps map types.
    virtual std::int64_t mapViewType() const = 0;
    virtual void setMapViewType(std::int64_t mapViewType) = 0;

  protected:
    // Every implementation calls it when its event delegate is set.
    static void noteEventDelegateChange();
};

using QVLIndoorMapSDKWrapperPtr = std::shared_ptr<QVLIndoorMapSDKWrapper>;
