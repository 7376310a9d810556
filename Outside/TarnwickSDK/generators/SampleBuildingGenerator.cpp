// Draws the sample building into a folder: level-plan pictures, the same plans cut into
// MBTiles files and tile folders, category and venue logos, venue pictures and the
// venue file that names them all. Deterministic: the same build gives the same files.
//   TarnwickSampleBuildingGenerator <output folder>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "BuildingFrame.h"
#include "PlanPainter.h"
#include "SampleBuildingLayout.h"
#include "TileCutter.h"
#include "VenueFileWriter.h"

namespace fs = std::filesystem;
using namespace samplebuilding;

namespace {

void generate(const fs::path& out) {
    fs::create_directories(out / "plans");
    fs::create_directories(out / "tiles");
    fs::create_directories(out / "logos");
    fs::create_directories(out / "images");
    // The venue file goes last; removing the old one first means a failed run never
    // leaves a venue file that names missing pictures.
    fs::remove(out / "venue.json");

    Layout layout = buildSampleBuilding();
    BuildingFrame frame;
    PlanPainter painter(layout);

    for (const auto& category : layout.categories) {
        if (!category.pictogram.empty()) {
            writePng(painter.paintCategoryLogo(category).get(),
                     out / AssetPaths::categoryLogo(category));
        }
    }
    for (const auto& venue : layout.venues) {
        if (AssetPaths::hasOwnPictures(venue)) {
            writePng(painter.paintVenueLogo(venue).get(), out / AssetPaths::venueLogo(venue));
            writePng(painter.paintVenueImage(venue).get(), out / AssetPaths::venueImage(venue));
        }
    }
    TileCutter cutter(frame, Layout::kWidth, Layout::kHeight, PlanPainter::kPixelsPerMetre);
    int tiles = 0;
    for (const auto& level : layout.levels) {
        Surface plan = painter.paintLevel(level);
        writePng(plan.get(), out / AssetPaths::planImage(level));
        fs::remove_all(out / AssetPaths::tilesFolder(level));
        tiles += cutter.cut(plan.get(), level.name, out / AssetPaths::tilesFile(level),
                            out / AssetPaths::tilesFolder(level));
    }
    writeVenueFile(layout, frame, out / "venue.json");
    std::printf("Sample building: %zu levels, %zu venues, %zu path nodes, %d tiles in %s\n",
                layout.levels.size(), layout.venues.size(), layout.nodes.size(), tiles,
                out.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        generate(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Sample building generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
