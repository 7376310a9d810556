/*
 * Turns the text of a venue file into checked VenueData, or throws an rt::Exception named
 * kExceptionName whose message starts with the path of the faulty entry, such as
 * "levels[2].plan.southWest.latitude". parseFile checks that the file exists and is not too big,
 * then hands its bytes to parse, which limits nesting depth, parses the JSON and runs a Parser.
 * The Parser walks the tree section by section through Reader's typed, range-checked accessors. It
 * keeps sets of level numbers and uids, so a section may only refer to what earlier ones declared:
 * locations and nodes to levels, venues to categories, edges to nodes. Each file text that a
 * message quotes first passes through quotedText, so a message can always be built.
 */
#include "Outside/TarnwickSDK/VenueFileParser.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Outside/TarnwickSDK/Geodesy.h"
#include "Outside/TarnwickSDK/ResourceFolder.h"
#include "Platform/ns/JSONSerialization.h"
#include "Platform/rt/Exception.h"

namespace tarnwick {
namespace {

using nlohmann::json;

// A storey's height, counted into the default length of a level change.
constexpr double kStoreyHeightMetres = 4.0;
// Upper bounds for lengths and time factors written in the file; defaults are not checked against
// them.
constexpr double kMaximumEdgeLength = 100000.0;
constexpr double kMaximumTimeFactor = 1000.0;

// An empty path marks a fault of the whole document; otherwise the message reads like
// "levels[0].number: missing".
[[noreturn]] void fail(const std::string& path, const std::string& message) {
    throw rt::Exception(VenueFileParser::kExceptionName,
                        path.empty() ? message : path + ": " + message);
}

// Bytes of the file may be cut or broken UTF-8: every text quoted in a message goes
// through here, so building a message never fails and the message stays readable (broken
// bytes become U+FFFD).
std::string quotedText(const std::string& text) {
    // Dumps the text as a JSON string without forcing ASCII, replacing invalid bytes instead of
    // throwing; the result keeps its surrounding quotes and escapes.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD.
std::string readable(const std::string& text) {
    // The dump of a string always starts and ends with a quote, so the size is at least 2 and
    // cutting one byte from each end leaves the escaped content.
    const std::string inQuotes = quotedText(text);
    // Undo the quoting but keep the escapes: control bytes stay visible as \uXXXX.
    return inQuotes.substr(1, inQuotes.size() - 2);
}

// At most `limit` bytes of `text`, not cutting a multi-byte character in two.
std::string shortened(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) until the cut lies before a lead byte:
    // in "abcdéf" with limit 5, byte 5 is the second byte of é, so end becomes 4 and the result is
    // "abcd...".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end) + "...";
}

// Describes a found value briefly: containers only by kind, strings quoted and cut to 40 bytes,
// numbers as their JSON text.
std::string describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case json::value_t::string: {
            return quotedText(shortened(value.get<std::string>(), 40));
        }
        default:
            return value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

std::string member(const std::string& path, const char* key) {
    // Joins with a dot except at the root: member("", "levels") is "levels", member("levels[0]",
    // "plan") is "levels[0].plan".
    return path.empty() ? key : path + "." + key;
}

std::string element(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Typed, range-checked access to the JSON tree, naming the entry in every error.
class Reader {
  public:
    // Each check returns its argument, so a call can validate and pass a value on in one
    // expression.
    static const json& object(const json& value, const std::string& path) {
        if (!value.is_object()) {
            fail(path, "expected an object, found " + describe(value));
        }
        return value;
    }

    static const json& array(const json& value, const std::string& path) {
        if (!value.is_array()) {
            fail(path, "expected an array, found " + describe(value));
        }
        return value;
    }

    // A present null is returned and fails later in the type check, unlike optional, which treats
    // null as absent.
    static const json& required(const json& object, const char* key, const std::string& path) {
        auto it = object.find(key);
        if (it == object.end()) {
            fail(member(path, key), "missing");
        }
        return *it;
    }

    static const json* optional(const json& object, const char* key) {
        auto it = object.find(key);
        // Absent and null are both none, so "key": null behaves as if the key were left out.
        return it == object.end() || it->is_null() ? nullptr : &*it;
    }

    static std::string string(const json& value, const std::string& path, bool allowEmpty) {
        if (!value.is_string()) {
            fail(path, "expected a string, found " + describe(value));
        }
        std::string text = value.get<std::string>();
        if (!allowEmpty && text.empty()) {
            fail(path, "expected a non-empty string");
        }
        return text;
    }

    static double number(const json& value, const std::string& path, double min, double max) {
        // The range text is built first, so a non-number and an out-of-range number get the same
        // message.
        std::ostringstream range;
        range << "expected a number from " << min << " to " << max;
        if (!value.is_number()) {
            fail(path, range.str() + ", found " + describe(value));
        }
        double v = value.get<double>();
        // isfinite keeps out any non-finite double before the range comparison.
        if (!std::isfinite(v) || v < min || v > max) {
            fail(path, range.str() + ", found " + describe(value));
        }
        return v;
    }

    static double positive(const json& value, const std::string& path, double max) {
        double v = number(value, path, 0, max);
        // Zero lies inside number's range of 0 to max, so it is rejected here; the result is
        // always above 0.
        if (v <= 0) {
            fail(path, "expected a number greater than 0, found " + describe(value));
        }
        return v;
    }

    static int64_t integer(const json& value, const std::string& path, int64_t min, int64_t max) {
        std::string range =
            "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        // Accepts all three nlohmann number kinds: signed integers directly, unsigned ones only up
        // to the int64_t maximum so the cast cannot wrap, and floats only when whole, so 2.0 gives
        // 2 while 2.5 fails.
        if (value.is_number_integer() && !value.is_number_unsigned()) {
            int64_t v = value.get<int64_t>();
            if (v >= min && v <= max) {
                return v;
            }
        } else if (value.is_number_unsigned()) {
            uint64_t v = value.get<uint64_t>();
            if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) &&
                static_cast<int64_t>(v) >= min && static_cast<int64_t>(v) <= max) {
                return static_cast<int64_t>(v);
            }
        } else if (value.is_number_float()) {
            double v = value.get<double>();
            if (std::isfinite(v) && std::floor(v) == v && v >= static_cast<double>(min) &&
                v <= static_cast<double>(max)) {
                return static_cast<int64_t>(v);
            }
        }
        // Strings, booleans, out-of-range numbers and every other kind end here; fail never
        // returns, so no value is needed after it.
        fail(path, range + ", found " + describe(value));
    }

