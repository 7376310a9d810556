/*
 * Publishes the map engine's factory in the runtime class registry under the factory's runtime
 * name, so clients can build engine objects by name without naming the scene view. Each factory
 * method forwards to the matching static constructor of QuorvelMapEngineSceneView and passes its
 * arguments on, moving images and location lists into the call. The registrar below holds one
 * shared instance of this class.
 */
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"

#include <memory>

#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"

namespace {

// The engine's factory as published in the class registry. The element constructors
// are those of the engine view's class, the tile layer included.
class QuorvelMapEngineFactoryClass final : public rt::Class, public QuorvelMapEngineFactory {
  public:
    // Answers the factory's own runtime name, the same key the registrar is given.
    std::string className() const override { return kRuntimeName; }

    std::shared_ptr<QuorvelMapEngine> createMap() const override {
        // The map handed out is the scene view itself, seen only through the engine interface.
        return QuorvelMapEngineSceneView::create();
    }

    std::shared_ptr<QuorvelLevelPlanNode> createLevelPlanNodeWith(
        gfx::ImagePtr image, cl::LocationCoordinate2D southWest,
        cl::LocationCoordinate2D northEast) const override {
        return QuorvelMapEngineSceneView::createLevelPlanNodeWith(std::move(image), southWest,
                                                                  northEast);
    }

    std::shared_ptr<QuorvelMapTileLayer> createMapTilesNode() const override {
        // Tile layers come from the scene view's class like every other element.
        return QuorvelMapEngineSceneView::createMapTilesNode();
    }

    std::shared_ptr<QuorvelMapMarker> createMapMarkerWith(
        gfx::ImagePtr image, cl::LocationCoordinate2D coordinate) const override {
        return QuorvelMapEngineSceneView::createMapMarkerWith(std::move(image), coordinate);
    }

    std::shared_ptr<QuorvelMapCircle> createMapCircleWithCoordinate(
        cl::LocationCoordinate2D coordinate, double radius) const override {
        return QuorvelMapEngineSceneView::createMapCircleWithCoordinate(coordinate, radius);
    }

    std::shared_ptr<QuorvelMapPolygon> createMapPolygonWithCorners(
        std::vector<cl::LocationPtr> corners) const override {
        return QuorvelMapEngineSceneView::createMapPolygonWithCorners(std::move(corners));
    }

    std::shared_ptr<QuorvelMapPolyline> createMapPolylineWithVertices(
        std::vector<cl::LocationPtr> vertices) const override {
        return QuorvelMapEngineSceneView::createMapPolylineWithVertices(std::move(vertices));
    }
};

// A namespace-scope constant, so it is built during static initialisation; clients reach it
// through QuorvelMapEngineFactory::kRuntimeName, never through this internal class.
const rt::ClassRegistrar factoryRegistrar{QuorvelMapEngineFactory::kRuntimeName,
                                          std::make_shared<QuorvelMapEngineFactoryClass>()};

}  // namespace
