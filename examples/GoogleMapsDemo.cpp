/*
 * Reads level 0 of the sample building's venue file, switches the adapter factory to the Google
 * Maps backend and fills a window-sized map with URL tiles, a dashed route, a shaded line, an
 * accuracy circle and venue markers, then writes one frame. readLevelZero supplies the plan
 * corners, the tile folder, up to five venue centres and the corridor nodes. tileFolderConstructor
 * turns each tile request into a file URL. DemoHost answers the map's requests for dash spans
 * through GMSGeometryUtils. The engine choice must be set and the implementation class reset
 * before the factory is asked for a map view.
 */
#include "GoogleMapsDemo.h"

#include "DemoClock.h"
#include "DemoFrames.h"
#include "DemoFraming.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/gfx/ImageContext.h"
#include "Platform/ns/URL.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsHost.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSGeometryUtils.h"

namespace {

// What the demo reads of the sample building's venue file.
struct SampleLevel {
    // The plan's corners come from the "plan" entry of the level numbered 0.
    cl::LocationCoordinate2D southWest;
    cl::LocationCoordinate2D northEast;
    std::string tilesFolder;
    // At most five venue centres on level 0, in file order.
    std::vector<cl::LocationCoordinate2D> venues;
    std::vector<cl::LocationCoordinate2D> corridor;
};

// Parses without exceptions, so a missing file or malformed JSON gives a discarded value and none.
// It also answers none when no level is numbered 0, because tilesFolder then stays empty. If
// several levels carry number 0, the last one wins.
std::optional<SampleLevel> readLevelZero(const std::filesystem::path& venueFile) {
    std::ifstream in(venueFile);
    const auto venue = nlohmann::json::parse(in, nullptr, false);
    if (venue.is_discarded() || !venue.contains("levels")) {
        return std::nullopt;
    }
    // Missing latitude or longitude fields become 0.0, not an error.
    auto coordinate = [](const nlohmann::json& j) {
        return cl::LocationCoordinate2D{j.value("latitude", 0.0), j.value("longitude", 0.0)};
    };
    SampleLevel level;
    for (const auto& l : venue["levels"]) {
        // The default of -99 keeps levels without a number from matching level 0.
        if (l.value("number", -99) == 0) {
            level.southWest = coordinate(l["plan"]["southWest"]);
            level.northEast = coordinate(l["plan"]["northEast"]);
            level.tilesFolder = (venueFile.parent_path() / "tiles" / "level-0").string();
        }
    }
    for (const auto& v : venue.value("venues", nlohmann::json::array())) {
        for (const auto& location : v.value("locations", nlohmann::json::array())) {
            if (location.value("level", -99) == 0 && level.venues.size() < 5) {
                level.venues.push_back(coordinate(location["center"]));
            }
        }
    }
    // The first corridor of the walking graph: its nodes on one latitude, west to east.
    const auto& nodes = venue["graph"]["nodes"];
    // The corridor latitude is taken from the first node whatever its level. Only level-0 nodes
    // whose latitude equals it exactly, as a double, join the corridor.
    if (!nodes.empty()) {
        const double corridorLatitude = nodes[0].value("latitude", 0.0);
        for (const auto& node : nodes) {
            if (node.value("level", -99) == 0 && node.value("latitude", 0.0) == corridorLatitude) {
                level.corridor.push_back(coordinate(node));
            }
        }
    }
    return level.tilesFolder.empty() ? std::nullopt : std::optional(level);
}

// The host: its delegate answers the dashes of dashed lines with the SDK's own spans.
class DemoHost final : public QVLIndoorMapSDKEventDelegate, public QVLGoogleMapsHost {
  public:
    // No map view delegate is offered to the backend.
    std::shared_ptr<GMSMapViewDelegate> googleMapsMapViewDelegate() const override {
        return nullptr;
    }
    std::optional<std::vector<GMSStyleSpanPtr>> googleMapsStyleSpansForPath(
        const GMSPathPtr& path, const std::vector<GMSStrokeStylePtr>& styles,
        const std::vector<double>& lengths, std::int64_t kind) const override {
        // Answers none when GMSGeometryUtils is not published or the path is null. Otherwise the
        // integer kind is cast to GMSLengthKind and the spans come from the SDK.
        auto geometry = GMSGeometryUtils::publishedClass();
        if (!geometry || !path) {
            return std::nullopt;
        }
        return geometry->styleSpans(*path, styles, lengths, static_cast<GMSLengthKind>(kind));
    }
};

// The building's tiles count rows from the south.
QVLTilesUrlConstructor tileFolderConstructor(const std::string& folder) {
    return [folder](std::uint64_t x, std::uint64_t y,
                    std::uint64_t zoom) -> std::shared_ptr<const ns::URL> {
        // Zooms above 22 get no tile.
        if (zoom > 22) {
            return nullptr;
        }
        // Turns the XYZ row (counted from the north) into the folder's row (counted from the
        // south). For example, at zoom 2, y 0 becomes row 3 and y 3 becomes row 0.
        const std::uint64_t row = (std::uint64_t{1} << zoom) - 1 - y;
        const auto path = folder + "/" + std::to_string(zoom) + "/" + std::to_string(x) + "/" +
                          std::to_string(row) + ".png";
        // A tile that is not in the folder yields no URL instead of a URL to a missing file.
        if (!std::filesystem::exists(path)) {
            return nullptr;
        }
        return std::make_shared<const ns::URL>(ns::URL::fileURLWithPath(path));
    };
}

// A 28-point disc drawn at scale 2 on a transparent background: a white ring 4 points wide around
// a coloured centre.
gfx::ImagePtr venueIcon(cg::Color colour) {
    gfx::ImageContext context({28, 28}, false, 2.0);
    context.setFillColor(cg::Color::white());
    context.fillEllipse({1, 1, 26, 26});
    context.setFillColor(colour);
    context.fillEllipse({5, 5, 18, 18});
    return context.makeImage();
}

std::vector<cl::LocationPtr> locationsOf(const std::vector<cl::LocationCoordinate2D>& points) {
    std::vector<cl::LocationPtr> locations;
    for (const auto& p : points) {
        locations.push_back(std::make_shared<cl::Location>(p.latitude, p.longitude));
    }
    return locations;
}

}  // namespace

