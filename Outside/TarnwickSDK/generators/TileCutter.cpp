#include "TileCutter.h"

#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace samplebuilding {
namespace {

struct Database {
    sqlite3* db = nullptr;

    explicit Database(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
            throw std::runtime_error("cannot create " + file.string());
        }
    }
    ~Database() { sqlite3_close(db); }

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error("SQLite: " + message);
        }
    }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;

    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }

    void run() {
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            throw std::runtime_error("SQLite: insert failed");
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

Surface TileCutter::renderTile(cairo_surface_t* plan, int zoom, long x, long y) const {
    Surface tile = createSurface(kTileSize, kTileSize);
    Context context(cairo_create(tile.get()));
    double tiles = std::ldexp(1.0, zoom);
    // Tile pixels map linearly to plan pixels (the plan is linear in Web-Mercator).
    auto planX = [&](double tx) {
        return frame_.localX((x + tx / kTileSize) / tiles) * pixelsPerMetre_;
    };
    auto planY = [&](double ty) {
        return (height_ - frame_.localY((y + ty / kTileSize) / tiles)) * pixelsPerMetre_;
    };
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, (planX(kTileSize) - planX(0)) / kTileSize, 0, 0,
                      (planY(kTileSize) - planY(0)) / kTileSize, planX(0), planY(0));
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(plan);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_set_source(context.get(), pattern);
    cairo_paint(context.get());
    cairo_pattern_destroy(pattern);
    cairo_surface_flush(tile.get());
    return tile;
}

int TileCutter::cut(cairo_surface_t* plan, const std::string& name,
                    const std::filesystem::path& mbtiles,
                    const std::filesystem::path& folder) const {
    std::filesystem::remove(mbtiles);
    Database db(mbtiles);
    db.exec(
        "CREATE TABLE metadata (name TEXT, value TEXT);"
        "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, "
        "tile_data BLOB);"
        "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);");
    LatLon southWest = frame_.toLatLon(0, 0);
    LatLon northEast = frame_.toLatLon(width_, height_);
    {
        Statement meta(db.db, "INSERT INTO metadata (name, value) VALUES (?, ?)");
        auto put = [&](const std::string& key, const std::string& value) {
            sqlite3_bind_text(meta.stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(meta.stmt, 2, value.c_str(), -1, SQLITE_TRANSIENT);
            meta.run();
        };
        put("name", name);
        put("type", "overlay");
        put("version", "1");
        put("description", "Level plan of the sample building");
        put("format", "png");
        put("minzoom", std::to_string(kMinimumZoom));
        put("maxzoom", std::to_string(kMaximumZoom));
        put("bounds",
            std::to_string(southWest.longitude) + "," + std::to_string(southWest.latitude) + "," +
                std::to_string(northEast.longitude) + "," + std::to_string(northEast.latitude));
    }
    db.exec("BEGIN");
    Statement insert(db.db,
                     "INSERT INTO tiles (zoom_level, tile_column, tile_row, tile_data) "
                     "VALUES (?, ?, ?, ?)");
    int count = 0;
    for (int zoom = kMinimumZoom; zoom <= kMaximumZoom; ++zoom) {
        double tiles = std::ldexp(1.0, zoom);
        long x0 = static_cast<long>(std::floor(frame_.mercatorX(0) * tiles));
        long x1 = static_cast<long>(std::floor(frame_.mercatorX(width_) * tiles));
        long y0 = static_cast<long>(std::floor(frame_.mercatorY(height_) * tiles));
        long y1 = static_cast<long>(std::floor(frame_.mercatorY(0) * tiles));
        for (long x = x0; x <= x1; ++x) {
            for (long y = y0; y <= y1; ++y) {
                Surface tile = renderTile(plan, zoom, x, y);
                std::vector<unsigned char> png = encodePng(tile.get());
                long row = static_cast<long>(tiles) - 1 - y;  // counted from the south
                sqlite3_bind_int(insert.stmt, 1, zoom);
                sqlite3_bind_int64(insert.stmt, 2, x);
                sqlite3_bind_int64(insert.stmt, 3, row);
                sqlite3_bind_blob(insert.stmt, 4, png.data(), static_cast<int>(png.size()),
                                  SQLITE_TRANSIENT);
                insert.run();
                auto dir = folder / std::to_string(zoom) / std::to_string(x);
                std::filesystem::create_directories(dir);
                std::ofstream out(dir / (std::to_string(row) + ".png"), std::ios::binary);
                out.write(reinterpret_cast<const char*>(png.data()),
                          static_cast<std::streamsize>(png.size()));
                ++count;
            }
        }
    }
    db.exec("COMMIT");
    return count;
}

}  // namespace samplebuilding