    static bool boolean(const json& value, const std::string& path) {
        if (!value.is_boolean()) {
            fail(path, "expected true or false, found " + describe(value));
        }
        return value.get<bool>();
    }

    // An object with "latitude" and "longitude".
    static cl::LocationCoordinate2D coordinate(const json& value, const std::string& path) {
        // Checks the object first, so a non-object gets an object error rather than a
        // missing-latitude error.
        object(value, path);
        return coordinateFields(value, path);
    }

    // Reads latitude and longitude from the object itself, for entries such as typed points and
    // graph nodes that carry them beside other keys.
    static cl::LocationCoordinate2D coordinateFields(const json& value, const std::string& path) {
        double lat = number(required(value, "latitude", path), member(path, "latitude"), -90, 90);
        double lon =
            number(required(value, "longitude", path), member(path, "longitude"), -180, 180);
        return {lat, lon};
    }

    // A relative path inside the venue folder; blank means none.
    static std::string resourcePath(const json& value, const std::string& path) {
        std::string text = string(value, path, true);
        // Empty or whitespace-only text is returned as written, skipping the folder check.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
            return text;
        }
        // Any other path must pass ResourceFolder::isSafeRelativePath, else the file is rejected
        // with the path quoted.
        if (!ResourceFolder::isSafeRelativePath(text)) {
            fail(path, "the path " + describe(value) + " leaves the venue file's folder");
        }
        return text;
    }

    static std::string optionalResourcePath(const json& object, const char* key,
                                            const std::string& path) {
        const json* value = optional(object, key);
        return value ? resourcePath(*value, member(path, key)) : std::string();
    }

    static std::string optionalString(const json& object, const char* key, const std::string& path,
                                      std::string fallback) {
        const json* value = optional(object, key);
        // The fallback applies only when the key is absent or null; a present empty string is
        // kept.
        return value ? string(*value, member(path, key), true) : fallback;
    }
};

