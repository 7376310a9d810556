/*
 * Turns one level-plan surface into Web-Mercator raster tiles. cut writes the metadata first, then
 * for every zoom from kMinimumZoom to kMaximumZoom works out which tile columns and rows cover the
 * building from frame_'s Mercator bounds. For each of those tiles it asks renderTile, which
 * resamples the plan through a cairo pattern matrix. Each tile is encoded once as PNG, and the
 * same bytes go both into the MBTiles writer and into the folder, under the south-counted row. The
 * frame is held by reference, so it must outlive the cutter.
 */
#include "TileCutter.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "MBTilesWriter.h"

namespace samplebuilding {

Surface TileCutter::renderTile(cairo_surface_t* plan, int zoom, long x, long y) const {
    Surface tile = createSurface(kTileSize, kTileSize);
    Context context(cairo_create(tile.get()));
    // Number of tiles along each axis at this zoom, 2^zoom; dividing a global tile coordinate by
    // it gives the Mercator fraction in [0, 1] that is passed to frame_.localX and frame_.localY.
    double tiles = std::ldexp(1.0, zoom);
    // Tile pixels map linearly to plan pixels (the plan is linear in Web-Mercator).
    auto planX = [&](double tx) {
        return frame_.localX((x + tx / kTileSize) / tiles) * pixelsPerMetre_;
    };
    auto planY = [&](double ty) {
        // Plan rows run downward from the north edge while local y points north, hence height_
        // minus the local y.
        return (height_ - frame_.localY((y + ty / kTileSize) / tiles)) * pixelsPerMetre_;
    };
    // cairo's pattern matrix maps tile pixels to plan pixels: the scale is the plan span of one
    // tile divided by 256 and the offset is the plan position of the tile's top-left corner; e.g.
    // planX(0) = 1000 and planX(256) = 1512 give a scale of 2, so tile pixel 10 samples plan pixel
    // 1020.
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, (planX(kTileSize) - planX(0)) / kTileSize, 0, 0,
                      (planY(kTileSize) - planY(0)) / kTileSize, planX(0), planY(0));
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(plan);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_set_source(context.get(), pattern);
    cairo_paint(context.get());
    cairo_pattern_destroy(pattern);
    // Completes pending drawing so the surface's pixels are final before the caller encodes them.
    cairo_surface_flush(tile.get());
    return tile;
}

int TileCutter::cut(cairo_surface_t* plan, const std::string& name,
                    const std::filesystem::path& mbtiles,
                    const std::filesystem::path& folder) const {
    MBTilesWriter::Options options;
    options.uniqueIndex = true;
    MBTilesWriter writer(mbtiles, options);
    LatLon southWest = frame_.toLatLon(0, 0);
    LatLon northEast = frame_.toLatLon(width_, height_);
    writer.addMetadata("name", name);
    writer.addMetadata("type", "overlay");
    writer.addMetadata("version", "1");
    writer.addMetadata("description", "Level plan of the sample building");
    writer.addMetadata("format", "png");
    writer.addMetadata("minzoom", std::to_string(kMinimumZoom));
    writer.addMetadata("maxzoom", std::to_string(kMaximumZoom));
    writer.addMetadata("bounds", std::to_string(southWest.longitude) + "," +
                                     std::to_string(southWest.latitude) + "," +
                                     std::to_string(northEast.longitude) + "," +
                                     std::to_string(northEast.latitude));
    int count = 0;
    for (int zoom = kMinimumZoom; zoom <= kMaximumZoom; ++zoom) {
        double tiles = std::ldexp(1.0, zoom);
        // Tile index range at this zoom: the building's west and east edges give the columns;
        // since Mercator y grows southward, the north edge (height_) gives the first row and the
        // south edge (0) the last.
        long x0 = static_cast<long>(std::floor(frame_.mercatorX(0) * tiles));
        long x1 = static_cast<long>(std::floor(frame_.mercatorX(width_) * tiles));
        long y0 = static_cast<long>(std::floor(frame_.mercatorY(height_) * tiles));
        long y1 = static_cast<long>(std::floor(frame_.mercatorY(0) * tiles));
        for (long x = x0; x <= x1; ++x) {
            for (long y = y0; y <= y1; ++y) {
                Surface tile = renderTile(plan, zoom, x, y);
                std::vector<unsigned char> png = encodePng(tile.get());
                // XYZ rows count from the north, MBTiles rows from the south; e.g. at zoom 17
                // (131072 tiles) y = 50000 becomes row 81071.
                long row = static_cast<long>(tiles) - 1 - y;  // counted from the south
                writer.addTile(zoom, x, row, png);
                auto dir = folder / std::to_string(zoom) / std::to_string(x);
                std::filesystem::create_directories(dir);
                std::ofstream out(dir / (std::to_string(row) + ".png"), std::ios::binary);
                out.write(reinterpret_cast<const char*>(png.data()),
                          static_cast<std::streamsize>(png.size()));
                ++count;
            }
        }
    }
    // The PNG files in the folder are already on disk when finish fails; only the MBTiles result
    // raises the exception.
    if (!writer.finish()) {
        throw std::runtime_error("MBTiles " + mbtiles.string() + ": " + writer.error());
    }
    return count;
}

}  // namespace samplebuilding
