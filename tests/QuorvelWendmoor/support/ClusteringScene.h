#pragma once

// A real engine map adapter with a 1024 x 768 view and a camera, and markers placed on it,
// for clustering tests and benchmarks.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "Platform/ui/View.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"

namespace clustering {

// Centre of the test building.
inline constexpr cl::LocationCoordinate2D kBuildingCentre{48.137, 11.575};

inline std::shared_ptr<QVLMapEngineMapWrapper> engineMap(
    double zoom, double bearing = 0, double viewingAngle = 0,
    cl::LocationCoordinate2D target = kBuildingCentre) {
    auto map = QVLMapEngineMapWrapper::create();
    map->mapView()->setFrame({{0, 0}, {1024, 768}});
    map->setCamera(
        QVLMapEngineCameraWrapper::cameraWithTarget(target, zoom, bearing, viewingAngle));
    map->mapView()->layoutIfNeeded();
    return map;
}

// A marker standing at a screen point of the map.
inline QVLIndoorMapDefaultMarkerWrapperPtr markerAtScreenPoint(const QVLIndoorMapSDKWrapper& map,
                                                               cg::Point point,
                                                               double priority = 0) {
    auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
    marker->setMarkerPosition(map.projectionCoordinateForPoint(point));
    marker->setMarkerPriority(priority);
    return marker;
}

// `count` markers spread evenly at random over a square building of `sideMetres` around
// the centre, with random priorities.
inline std::vector<QVLIndoorMapDefaultMarkerWrapperPtr> buildingMarkers(std::size_t count,
                                                                        double sideMetres,
                                                                        std::uint32_t seed) {
    std::mt19937 random(seed);
    const double metresPerDegreeLatitude = 111320.0;
    const double metresPerDegreeLongitude = 111320.0 * 0.6678;  // cos(48.137 deg)
    std::uniform_real_distribution<double> north(-sideMetres / 2 / metresPerDegreeLatitude,
                                                 sideMetres / 2 / metresPerDegreeLatitude);
    std::uniform_real_distribution<double> east(-sideMetres / 2 / metresPerDegreeLongitude,
                                                sideMetres / 2 / metresPerDegreeLongitude);
    std::uniform_real_distribution<double> priority(0, 100);
    std::vector<QVLIndoorMapDefaultMarkerWrapperPtr> markers;
    markers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
        marker->setMarkerPosition(
            {kBuildingCentre.latitude + north(random), kBuildingCentre.longitude + east(random)});
        marker->setMarkerPriority(priority(random));
        markers.push_back(marker);
    }
    return markers;
}

}  // namespace clustering