// One Parser per document: run moves data_ out, and the uid and level sets would carry over into a
// second run.
class Parser {
  public:
    VenueData run(const json& root) {
        Reader::object(root, "");
        // format and version are optional, but when present they must name this file format and
        // version 1.
        checkFormat(root);
        data_.name = Reader::optionalString(root, "name", "", "");
        if (const json* scope = Reader::optional(root, "rootScopeId")) {
            // Whole numbers from 1 to 2^53, the largest span in which a double holds every
            // integer.
            data_.rootScopeId = Reader::integer(*scope, "rootScopeId", 1, int64_t{1} << 53);
        }
        // Levels are read first and categories before venues, because knownLevel and the venue
        // category check consult the sets these readers fill.
        readLevels(Reader::required(root, "levels", ""));
        if (const json* categories = Reader::optional(root, "categories")) {
            readCategories(*categories);
        }
        if (const json* venues = Reader::optional(root, "venues")) {
            readVenues(*venues);
        }
        if (const json* graph = Reader::optional(root, "graph")) {
            readGraph(*graph);
        }
        return std::move(data_);
    }

  private:
    void checkFormat(const json& root) {
        if (const json* format = Reader::optional(root, "format")) {
            // The string must equal "TarnwickVenueFile" exactly; version must be a whole number
            // from 0 to 1000000 and then exactly 1.
            if (Reader::string(*format, "format", true) != "TarnwickVenueFile") {
                fail("format", "expected \"TarnwickVenueFile\", found " + describe(*format));
            }
        }
        if (const json* version = Reader::optional(root, "version")) {
            int64_t v = Reader::integer(*version, "version", 0, 1000000);
            if (v != 1) {
                fail("version", "version " + std::to_string(v) + " is not supported (only 1)");
            }
        }
    }

    // Levels, categories, venues and locations share one uid space, so a category and a venue with
    // the same uid also fail.
    void claimUid(const std::string& uid, const std::string& path) {
        if (!uids_.insert(uid).second) {
            fail(path, "the uid " + quotedText(uid) + " is used twice");
        }
    }

    int64_t knownLevel(const json& value, const std::string& path) {
        int64_t level = Reader::integer(value, path, -VenueFileParser::kLevelNumberLimit,
                                        VenueFileParser::kLevelNumberLimit);
        // The number must already be in levelNumbers_, so only levels read earlier count.
        if (!levelNumbers_.count(level)) {
            fail(path, "level " + std::to_string(level) + " is not one of the file's levels");
        }
        return level;
    }

    void readLevels(const json& levels) {
        Reader::array(levels, "levels");
        // An empty level list fails, so every parsed venue has at least one level.
        if (levels.empty()) {
            fail("levels", "a venue file needs at least one level");
        }
        for (std::size_t i = 0; i < levels.size(); ++i) {
            data_.levels.push_back(readLevel(levels[i], element("levels", i)));
        }
    }

    LevelData readLevel(const json& value, const std::string& path) {
        Reader::object(value, path);
        LevelData level;
        level.number = Reader::integer(Reader::required(value, "number", path),
                                       member(path, "number"), -VenueFileParser::kLevelNumberLimit,
                                       VenueFileParser::kLevelNumberLimit);
        // Duplicate numbers fail before the uid is read; a level without uid gets "level-" plus
        // its number, still claimed, so level 3 without uid and a venue with uid "level-3" clash.
        if (!levelNumbers_.insert(level.number).second) {
            fail(member(path, "number"),
                 "level number " + std::to_string(level.number) + " is used twice");
        }
        level.uid =
            Reader::optionalString(value, "uid", path, "level-" + std::to_string(level.number));
        claimUid(level.uid, member(path, "uid"));
        // Without a name, the level number's text is the name, "-1" for level -1.
        level.name = Reader::optionalString(value, "name", path, std::to_string(level.number));
        level.plan = readPlan(Reader::required(value, "plan", path), member(path, "plan"));
        return level;
    }

