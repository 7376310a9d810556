/*
 * Draws a floor plan covering exactly the zoom-19 tiles over a fixed bounding box, cuts it into
 * 256-point tiles and stores them in an MBTiles file. It then reads the tiles back one by one
 * through the engine map adapter's tileForX and puts them together in one frame. TileRange ties
 * the steps together: drawing, writing and reading all loop over the same columns and rows.
 * DemoLevelPlan is the adapter's event delegate and hands it the tile-file layer that points at
 * the file. Tiles are written under MBTiles rows but requested under XYZ rows, so the frame only
 * fills when the adapter converts between the two.
 */
#include "MBTilesLevelPlanDemo.h"

#include "DemoFrames.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

#include "Outside/TarnwickSDK/generators/MBTilesWriter.h"
#include "Platform/gfx/ImageContext.h"
#include "Platform/gfx/PngEncoder.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineGeoUtils.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapTilingHost.h"
#include "QuorvelWendmoor/adapters/QVLMBTilesTileSource.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"

namespace {

// Every tile is written and asked for at this single zoom.
constexpr std::uint64_t kZoom = 19;
constexpr int kTileSize = 256;
const cl::LocationCoordinate2D kSouthWest{48.13700, 11.57500};
const cl::LocationCoordinate2D kNorthEast{48.13820, 11.57700};

// The tiles of the plan at kZoom: columns x0...x1, rows y0...y1 (XYZ, from the north).
struct TileRange {
    // Both ends are included. The north-east corner gives y0 because XYZ rows grow southward, so
    // x0 ≤ x1 and y0 ≤ y1. For example, x0 = 5 and x1 = 6 give two columns.
    std::uint64_t x0, x1, y0, y1;
    int columns() const { return static_cast<int>(x1 - x0 + 1); }
    int rows() const { return static_cast<int>(y1 - y0 + 1); }
};

// Map coordinates in points at kZoom are divided by the tile size and truncated, which gives the
// index of the tile holding each corner.
TileRange tileRangeOfPlan(const QuorvelMapEngineGeoUtils& geo) {
    auto column = [&](double longitude) {
        return static_cast<std::uint64_t>(geo.convertLongToMapX(longitude, kZoom) / kTileSize);
    };
    auto row = [&](double latitude) {
        return static_cast<std::uint64_t>(geo.convertLatToMapY(latitude, kZoom) / kTileSize);
    };
    return {column(kSouthWest.longitude), column(kNorthEast.longitude), row(kNorthEast.latitude),
            row(kSouthWest.latitude)};
}

// A floor with rooms along a corridor, drawn over the whole tile range.
gfx::ImagePtr drawLevelPlan(const TileRange& range) {
    // The picture covers whole tiles, not just the bounding box. Tile (0, 0) of the picture is
    // tile (x0, y0) of the map.
    const double width = range.columns() * kTileSize;
    const double height = range.rows() * kTileSize;
    gfx::ImageContext context({width, height}, true, 1.0);
    context.setFillColor(cg::Color::rgba(0.93, 0.94, 0.96));
    context.fillRect({0, 0, width, height});
    const cg::Rect building{24, 24, width - 48, height - 48};
    context.setFillColor(cg::Color::white());
    context.fillRect(building);
    const double corridorTop = building.midY() - 28;
    context.setFillColor(cg::Color::rgba(0.98, 0.92, 0.78));
    context.fillRect({building.minX(), corridorTop, building.width(), 56});
    context.setStrokeColor(cg::Color::rgba(0.25, 0.27, 0.3));
    context.setLineWidth(4);
    context.strokeRect(building);
    context.setLineWidth(2);
    // One room per 140 points of building width, and never fewer than two. With two columns the
    // building is 512 − 48 = 464 wide, giving 3 rooms about 154.7 wide, labelled 1.1–1.3 above the
    // corridor and 1.4–1.6 below it.
    const int rooms = std::max(2, static_cast<int>(building.width() / 140));
    const double roomWidth = building.width() / rooms;
    gfx::TextStyle label;
    label.font = gfx::Font::systemFont(18);
    label.color = cg::Color::rgba(0.25, 0.27, 0.3);
    label.alignment = gfx::TextAlignment::Center;
    for (int i = 0; i < rooms; ++i) {
        const double x = building.minX() + i * roomWidth;
        // The first room has no divider, since its west side is the outer wall. Dividers stop at
        // the corridor so that it stays open.
        if (i > 0) {
            context.strokeLine({x, building.minY()}, {x, corridorTop});
            context.strokeLine({x, corridorTop + 56}, {x, building.maxY()});
        }
        context.drawText("1." + std::to_string(i + 1), {x, building.minY() + 40, roomWidth, 30},
                         label);
        context.drawText("1." + std::to_string(rooms + i + 1),
                         {x, building.maxY() - 70, roomWidth, 30}, label);
    }
    context.strokeLine({building.minX(), corridorTop}, {building.maxX(), corridorTop});
    context.strokeLine({building.minX(), corridorTop + 56}, {building.maxX(), corridorTop + 56});
    return context.makeImage();
}

gfx::ImagePtr cutTile(const gfx::Image& plan, int column, int row) {
    gfx::ImageContext tile({kTileSize, kTileSize}, true, 1.0);
    // The plan is drawn shifted up and left by the tile's own offset, so only that tile's square
    // falls inside the 256-point context. Column 1, row 0 is drawn at (−256, 0).
    tile.drawImage(plan, cg::Point{-column * static_cast<double>(kTileSize),
                                   -row * static_cast<double>(kTileSize)});
    return tile.makeImage();
}

// Stores the plan's tiles as an MBTiles file does: rows counted from the south.
bool writeMBTiles(const std::filesystem::path& file, const gfx::Image& plan,
                  const TileRange& range) {
    MBTilesWriter writer(file);
    writer.addMetadata("name", "Demo building, level 1");
    writer.addMetadata("format", "png");
    for (int column = 0; column < range.columns(); ++column) {
        for (int row = 0; row < range.rows(); ++row) {
            const auto bytes = gfx::PngEncoder::encode(*cutTile(plan, column, row));
            writer.addTile(kZoom, static_cast<std::int64_t>(range.x0 + column),
                           QVLMBTilesTileSource::mbTilesRowForY(range.y0 + row, kZoom), *bytes);
        }
    }
    // Tiles only count as stored once finish succeeds. On failure the writer's error is printed
    // and no layer is built.
    if (!writer.finish()) {
        std::fprintf(stderr, "MBTiles %s: %s\n", file.c_str(), writer.error().c_str());
        return false;
    }
    return true;
}

// What the map view offers the map adapter: here a single tile-file plan on show.
class DemoLevelPlan final : public QVLIndoorMapTilesFileLevelPlanModel,
                            public QVLIndoorMapTilesFileLevelPlanHandler,
                            public QVLIndoorMapSDKEventDelegate,
                            public QVLIndoorMapTilingHost,
                            public std::enable_shared_from_this<DemoLevelPlan> {
  public:
    // The layer is kept in an atomic so that it can be read from whichever thread the adapter
    // calls on.
    explicit DemoLevelPlan(QVLIndoorMapSDKTilesFileLayerWrapperPtr layer) : layer_(layer) {}

    QVLIndoorMapSDKTilesFileLayerWrapperPtr tilesFileLayer() const override {
        return layer_.load();
    }
    std::shared_ptr<QVLIndoorMapTilesFileLevelPlanModel> tilesFileLevelPlanChangeModel()
        const override {
        // shared_from_this requires the object to be owned by a shared_ptr, as the make_shared in
        // showMBTilesLevelPlan provides. The const cast is needed only because the override is
        // const.
        return std::const_pointer_cast<DemoLevelPlan>(shared_from_this());
    }
    bool useBetaMapTilingInQuorvelEngine() const override { return true; }
    std::shared_ptr<QVLIndoorMapTilesFileLevelPlanHandler> currentTilesFileLevelPlanHandler()
        const override {
        return std::const_pointer_cast<DemoLevelPlan>(shared_from_this());
    }

  private:
    std::atomic<QVLIndoorMapSDKTilesFileLayerWrapperPtr> layer_;
};

}  // namespace

