/*
 * Shows a raster tile layer of the map engine fed by a tile server on the loopback interface. The
 * server draws each requested tile on the fly and counts the tiles it served. The layer builds
 * each tile URL from the server's template. After each camera placement the demo runs the clock
 * with loads, waits on the served count, runs briefly, and writes a frame. The result is whether
 * the first view fetched any tile.
 */
#include "DemoTiles.h"

#include "DemoClock.h"
#include "DemoFrames.h"
#include "DemoLoopbackServer.h"

#include <httplib.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Platform/gfx/ImageContext.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/gfx/TextStyle.h"
#include "Platform/ns/URL.h"
#include "Platform/ui/Window.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"

namespace {

constexpr double kViewWidth = 864;
constexpr double kViewHeight = 576;
constexpr int kTileSize = 256;
const cl::LocationCoordinate2D kCentre{48.137360, 11.575808};

// A town of blocks: streets every 2048 zoom-22 map points (about 75 m) east-west and
// north-south, drawn in world positions, so they run on across tiles and zoom levels.
// Each tile also shows its border and its index, so the frames show which tiles came.
gfx::ImagePtr drawTile(std::int64_t x, std::int64_t y, std::int64_t zoom) {
    gfx::ImageContext context({kTileSize, kTileSize}, true, 1.0);
    // Width of one tile in zoom-22 map points. At zoom 18 a tile spans 256 * 2^4 = 4096 points, so
    // pointsPerMapPoint is 1/16 and the 2048-point grid crosses each tile about twice each way.
    const double tileSpan = kTileSize * std::exp2(22.0 - static_cast<double>(zoom));
    const double pointsPerMapPoint = kTileSize / tileSpan;
    const double left = static_cast<double>(x) * tileSpan;
    const double top = static_cast<double>(y) * tileSpan;

    context.setFillColor(cg::Color::rgba(0.90, 0.93, 0.87));
    context.fillRect({0, 0, kTileSize, kTileSize});
    constexpr double kStreetSpacing = 2048;
    // Streets are 180 map points wide scaled to the tile, but never thinner than 1.5 pixels. At
    // zoom 18 that is 180/16 = 11.25 px; at zoom 14 it would be 180/256 ≈ 0.7, so 1.5 is used.
    const double streetWidth = std::max(1.5, 180 * pointsPerMapPoint);
    context.setStrokeColor(cg::Color::rgba(0.99, 0.97, 0.90));
    context.setLineWidth(streetWidth);
    // Starts at the last street at or before the tile's left edge and runs through the right edge.
    // So at zoom 18 with left = 8192, streets land at 0, 128 and 256 px, and neighbouring tiles
    // meet on the same line.
    for (double street = std::floor(left / kStreetSpacing) * kStreetSpacing;
         street <= left + tileSpan; street += kStreetSpacing) {
        double at = (street - left) * pointsPerMapPoint;
        context.strokeLine({at, 0}, {at, kTileSize});
    }
    for (double street = std::floor(top / kStreetSpacing) * kStreetSpacing;
         street <= top + tileSpan; street += kStreetSpacing) {
        double at = (street - top) * pointsPerMapPoint;
        context.strokeLine({0, at}, {kTileSize, at});
    }

    context.setStrokeColor(cg::Color::rgba(0.55, 0.6, 0.65, 0.8));
    context.setLineWidth(1);
    context.strokeRect({0.5, 0.5, kTileSize - 1.0, kTileSize - 1.0});
    gfx::TextStyle label;
    label.font = gfx::Font::boldSystemFont(16);
    label.color = cg::Color::rgba(0.3, 0.35, 0.4);
    label.alignment = gfx::TextAlignment::Center;
    // The zoom/x/y label, centred vertically in a 24-point band.
    context.drawText(std::to_string(zoom) + "/" + std::to_string(x) + "/" + std::to_string(y),
                     cg::Rect{0, kTileSize / 2.0 - 12, kTileSize, 24}, label);
    return context.makeImage();
}

// The tile server: "/tiles/<zoom>/<x>/<y>.png" on 127.0.0.1 at a free port, for the
// life of the object.
class LoopbackTileServer {
  public:
    // Routes only tile paths with three numeric parts to serve(), which receives the three
    // captured groups.
    LoopbackTileServer()
        : server_(R"(/tiles/(\d+)/(\d+)/(\d+)\.png)",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      serve(request, response);
                  }) {}

    bool isRunning() const { return server_.isRunning(); }
    // The three placeholders are replaced per tile by tileUrl.
    std::string urlTemplate() const { return server_.url("/tiles/%zoom%/%x%/%y%.png"); }
    int served() {
        std::lock_guard lock(mutex_);
        return served_;
    }