    LevelPlanData readPlan(const json& value, const std::string& path) {
        Reader::object(value, path);
        LevelPlanData plan;
        plan.southWest = Reader::coordinate(Reader::required(value, "southWest", path),
                                            member(path, "southWest"));
        plan.northEast = Reader::coordinate(Reader::required(value, "northEast", path),
                                            member(path, "northEast"));
        // Both comparisons must hold strictly, so a plan with equal corner latitudes or longitudes
        // fails.
        if (!(plan.southWest.latitude < plan.northEast.latitude &&
              plan.southWest.longitude < plan.northEast.longitude)) {
            fail(path, "southWest must lie south and west of northEast");
        }
        if (const json* rotation = Reader::optional(value, "rotation")) {
            plan.rotationInDegrees = Reader::number(*rotation, member(path, "rotation"), -360, 360);
        }
        // Missing or null image and tiles keys leave the paths empty.
        plan.imagePath = Reader::optionalResourcePath(value, "image", path);
        plan.tilesPath = Reader::optionalResourcePath(value, "tiles", path);
        if (const json* pattern = Reader::optional(value, "tilesUrlPattern")) {
            plan.tilesUrlPattern = readTilesUrlPattern(*pattern, member(path, "tilesUrlPattern"));
        }
        return plan;
    }

    static std::string readTilesUrlPattern(const json& value, const std::string& path) {
        std::string pattern = Reader::string(value, path, false);
        if (pattern.rfind("http://", 0) == 0 || pattern.rfind("https://", 0) == 0) {
            return pattern;
        }
        if (!ResourceFolder::isSafeRelativePath(pattern)) {
            fail(path, "expected a path inside the venue file's folder or an http(s) URL, found " +
                           describe(value));
        }
        return pattern;
    }

    void readCategories(const json& categories) {
        Reader::array(categories, "categories");
        for (std::size_t i = 0; i < categories.size(); ++i) {
            std::string path = element("categories", i);
            const json& value = Reader::object(categories[i], path);
            CategoryData category;
            category.uid =
                Reader::string(Reader::required(value, "uid", path), member(path, "uid"), false);
            claimUid(category.uid, member(path, "uid"));
            category.name =
                Reader::string(Reader::required(value, "name", path), member(path, "name"), true);
            category.logoPath = Reader::optionalResourcePath(value, "logo", path);
            // Filled in file order as categories are read, before any venue, so each venue's
            // category list can be checked against it.
            categoryUids_.insert(category.uid);
            data_.categories.push_back(std::move(category));
        }
    }

    void readVenues(const json& venues) {
        Reader::array(venues, "venues");
        for (std::size_t i = 0; i < venues.size(); ++i) {
            data_.venues.push_back(readVenue(venues[i], element("venues", i)));
        }
    }

    VenueRecord readVenue(const json& value, const std::string& path) {
        Reader::object(value, path);
        VenueRecord venue;
        venue.uid =
            Reader::string(Reader::required(value, "uid", path), member(path, "uid"), false);
        claimUid(venue.uid, member(path, "uid"));
        venue.name =
            Reader::string(Reader::required(value, "name", path), member(path, "name"), true);
        // A venue without a type is of type "shop".
        venue.type = Reader::optionalString(value, "type", path, "shop");
        venue.logoPath = Reader::optionalResourcePath(value, "logo", path);
        venue.imagePath = Reader::optionalResourcePath(value, "image", path);
        if (const json* categories = Reader::optional(value, "categories")) {
            std::string listPath = member(path, "categories");
            Reader::array(*categories, listPath);
            for (std::size_t i = 0; i < categories->size(); ++i) {
                std::string uid = Reader::string((*categories)[i], element(listPath, i), false);
                // Each listed uid must belong to a category; repeats in one list are kept as they
                // are.
                if (!categoryUids_.count(uid)) {
                    fail(element(listPath, i), "no category has the uid " + quotedText(uid));
                }
                venue.categoryUids.push_back(uid);
            }
        }
        if (const json* locations = Reader::optional(value, "locations")) {
            std::string listPath = member(path, "locations");
            Reader::array(*locations, listPath);
            for (std::size_t i = 0; i < locations->size(); ++i) {
                venue.locations.push_back(readLocation((*locations)[i], element(listPath, i)));
            }
        }
        return venue;
    }