// Answers false before any frame is drawn when level 0 cannot be read or the Google Maps wrapper
// cannot be made. Otherwise it answers whatever frames.write answers.
bool showGoogleMapsBackend(DemoFrames& frames) {
    const auto level = readLevelZero(tarnwick::sampleBuildingVenueFile());
    if (!level) {
        std::fprintf(stderr, "Google Maps demo: the sample building has no level 0\n");
        return false;
    }
    // A host that does not prefer the engine gets Google Maps whenever it is present.
    kQVLUsedMapEngine = QVLUsedMapEngineGoogleMaps;
    // The earlier MBTiles part leaves the engine selected. The reset comes after the new choice
    // and before createMapviewForQuorvelMapView, so the factory builds a Google Maps wrapper.
    QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    QVLIndoorMapSDKWrapperHelper::provideMapsAPIKey("demo key");
    auto map = std::dynamic_pointer_cast<QVLGoogleMapsMapWrapper>(
        QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr));
    // The cast yields null when the factory built another wrapper type.
    if (!map || !map->mapView()) {
        std::fprintf(stderr, "Google Maps demo: the Google Maps backend is not present\n");
        return false;
    }
    auto host = std::make_shared<DemoHost>();
    map->setEventDelegate(host);
    auto window = ui::Window::create({0, 0, kDemoViewWidth, kDemoViewHeight});
    map->mapView()->setFrame({0, 0, kDemoViewWidth, kDemoViewHeight});
    window->addSubview(map->mapView());
    map->setMapViewType(0);
    map->setBackgroundLayerColor("E9ECEF");
    map->setMinZoomLevel(15, 21);

    // The camera targets the midpoint of the plan's corners, at the zoom demoZoomToFit gives for
    // them.
    const cl::LocationCoordinate2D centre{
        (level->southWest.latitude + level->northEast.latitude) / 2,
        (level->southWest.longitude + level->northEast.longitude) / 2};
    map->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(
        centre, demoZoomToFit(level->southWest, level->northEast), 0));

    auto plan = QVLIndoorMapSDKWrapperHelper::createTilesUrlLayer();
    plan->setTilesUrlConstructor(tileFolderConstructor(level->tilesFolder));
    plan->setMapView(map);
    // The plan lies at z-index 25, under the accuracy circle at 27 and both lines at 28.
    plan->setZIndex(25);

    // The route along the corridor, dashed by the host's spans, and a shaded line.
    if (level->corridor.size() >= 2) {
        // A route needs at least two corridor nodes, so buildings with fewer get no dashed line.
        auto route = QVLIndoorMapSDKWrapperHelper::createPolyline();
        route->setLocations(locationsOf(level->corridor));
        route->setStrokeWidth(6);
        route->setStrokeColor(cg::Color::rgba(0.10, 0.45, 0.95));
        route->setMapView(map);
        route->setZIndex(28);
        route->setDashed(true);
    }
    auto shaded = QVLIndoorMapSDKWrapperHelper::createPolyline();
    // The line runs diagonally from just inside the south-west corner to just inside the
    // north-east corner, inset by 0.00008° of latitude and 0.0001° of longitude.
    shaded->setLocations(
        locationsOf({{level->southWest.latitude + 0.00008, level->southWest.longitude + 0.0001},
                     {level->northEast.latitude - 0.00008, level->northEast.longitude - 0.0001}}));
    shaded->setStrokeWidth(5);
    shaded->setStrokeGradient({cg::Color::rgba(0.9, 0.2, 0.2), cg::Color::rgba(0.2, 0.3, 0.9)});
    shaded->setMapView(map);
    shaded->setZIndex(28);

    auto accuracy = QVLIndoorMapSDKWrapperHelper::createCircle();
    accuracy->animateTo(centre, 6, 0);
    accuracy->setFillColor(cg::Color::rgba(0.1, 0.45, 0.95, 0.25));
    accuracy->setStrokeColor(cg::Color::rgba(0.1, 0.45, 0.95));
    accuracy->setStrokeWidth(1.5);
    accuracy->setMapView(map);
    accuracy->setZIndex(27);

    const cg::Color colours[] = {cg::Color::rgba(0.85, 0.3, 0.2), cg::Color::rgba(0.2, 0.6, 0.3),
                                 cg::Color::rgba(0.55, 0.3, 0.75), cg::Color::rgba(0.95, 0.6, 0.1),
                                 cg::Color::rgba(0.2, 0.5, 0.8)};
    // The marker wrappers stay held here until the frame has been written.
    std::vector<QVLIndoorMapSDKMarkerWrapperPtr> markers;
    for (std::size_t i = 0; i < level->venues.size(); ++i) {
        auto marker = QVLIndoorMapSDKWrapperHelper::createMarker();
        marker->setPosition(level->venues[i]);
        // Every other venue with the backend's default pin in a colour of its own.
        marker->setIcon(i % 2 == 0 ? venueIcon(colours[i % 5])
                                   : marker->iconForColor(colours[i % 5]));
        // A drawn disc is anchored at its centre. A pin is anchored at its bottom middle so that
        // its tip marks the venue.
        marker->setGroundAnchor(i % 2 == 0 ? cg::Point{0.5, 0.5} : cg::Point{0.5, 1.0});
        marker->setMapView(map);
        markers.push_back(marker);
    }

    // Let the tiles arrive (file URLs load on the URL session's threads); the stand-in
    // asks for the tiles of what it draws.
    for (int step = 0; step < 12; ++step) {
        // Each snapshot draws the window and so asks for tiles. Twelve steps of 0.25 s give the
        // loads 3 s on the virtual clock.
        window->snapshotImage(1);
        DemoClock::runWithLoads(0.25);
    }
    return frames.write(*window, "google-maps-level-0",
                        "Google Maps stand-in: the ground floor as URL tiles, venue markers, a "
                        "dashed route, a shaded line and an accuracy circle");
}