// Answers false when the geo utilities cannot be looked up, when the plan cannot be drawn or the
// file written, or when any tile is missing from the frame.
bool showMBTilesLevelPlan(DemoFrames& frames) {
    const auto geo = QuorvelMapEngineGeoUtils::lookup();
    if (!geo) {
        std::printf("MBTiles level plan: the engine is not loaded\n");
        return false;
    }
    const TileRange range = tileRangeOfPlan(*geo);
    const auto plan = drawLevelPlan(range);
    const auto file = frames.folder() / "level-1.mbtiles";
    if (!plan || !writeMBTiles(file, *plan, range)) {
        std::printf("MBTiles level plan: could not write %s\n", file.c_str());
        return false;
    }

    // The engine backend, as a host that prefers it would get it.
    kQVLUsedMapEngine = QVLUsedMapEngineQuorvelMapEngine;
    // Reset after the engine is chosen, so that the factory builds an engine map wrapper rather
    // than the earlier kind.
    QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    const auto mapWrapper = std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(
        QVLIndoorMapSDKWrapperHelper::createMapviewForQuorvelMapView(nullptr));
    const auto tilesFileLayer = QVLIndoorMapSDKWrapperHelper::createTilesFileLayer();
    tilesFileLayer->setAbsoluteMbTilesFilePath(file.string());
    const auto levelPlan = std::make_shared<DemoLevelPlan>(tilesFileLayer);
    // The map wrapper learns about the tile-file layer through this delegate.
    mapWrapper->setEventDelegate(levelPlan);
    tilesFileLayer->setMapView(mapWrapper);
    tilesFileLayer->setZIndex(25);

    // Ask the map adapter for every tile, as the engine's tile layer does, and lay them out.
    gfx::ImageContext frame({range.columns() * 256.0, range.rows() * 256.0}, true, 1.0);
    // Counts only the tiles the adapter actually returned, so a gap shows in the printed tally and
    // in the result.
    int served = 0;
    for (int column = 0; column < range.columns(); ++column) {
        for (int row = 0; row < range.rows(); ++row) {
            // Rows are requested counted from the north (y0 + row), the way the engine asks for
            // them, even though the file stores them counted from the south.
            const auto tile =
                mapWrapper->tileForX(static_cast<std::int64_t>(range.x0 + column),
                                     static_cast<std::int64_t>(range.y0 + row), kZoom);
            if (tile) {
                frame.drawImage(*tile, cg::Point{column * 256.0, row * 256.0});
                ++served;
            }
        }
    }
    // The layer is detached once every tile has been collected.
    tilesFileLayer->setMapView(nullptr);
    const auto image = frame.makeImage();
    const bool written =
        image && frames.write(*image, "level-plan-mbtiles",
                              "Map adapters: the tiles of an MBTiles level plan, served one by "
                              "one as the engine asks for them, put together");
    const int wanted = range.columns() * range.rows();
    std::printf("MBTiles level plan: %d of %d tiles at zoom %llu served through the adapters%s\n",
                served, wanted, static_cast<unsigned long long>(kZoom),
                written ? ", written to level-plan-mbtiles.png" : "");
    // Success needs both the frame written and all columns × rows tiles served.
    return written && served == wanted;
}
