/*
 * Serialises a Layout into the JSON venue file, turning every local metre position into latitude
 * and longitude through the BuildingFrame and rounding it. ordered_json keeps keys in insertion
 * order, so the file's field order follows the code. writeVenueFile assembles the sections in
 * turn: levels, categories, venues, then the walking graph. levelJson and venueJson build one
 * entry each, and AssetPaths supplies the relative asset paths.
 */
#include "VenueFileWriter.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace samplebuilding {
namespace {

using Json = nlohmann::ordered_json;

// Coordinates rounded to 1e-9 degrees (a tenth of a millimetre): exact enough, and the
// file reads the same on every machine.
double rounded(double degrees) {
    // e.g. 51.1234567891234 becomes 51123456789.1234, rounds to 51123456789, and comes back as
    // 51.123456789.
    return std::round(degrees * 1e9) / 1e9;
}

Json coordinate(const BuildingFrame& frame, double x, double y) {
    LatLon p = frame.toLatLon(x, y);
    return Json{{"latitude", rounded(p.latitude)}, {"longitude", rounded(p.longitude)}};
}

Json levelJson(const Level& level, const BuildingFrame& frame) {
    // Every level shares the same plan bounds, the full frame from (0, 0) to (kWidth, kHeight),
    // with rotation 0 because the plan pictures are north up; the URL pattern's placeholders
    // follow the zoom/x/row.png folder layout that TileCutter writes.
    return Json{{"uid", level.uid},
                {"number", level.number},
                {"name", level.name},
                {"plan",
                 {{"southWest", coordinate(frame, 0, 0)},
                  {"northEast", coordinate(frame, Layout::kWidth, Layout::kHeight)},
                  {"rotation", 0},
                  {"image", AssetPaths::planImage(level)},
                  {"tiles", AssetPaths::tilesFile(level)},
                  {"tilesUrlPattern", AssetPaths::tilesFolder(level) + "/%zoom%/%x%/%y%.png"}}}};
}

Json venueJson(const Venue& venue, const BuildingFrame& frame) {
    Json json{{"uid", venue.uid},
              {"name", venue.name},
              {"type", venue.type},
              {"categories", venue.categories}};
    // Only shops get logo and image keys; other venues leave them out rather than writing empty
    // strings.
    if (AssetPaths::hasOwnPictures(venue)) {
        json["logo"] = AssetPaths::venueLogo(venue);
        json["image"] = AssetPaths::venueImage(venue);
    }
    Json locations = Json::array();
    for (const auto& location : venue.locations) {
        const Rect& r = location.area;
        // Entrances come first, each tagged with the category entrance, then the other typed
        // points in their stored order.
        Json points = Json::array();
        for (const auto& e : location.entrances) {
            Json p = coordinate(frame, e.x, e.y);
            p["category"] = "entrance";
            points.push_back(p);
        }
        for (const auto& [point, category] : location.otherPoints) {
            Json p = coordinate(frame, point.x, point.y);
            p["category"] = category;
            points.push_back(p);
        }
        // The polygon lists the rectangle's corners south-west, south-east, north-east,
        // north-west, and the centre is the rectangle's middle, not derived from its entrances.
        locations.push_back(Json{{"uid", location.uid},
                                 {"level", location.level},
                                 {"center", coordinate(frame, r.centreX(), r.centreY())},
                                 {"polygon",
                                  {coordinate(frame, r.x0, r.y0), coordinate(frame, r.x1, r.y0),
                                   coordinate(frame, r.x1, r.y1), coordinate(frame, r.x0, r.y1)}},
                                 {"points", points}});
    }
    json["locations"] = locations;
    return json;
}

}  // namespace

void writeVenueFile(const Layout& layout, const BuildingFrame& frame,
                    const std::filesystem::path& file) {
    Json root{{"format", "TarnwickVenueFile"},
              {"version", 1},
              {"name", "Harrowgate Arcade (sample building)"},
              {"rootScopeId", 1}};
    Json levels = Json::array();
    for (const auto& level : layout.levels) {
        levels.push_back(levelJson(level, frame));
    }
    root["levels"] = levels;
    Json categories = Json::array();
    for (const auto& category : layout.categories) {
        Json c{{"uid", category.uid}, {"name", category.name}};
        // Unlike venues, every category carries a logo key, which is an empty string when there is
        // no pictogram.
        c["logo"] = category.pictogram.empty() ? "" : AssetPaths::categoryLogo(category);
        categories.push_back(c);
    }
    root["categories"] = categories;
    Json venues = Json::array();
    for (const auto& venue : layout.venues) {
        venues.push_back(venueJson(venue, frame));
    }
    root["venues"] = venues;
    Json nodes = Json::array();
    for (const auto& node : layout.nodes) {
        // Node coordinates sit directly on the node as latitude and longitude rather than in a
        // nested object like the other coordinates.
        Json n{{"id", node.id}, {"level", node.level}};
        Json c = coordinate(frame, node.position.x, node.position.y);
        n["latitude"] = c["latitude"];
        n["longitude"] = c["longitude"];
        nodes.push_back(n);
    }
    Json edges = Json::array();
    for (const auto& edge : layout.edges) {
        // Optional edge fields appear only when set, and oneWay only when true, so a plain two-way
        // edge has just from, to and type.
        Json e{{"from", edge.from}, {"to", edge.to}, {"type", edge.type}};
        if (edge.length) {
            e["length"] = *edge.length;
        }
        if (edge.timeFactor) {
            e["timeFactor"] = *edge.timeFactor;
        }
        if (edge.oneWay) {
            e["oneWay"] = true;
        }
        edges.push_back(e);
    }
    root["graph"] = Json{{"nodes", nodes}, {"edges", edges}};
    // The stream is checked only after writing, so a failure to open or a failure to write both
    // raise the runtime_error; an existing file is replaced.
    std::ofstream out(file);
    out << root.dump(2) << "\n";
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace samplebuilding