  private:
    void serve(const httplib::Request& request, httplib::Response& response) {
        std::int64_t zoom = std::stoll(request.matches[1]);
        std::int64_t x = std::stoll(request.matches[2]);
        std::int64_t y = std::stoll(request.matches[3]);
        // A zoom above 30, or an index outside the 2^zoom grid, gets a 404. The zoom cap keeps the
        // shift inside 64 bits.
        if (zoom > 30 || x >= (std::int64_t{1} << zoom) || y >= (std::int64_t{1} << zoom)) {
            response.status = 404;
            return;
        }
        // One picture at a time: the text drawing shares its font machinery.
        std::lock_guard lock(mutex_);
        auto bytes = gfx::PngEncoder::encode(*drawTile(x, y, zoom));
        // An encode failure answers 500 and is not counted.
        if (!bytes) {
            response.status = 500;
            return;
        }
        response.set_content(std::string(bytes->begin(), bytes->end()), "image/png");
        // Counts only tiles that were sent, under the same lock that served() reads.
        ++served_;
    }

    std::mutex mutex_;
    int served_ = 0;
    // Last: it stops (and so stops calling serve()) before the members above go.
    DemoLoopbackServer server_;
};

// The template's placeholders replaced by the tile's index.
std::shared_ptr<const ns::URL> tileUrl(std::string text, std::uint64_t x, std::uint64_t y,
                                       std::uint64_t zoom) {
    // Each key must occur in the template; only its first occurrence is replaced.
    auto replace = [&text](const std::string& key, std::uint64_t value) {
        text.replace(text.find(key), key.size(), std::to_string(value));
    };
    replace("%zoom%", zoom);
    replace("%x%", x);
    replace("%y%", y);
    auto url = ns::URL::withString(text);
    // Text the URL parser rejects gives nullptr for that tile.
    return url ? std::make_shared<const ns::URL>(*url) : nullptr;
}

}  // namespace

bool showUrlTileLayer(DemoFrames& frames) {
    auto factory = QuorvelMapEngineFactory::lookup();
    if (!factory) {
        std::printf("URL tiles: the engine is not loaded\n");
        return false;
    }
    // Lives until the function returns, which is after the layer has been detached from the map.
    LoopbackTileServer server;
    if (!server.isRunning()) {
        std::printf("URL tiles: no loopback port for the tile server\n");
        return false;
    }

    auto window = ui::Window::create({0, 0, kViewWidth, kViewHeight});
    auto map = factory->createMap();
    map->view()->setFrame({0, 0, kViewWidth, kViewHeight});
    window->addSubview(map->view());
    map->setCamera(QuorvelMapEngineCamera::create(kCentre, 0, 0, 18.4f), false);

    auto layer = factory->createMapTilesNode();
    layer->setImageUrlLayer(true);
    const std::string urlTemplate = server.urlTemplate();
    // Runs for each tile the layer asks for. The template string is captured by value, so the
    // lambda holds its own copy.
    layer->setImageUrlConstructor(
        [urlTemplate](std::uint64_t x, std::uint64_t y, std::uint64_t zoom) {
            return tileUrl(urlTemplate, x, y, zoom);
        });
    layer->setMap(map);

    // The first tile check asks for the view's tiles; the loopback server answers them.
    DemoClock::runWithLoads(1.0);
    // Passes the server's served count to waitUntilSteady, then a short run follows before the
    // snapshot.
    DemoClock::waitUntilSteady([&] { return server.served(); });
    DemoClock::run(0.3);
    // Kept for the result: the later steps' counts do not decide success.
    const int firstView = server.served();
    frames.write(*window, "url-tiles-1-zoom-18",
                 "Engine: a raster tile layer loading from a loopback tile server, zoom 18.4 "
                 "(each tile shows its zoom/x/y)");

    struct Step {
        double rotation;
        double tilt;
        float zoom;
        const char* name;
        const char* caption;
    };
    const Step steps[] = {
        {0, 0, 19.4f, "url-tiles-2-zoom-19", "Engine: the tile layer at zoom 19.4"},
        {30, 0, 19.4f, "url-tiles-3-rotated", "Engine: the tile layer turned by 30 degrees"},
        {30, 50, 19.0f, "url-tiles-4-tilted",
         "Engine: the tile layer turned and tilted by 50 degrees"},
    };
    for (const Step& step : steps) {
        // Animated camera changes, unlike the first placement.
        map->setCamera(QuorvelMapEngineCamera::create(kCentre, step.rotation, step.tilt, step.zoom),
                       true);
        // One tile check a second at most; then the downloads and the clean-up.
        DemoClock::runWithLoads(1.2);
        DemoClock::waitUntilSteady([&] { return server.served(); });
        DemoClock::run(0.3);
        frames.write(*window, step.name, step.caption);
    }
    // Detaches the layer while the server is still running.
    layer->setMap(nullptr);
    std::printf("URL tiles: %d tiles served over the loopback interface (%d for the first view)\n",
                server.served(), firstView);
    return firstView > 0;
}