    VenueLocationData readLocation(const json& value, const std::string& path) {
        Reader::object(value, path);
        VenueLocationData location;
        location.uid =
            Reader::string(Reader::required(value, "uid", path), member(path, "uid"), false);
        claimUid(location.uid, member(path, "uid"));
        // A location must lie on a declared level.
        location.level = knownLevel(Reader::required(value, "level", path), member(path, "level"));
        location.center =
            Reader::coordinate(Reader::required(value, "center", path), member(path, "center"));
        if (const json* polygon = Reader::optional(value, "polygon")) {
            std::string listPath = member(path, "polygon");
            Reader::array(*polygon, listPath);
            // Fewer than 3 corners fail; polygonArea is set only here, so it is present exactly
            // when a polygon was given.
            if (polygon->size() < 3) {
                fail(listPath, "a polygon needs at least 3 corners");
            }
            for (std::size_t i = 0; i < polygon->size(); ++i) {
                location.polygon.push_back(Reader::coordinate((*polygon)[i], element(listPath, i)));
            }
            location.polygonArea = polygonArea(location.polygon);
        }
        if (const json* points = Reader::optional(value, "points")) {
            std::string listPath = member(path, "points");
            Reader::array(*points, listPath);
            for (std::size_t i = 0; i < points->size(); ++i) {
                std::string pointPath = element(listPath, i);
                const json& point = Reader::object((*points)[i], pointPath);
                TypedPointData typed;
                // A typed point carries its latitude and longitude beside its category key, not in
                // a nested object.
                typed.coordinate = Reader::coordinateFields(point, pointPath);
                typed.category = Reader::string(Reader::required(point, "category", pointPath),
                                                member(pointPath, "category"), true);
                location.points.push_back(std::move(typed));
            }
        }
        return location;
    }

    void readGraph(const json& graph) {
        Reader::object(graph, "graph");
        // Maps each node id to its index in data_.nodes; the index is taken as the size before the
        // node is appended.
        std::map<std::string, std::size_t> nodeIndex;
        if (const json* nodes = Reader::optional(graph, "nodes")) {
            Reader::array(*nodes, "graph.nodes");
            for (std::size_t i = 0; i < nodes->size(); ++i) {
                std::string path = element("graph.nodes", i);
                const json& value = Reader::object((*nodes)[i], path);
                GraphNodeData node;
                node.id =
                    Reader::string(Reader::required(value, "id", path), member(path, "id"), false);
                if (!nodeIndex.emplace(node.id, data_.nodes.size()).second) {
                    fail(member(path, "id"),
                         "the node id " + quotedText(node.id) + " is used twice");
                }
                node.level =
                    knownLevel(Reader::required(value, "level", path), member(path, "level"));
                // A node's coordinate keys sit on the node object itself.
                node.coordinate = Reader::coordinateFields(value, path);
                data_.nodes.push_back(std::move(node));
            }
        }
        // Edges are read after all nodes, so an edge may name a node listed after it; with no
        // nodes every edge fails on its endpoints.
        if (const json* edges = Reader::optional(graph, "edges")) {
            Reader::array(*edges, "graph.edges");
            for (std::size_t i = 0; i < edges->size(); ++i) {
                data_.edges.push_back(readEdge((*edges)[i], element("graph.edges", i), nodeIndex));
            }
        }
    }

