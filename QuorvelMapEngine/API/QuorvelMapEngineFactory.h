#pragma once

#include <memory>
#include <vector>

#include "Platform/cl/Location.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelMapEngine/API/QuorvelLevelPlanNode.h"
#include "QuorvelMapEngine/API/QuorvelMapCircle.h"
#include "QuorvelMapEngine/API/QuorvelMapEngine.h"
#include "QuorvelMapEngine/API/QuorvelMapMarker.h"
#include "QuorvelMapEngine/API/QuorvelMapPolygon.h"
#include "QuorvelMapEngine/API/QuorvelMapPolyline.h"
#include "QuorvelMapEngine/API/QuorvelMapTileLayer.h"

// Creates the engine's map view and its elements. Clients reach it by the run-time
// name "QuorvelMapEngine.QuorvelMapEngineFactory" in the class registry, so a client
// built without the engine finds no factory. Elements are created detached: set their
// `map` to show them.
class QuorvelMapEngineFactory {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapEngineFactory";

    // The registered factory, or null when the engine library is not loaded.
    static std::shared_ptr<QuorvelMapEngineFactory> lookup() {
        return rt::ClassRegistry::lookupAs<QuorvelMapEngineFactory>(kRuntimeName);
    }

    virtual ~QuorvelMapEngineFactory() = default;

    // A new map view with a zero frame, fully set up but without camera.
    virtual std::shared_ptr<QuorvelMapEngine> createMap() const = 0;
    virtual std::shared_ptr<QuorvelLevelPlanNode> createLevelPlanNodeWith(
        gfx::ImagePtr image, cl::LocationCoordinate2D southWest,
        cl::LocationCoordinate2D northEast) const = 0;
    virtual std::shared_ptr<QuorvelMapTileLayer> createMapTilesNode() const = 0;
    // Without an image the marker shows nothing until an icon is set.
    virtual std::shared_ptr<QuorvelMapMarker> createMapMarkerWith(
        gfx::ImagePtr image, cl::LocationCoordinate2D coordinate) const = 0;
    virtual std::shared_ptr<QuorvelMapCircle> createMapCircleWithCoordinate(
        cl::LocationCoordinate2D coordinate, double radius) const = 0;
    virtual std::shared_ptr<QuorvelMapPolygon> createMapPolygonWithCorners(
        std::vector<cl::LocationPtr> corners) const = 0;
    virtual std::shared_ptr<QuorvelMapPolyline> createMapPolylineWithVertices(
        std::vector<cl::LocationPtr> vertices) const = 0;
};
