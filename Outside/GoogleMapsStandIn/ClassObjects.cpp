// The SDK's published classes: the stand-in registers them under the SDK's class names
// when it is loaded, which is all a host does to make Google Maps present.
#include <memory>
#include <string>

#include "Outside/GoogleMapsStandIn/Circle.h"
#include "Outside/GoogleMapsStandIn/GroundOverlay.h"
#include "Outside/GoogleMapsStandIn/MapView.h"
#include "Outside/GoogleMapsStandIn/Marker.h"
#include "Outside/GoogleMapsStandIn/Polygon.h"
#include "Outside/GoogleMapsStandIn/Polyline.h"
#include "Outside/GoogleMapsStandIn/Services.h"
#include "Outside/GoogleMapsStandIn/StyleSpans.h"
#include "Outside/GoogleMapsStandIn/SyncTileLayer.h"
#include "Outside/GoogleMapsStandIn/URLTileLayer.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSGeometryUtils.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSServices.h"

namespace googlemaps {

namespace {

class MapViewClass final : public GMSMapView::ClassMethods {
  public:
    // Each className returns the SDK's own constant, the same key its registrar below uses.
    std::string className() const override { return GMSMapView::kClassName; }
    std::shared_ptr<GMSMapView> mapViewWithFrame(const cg::Rect& frame) const override {
        return MapView::create(frame);
    }
};

class MarkerClass final : public GMSMarker::ClassMethods {
  public:
    std::string className() const override { return GMSMarker::kClassName; }
    std::shared_ptr<GMSMarker> markerWithPosition(
        cl::LocationCoordinate2D position) const override {
        return Marker::create(position);
    }
    // The optional colour is passed through unchanged, so an empty one reaches
    // Marker::defaultImage as is.
    gfx::ImagePtr markerImageWithColor(const std::optional<cg::Color>& color) const override {
        return Marker::defaultImage(color);
    }
};

class PolylineClass final : public GMSPolyline::ClassMethods {
  public:
    std::string className() const override { return GMSPolyline::kClassName; }
    // The path handle is moved into the new polyline rather than copied into a second handle.
    std::shared_ptr<GMSPolyline> polylineWithPath(GMSPathPtr path) const override {
        return Polyline::create(std::move(path));
    }
};

class PolygonClass final : public GMSPolygon::ClassMethods {
  public:
    std::string className() const override { return GMSPolygon::kClassName; }
    std::shared_ptr<GMSPolygon> polygonWithPath(GMSPathPtr path) const override {
        return Polygon::create(std::move(path));
    }
};

class CircleClass final : public GMSCircle::ClassMethods {
  public:
    std::string className() const override { return GMSCircle::kClassName; }
    std::shared_ptr<GMSCircle> circleWithPosition(cl::LocationCoordinate2D position,
                                                  double radius) const override {
        return Circle::create(position, radius);
    }
};

class GroundOverlayClass final : public GMSGroundOverlay::ClassMethods {
  public:
    std::string className() const override { return GMSGroundOverlay::kClassName; }
    // The bounds may be empty. GroundOverlay then has no placement, so the overlay is created but
    // neither drawn nor tappable until bounds are set.
    std::shared_ptr<GMSGroundOverlay> groundOverlayWithBounds(
        const std::optional<GMSCoordinateBounds>& bounds, gfx::ImagePtr icon) const override {
        return GroundOverlay::create(bounds, std::move(icon));
    }
};

class URLTileLayerClass final : public GMSURLTileLayer::ClassMethods {
  public:
    std::string className() const override { return GMSURLTileLayer::kClassName; }
    std::shared_ptr<GMSURLTileLayer> tileLayerWithURLConstructor(
        GMSURLTileLayer::URLConstructor constructor) const override {
        // The URL constructor callable is moved into the layer, which keeps it for building tile
        // addresses.
        return URLTileLayer::create(std::move(constructor));
    }
};

class SyncTileLayerClass final : public GMSSyncTileLayer::ClassMethods {
  public:
    std::string className() const override { return GMSSyncTileLayer::kClassName; }
    std::shared_ptr<GMSSyncTileLayer> syncTileLayerWithTileProvider(
        GMSSyncTileLayer::TileProvider provider) const override {
        // The tile provider is moved into the layer that will call it.
        return SyncTileLayer::create(std::move(provider));
    }
};

class ServicesClass final : public GMSServices::ClassMethods {
  public:
    std::string className() const override { return GMSServices::kClassName; }
    // The key handling and its result come from Services unchanged. This class only exposes them
    // under the SDK's class name.
    bool provideAPIKey(const std::string& key) const override {
        return Services::provideAPIKey(key);
    }
    std::optional<std::string> providedAPIKey() const override {
        return Services::providedAPIKey();
    }
};

class GeometryUtilsClass final : public GMSGeometryUtils::ClassMethods {
  public:
    std::string className() const override { return GMSGeometryUtils::kClassName; }
    // Style spans are computed by StyleSpans::spansForPath with the same path, styles, lengths and
    // length kind.
    std::vector<GMSStyleSpanPtr> styleSpans(const GMSPath& path,
                                            const std::vector<GMSStrokeStylePtr>& styles,
                                            const std::vector<double>& lengths,
                                            GMSLengthKind kind) const override {
        return StyleSpans::spansForPath(path, styles, lengths, kind);
    }
};

const rt::ClassRegistrar mapViewRegistrar{GMSMapView::kClassName, std::make_shared<MapViewClass>()};
const rt::ClassRegistrar markerRegistrar{GMSMarker::kClassName, std::make_shared<MarkerClass>()};
const rt::ClassRegistrar polylineRegistrar{GMSPolyline::kClassName,
                                           std::make_shared<PolylineClass>()};
const rt::ClassRegistrar polygonRegistrar{GMSPolygon::kClassName, std::make_shared<PolygonClass>()};
const rt::ClassRegistrar circleRegistrar{GMSCircle::kClassName, std::make_shared<CircleClass>()};
const rt::ClassRegistrar groundOverlayRegistrar{GMSGroundOverlay::kClassName,
                                                std::make_shared<GroundOverlayClass>()};
const rt::ClassRegistrar urlTileLayerRegistrar{GMSURLTileLayer::kClassName,
                                               std::make_shared<URLTileLayerClass>()};
const rt::ClassRegistrar syncTileLayerRegistrar{GMSSyncTileLayer::kClassName,
                                                std::make_shared<SyncTileLayerClass>()};
const rt::ClassRegistrar servicesRegistrar{GMSServices::kClassName,
                                           std::make_shared<ServicesClass>()};
const rt::ClassRegistrar geometryUtilsRegistrar{GMSGeometryUtils::kClassName,
                                                std::make_shared<GeometryUtilsClass>()};

}  // namespace

}  // namespace googlemaps