    GraphEdgeData readEdge(const json& value, const std::string& path,
                           const std::map<std::string, std::size_t>& nodeIndex) {
        Reader::object(value, path);
        // Resolves an endpoint id to its node index, failing for an empty or unknown id.
        auto endpoint = [&](const char* key) {
            std::string id =
                Reader::string(Reader::required(value, key, path), member(path, key), false);
            auto it = nodeIndex.find(id);
            if (it == nodeIndex.end()) {
                fail(member(path, key), "no node has the id " + quotedText(id));
            }
            return it->second;
        };
        GraphEdgeData edge;
        edge.from = endpoint("from");
        edge.to = endpoint("to");
        // An edge from a node to itself fails.
        if (edge.from == edge.to) {
            fail(path, "an edge must join two different nodes");
        }
        std::string typeName = Reader::optionalString(value, "type", path, "walk");
        auto type = edgeTypeFromName(typeName);
        if (!type) {
            fail(member(path, "type"),
                 "expected \"walk\", \"stairs\", \"elevator\" or "
                 "\"escalator\", found " +
                     quotedText(typeName));
        }
        edge.type = *type;
        // data_.nodes is not changed while edges are read, so these references stay valid.
        const GraphNodeData& from = data_.nodes[edge.from];
        const GraphNodeData& to = data_.nodes[edge.to];
        bool changesLevel = from.level != to.level;
        // Walk edges must stay on one level and every other type must change level, so an edge's
        // type and its level change always agree.
        if (edge.type == EdgeType::Walk && changesLevel) {
            fail(path, "a walk edge must stay on one level (use stairs, elevator or escalator)");
        }
        if (edge.type != EdgeType::Walk && !changesLevel) {
            fail(path, "a " + typeName + " edge must join two different levels");
        }
        // The default length is the ground distance plus 4 m per storey crossed: nodes 10 m apart
        // on levels 0 and 2 give 10 + 8 = 18 m. An explicit length replaces it and must lie above
        // 0 and at most 100000.
        edge.length = geodesicDistance(from.coordinate, to.coordinate) +
                      kStoreyHeightMetres * static_cast<double>(std::llabs(to.level - from.level));
        if (const json* length = Reader::optional(value, "length")) {
            edge.length = Reader::positive(*length, member(path, "length"), kMaximumEdgeLength);
        }
        edge.timeFactor = defaultTimeFactor(edge.type);
        // An explicit time factor must lie above 0 and at most 1000.
        if (const json* factor = Reader::optional(value, "timeFactor")) {
            edge.timeFactor =
                Reader::positive(*factor, member(path, "timeFactor"), kMaximumTimeFactor);
        }
        if (const json* oneWay = Reader::optional(value, "oneWay")) {
            edge.oneWay = Reader::boolean(*oneWay, member(path, "oneWay"));
        }
        // Walk and elevator edges default to barrier-free, stairs and escalators not; an explicit
        // value wins.
        edge.barrierFree = edge.type == EdgeType::Walk || edge.type == EdgeType::Elevator;
        if (const json* barrierFree = Reader::optional(value, "barrierFree")) {
            edge.barrierFree = Reader::boolean(*barrierFree, member(path, "barrierFree"));
        }
        return edge;
    }

    static double defaultTimeFactor(EdgeType type) {
        switch (type) {
            case EdgeType::Walk:
                return 1.0;
            case EdgeType::Stairs:
                return 2.0;
            case EdgeType::Elevator:
                return 2.5;
            case EdgeType::Escalator:
                return 1.2;
        }
        return 1.0;
    }

    VenueData data_;
    // Level numbers read so far, checked by knownLevel.
    std::set<int64_t> levelNumbers_;
    // Every uid claimed so far, across all sections.
    std::set<std::string> uids_;
    // Category uids, so venues can refer to them.
    std::set<std::string> categoryUids_;
};

}  // namespace

// The depth is measured on the raw text before parsing, so an over-deep document fails without its
// tree being built.
VenueData VenueFileParser::parse(const std::string& text) {
    // Deep nesting would exhaust the stack of whatever walks the document later.
    if (ns::JSONSerialization::nestingDepth(text) > ns::JSONSerialization::kMaxDepth) {
        fail("", "not a valid JSON document (nested deeper than " +
                     std::to_string(ns::JSONSerialization::kMaxDepth) + " levels)");
    }
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // The parser's own message goes through readable, so broken bytes in it cannot break the
        // message.
        fail("", "not a valid JSON document (" + readable(e.what()) + ")");
    }
    try {
        return Parser().run(root);
    } catch (const json::exception& e) {
        // Every check above answers in its own words; this only keeps the promise that a
        // venue file fault is always a venue file error.
        fail("", "cannot be read (" + readable(e.what()) + ")");
    }
}

VenueData VenueFileParser::parseFile(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing path, a folder or an error while checking all give "no venue file".
    if (!std::filesystem::is_regular_file(file, ec)) {
        fail("", "no venue file at " + file.string());
    }
    auto size = std::filesystem::file_size(file, ec);
    // A failed size query gives the same too-large message as an oversized file.
    if (ec || size > kMaximumFileSize) {
        fail("", "the venue file " + file.string() + " is larger than " +
                     std::to_string(kMaximumFileSize) + " bytes");
    }
    // Read in binary mode, so bytes reach the JSON parser unchanged.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A stream left neither good nor at its end counts as unreadable.
    if (!in.good() && !in.eof()) {
        fail("", "the venue file " + file.string() + " cannot be read");
    }
    return parse(text.str());
}

}  // namespace tarnwick
