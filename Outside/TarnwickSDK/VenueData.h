#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/cl/LocationCoordinate2D.h"

namespace tarnwick {

// The content of a venue file after validation (docs/venue-file.md describes the file).
// Plain values; paths are relative to the venue file's folder and already checked not
// to leave it.

enum class EdgeType { Walk, Stairs, Elevator, Escalator };

// The file's and the route steps' word for an edge type: "walk", "stairs", ...
std::string_view edgeTypeName(EdgeType type);
std::optional<EdgeType> edgeTypeFromName(std::string_view name);

struct LevelPlanData {
    cl::LocationCoordinate2D southWest;
    cl::LocationCoordinate2D northEast;
    double rotationInDegrees = 0;
    std::string imagePath;
    std::string tilesPath;
    // As written in the file: relative to the folder, or an http(s) URL; may be empty.
    std::string tilesUrlPattern;
};

struct LevelData {
    std::string uid;
    int64_t number = 0;
    std::string name;
    LevelPlanData plan;
};

struct CategoryData {
    std::string uid;
    std::string name;
    std::string logoPath;
};

struct TypedPointData {
    cl::LocationCoordinate2D coordinate;
    std::string category;
};

struct VenueLocationData {
    std::string uid;
    int64_t level = 0;
    cl::LocationCoordinate2D center;
    std::vector<cl::LocationCoordinate2D> polygon;
    // Square metres of the polygon; absent without polygon.
    std::optional<double> polygonArea;
    std::vector<TypedPointData> points;
};

struct VenueRecord {
    std::string uid;
    std::string name;
    std::string type;
    std::vector<std::string> categoryUids;
    std::string logoPath;
    std::string imagePath;
    std::vector<VenueLocationData> locations;
};

struct GraphNodeData {
    std::string id;
    int64_t level = 0;
    cl::LocationCoordinate2D coordinate;
};

struct GraphEdgeData {
    std::size_t from = 0;
    std::size_t to = 0;
    EdgeType type = EdgeType::Walk;
    // Metres; defaults already applied.
    double length = 0;
    double timeFactor = 1;
    bool oneWay = false;
    bool barrierFree = true;
};

struct VenueData {
    std::string name;
    int64_t rootScopeId = 1;
    std::vector<LevelData> levels;
    std::vector<CategoryData> categories;
    std::vector<VenueRecord> venues;
    std::vector<GraphNodeData> nodes;
    std::vector<GraphEdgeData> edges;
};

}  // namespace tarnwick
