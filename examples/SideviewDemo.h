#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/cl/Location.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"
#include "QuorvelMapEngine/API/QuorvelMapEngine.h"

// The building side view in the demo: a side picture and description drawn for the
// sample building, and a frame that shows the map next to the side view.

struct SideviewDemoBuilding {
    struct Level {
        std::int64_t number = 0;
        double relativeHeight = 0;  // metres from the ground to the floor
        double ceilingHeight = 0;   // metres
        std::string name;
    };

    double southLatitude = 0;
    double northLatitude = 0;
    double westLongitude = 0;
    double eastLongitude = 0;
    // Direction of the picture's axis, degrees clockwise from north (90: the picture
    // runs west to east).
    double bearing = 90;
    std::vector<Level> levels;

    // A four-storey building of about 60 x 45 m.
    static SideviewDemoBuilding sample();
};

struct SideviewDemoFiles {
    std::filesystem::path picture;      // "sideview.png"
    std::filesystem::path description;  // "sideview.json"
    gfx::ImagePtr image;
};

// Draws the building's side picture to scale (the same points per metre across and up,
// so camera moves land under the finger) and writes it with its description into
// `folder`. Answers none when a file cannot be written.
std::optional<SideviewDemoFiles> writeSideviewDemoFiles(const std::filesystem::path& folder,
                                                        const SideviewDemoBuilding& building);

struct SideviewDemoScene {
    // The engine whose camera the side view marks; none shows no camera rectangle.
    std::shared_ptr<QuorvelMapEngine> engine;
    // What the map shows; when none, a snapshot of the engine's view.
    gfx::ImagePtr mapFrame;
    std::int64_t displayedLevel = 0;
    std::optional<cl::LocationCoordinate2D> userPosition;
    std::int64_t userLevel = 0;
    gfx::ImagePtr userPositionIcon;     // a blue dot when none
    std::vector<cl::LocationPtr> path;  // altitudes are level numbers
};

// Writes one PNG frame: the map, and below it, as wide as the map, the side view
// following the engine's camera, with the user's position and the path. Answers false (with the
// reason in `error`) when the description cannot be used or the frame cannot be written.
bool writeSideviewDemoFrame(const std::filesystem::path& pngFile, const SideviewDemoFiles& files,
                            const SideviewDemoScene& scene, std::string* error = nullptr);
