#pragma once

#include <memory>
#include <optional>

#include "Platform/cg/Geometry.h"
#include "Platform/rt/ClassRegistry.h"
#include "Platform/ui/View.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSCameraPosition.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSCoordinateBounds.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapStyle.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapViewDelegate.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapViewType.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSProjection.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSUISettings.h"

// The map view of the Google Maps SDK: a view of the platform that draws its base map and
// its elements for its camera, turns the user's gestures into camera moves and taps, and
// reports them to its delegate. Its presence in the class registry under "GMSMapView" is
// what tells the view library that Google Maps is there.
class GMSMapView : public ui::View {
  public:
    static constexpr char kClassName[] = "GMSMapView";

    class ClassMethods : public rt::Class {
      public:
        // A new view with that frame, without camera (and therefore without projection)
        // until one is set.
        virtual std::shared_ptr<GMSMapView> mapViewWithFrame(const cg::Rect& frame) const = 0;
    };
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    // Held weakly.
    virtual std::shared_ptr<GMSMapViewDelegate> delegate() const = 0;
    virtual void setDelegate(const std::shared_ptr<GMSMapViewDelegate>& delegate) = 0;
    virtual GMSUISettings& settings() = 0;

    // None before the first camera.
    virtual GMSCameraPositionPtr camera() const = 0;
    // Jumps there (zoom kept within the limits, target within the camera-target bounds).
    virtual void setCamera(const GMSCameraPositionPtr& camera) = 0;
    virtual void animateToCameraPosition(const GMSCameraPositionPtr& camera) = 0;
    // None before the first camera.
    virtual GMSProjectionPtr projection() const = 0;

    // The part of the view the camera treats as shown: the camera target lies in its
    // middle.
    virtual cg::EdgeInsets padding() const = 0;
    virtual void setPadding(cg::EdgeInsets padding) = 0;
    virtual float minZoom() const = 0;
    virtual float maxZoom() const = 0;
    // Both limits at once; a minimum above the maximum is refused.
    virtual void setMinZoom(float minZoom, float maxZoom) = 0;
    // The box the camera target stays in; none: anywhere.
    virtual bool respondsToCameraTargetBounds() const { return true; }
    virtual std::optional<GMSCoordinateBounds> cameraTargetBounds() const = 0;
    virtual void setCameraTargetBounds(const std::optional<GMSCoordinateBounds>& bounds) = 0;

    virtual GMSMapViewType mapType() const = 0;
    virtual void setMapType(GMSMapViewType mapType) = 0;
    virtual bool buildingsEnabled() const = 0;
    virtual void setBuildingsEnabled(bool enabled) = 0;
    virtual bool indoorEnabled() const = 0;
    virtual void setIndoorEnabled(bool enabled) = 0;
    virtual GMSMapStylePtr mapStyle() const = 0;
    virtual void setMapStyle(const GMSMapStylePtr& style) = 0;
    // The marker the user tapped last (when the delegate left the tap to the view).
    virtual GMSMarkerPtr selectedMarker() const = 0;
    virtual void setSelectedMarker(const GMSMarkerPtr& marker) = 0;
};

using GMSMapViewPtr = std::shared_ptr<GMSMapView>;
