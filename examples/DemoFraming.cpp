/*
 * Computes the zoom that fits a plan's box into a view, then aims the public view's camera at the
 * plan centre with that zoom, adjusted on the engine backend.
 */
#include "DemoFraming.h"

#include <cmath>

#include "Platform/mk/MapPoint.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

double demoZoomToFit(cl::LocationCoordinate2D southWest, cl::LocationCoordinate2D northEast,
                     double width, double height) {
    // Each zoom level below 20 halves sizes: a box 1888 x 100 map points in a 944 x 590 view gives
    // log2(min(0.5, 5.9)) = -1, so zoom 19.
    const mk::MapPoint a = mk::MapPointForCoordinate(southWest);
    const mk::MapPoint b = mk::MapPointForCoordinate(northEast);
    // Map points are zoom-20 units.
    return 20.0 + std::log2(std::fmin(width / std::abs(b.x - a.x), height / std::abs(b.y - a.y)));
}

bool demoFrameLevelPlan(QVLWendmoor& wendmoor) {
    const auto view = wendmoor.mapView();
    const auto map = wendmoor.mapViewWrapper();
    if (!view || !map) {
        return false;
    }
    const auto southWest = view->southWestLevelPlanCoordinate();
    const auto northEast = view->northEastLevelPlanCoordinate();
    if (!cl::LocationCoordinate2DIsValid(southWest) ||
        !cl::LocationCoordinate2DIsValid(northEast)) {
        return false;
    }
    wendmoor.setMapViewScrollingState(QVLWendmoorScrollingStateFree);
    const cg::Rect bounds = wendmoor.bounds();
    const cl::LocationCoordinate2D centre{(southWest.latitude + northEast.latitude) / 2,
                                          (southWest.longitude + northEast.longitude) / 2};
    double zoom = demoZoomToFit(southWest, northEast, bounds.size.width, bounds.size.height);
    // The engine's scale grows with view height: a view twice kEngineMatchesTileScaleAtHeight tall
    // takes one zoom level off.
    if (std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(map)) {
        zoom -= std::log2(bounds.size.height / kEngineMatchesTileScaleAtHeight);
    }
    map->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(centre, zoom));
    return true;
}
