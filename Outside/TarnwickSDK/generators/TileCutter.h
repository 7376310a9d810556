#pragma once

#include <filesystem>
#include <string>

#include "BuildingFrame.h"
#include "CairoSurface.h"

namespace samplebuilding {

// Cuts a level-plan picture (covering the building frame, north up) into 256-pixel
// Web-Mercator tiles for zoom levels kMinimumZoom to kMaximumZoom, and writes them
// twice: into an MBTiles file (table "tiles", rows counted from the south) and into a
// folder as z/x/y.png with y counted from the south too, the form a tile URL template
// of the platform expects.
class TileCutter {
  public:
    static constexpr int kMinimumZoom = 17;
    static constexpr int kMaximumZoom = 21;
    static constexpr int kTileSize = 256;

    TileCutter(const BuildingFrame& frame, double widthMetres, double heightMetres,
               double pixelsPerMetre)
        : frame_(frame),
          width_(widthMetres),
          height_(heightMetres),
          pixelsPerMetre_(pixelsPerMetre) {}

    // Answers the number of tiles written.
    int cut(cairo_surface_t* plan, const std::string& name, const std::filesystem::path& mbtiles,
            const std::filesystem::path& folder) const;

  private:
    Surface renderTile(cairo_surface_t* plan, int zoom, long x, long y) const;

    const BuildingFrame& frame_;
    double width_;
    double height_;
    double pixelsPerMetre_;
};

}  // namespace samplebuilding
