/*
 * Writes a side-view description of a building as JSON and a side picture drawn to its scale, then
 * builds a frame showing a map image above a QVLSideviewScrollView set up from those two files.
 * writeSideviewDemoFiles must run first: SideviewProjection reads the description it has just
 * written, and its points per metre and bounds distance size the picture. writeSideviewDemoFrame
 * then reuses the picture and the description from the returned SideviewDemoFiles. The offset
 * constants feed both the description and the drawing, so the projection and the picture place
 * levels at the same heights.
 */
#include "SideviewDemo.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Platform/gfx/ImageContext.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/gfx/TextMeasurer.h"
#include "Platform/gfx/TextStyle.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/View.h"
#include "QuorvelMapEngine/Sideview/QVLSideviewScrollView.h"
#include "QuorvelMapEngine/Sideview/SideviewProjection.h"

namespace {

// The picture's height in points. Its width follows from the projection's scale.
constexpr double kPictureHeight = 420;
constexpr double kBottomOffset = 50;  // ground below the lowest level
constexpr double kTopOffset = 40;     // roof and sky above the highest level
// Margin on both the west and east ends, written as the left and right offsets.
constexpr double kSideOffset = 30;

// ordered_json keeps the keys in the order written here. Each level's bounds are an array holding
// one object with its relative and ceiling heights.
nlohmann::ordered_json descriptionOf(const SideviewDemoBuilding& building) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const auto& level : building.levels) {
        levels.push_back({{kItemLevelNumber, level.number},
                          {kItemLevelBounds,
                           {{{kItemRelativeHeight, level.relativeHeight},
                             {kItemCeilingHeight, level.ceilingHeight}}}}});
    }
    return {{kItemBearing, building.bearing},
            {kItemBowPosition, "right"},
            {kItemSouthLatitude, building.southLatitude},
            {kItemNorthLatitude, building.northLatitude},
            {kItemWestLongitude, building.westLongitude},
            {kItemEastLongitude, building.eastLongitude},
            {kItemBottomOffset, kBottomOffset},
            {kItemTopOffset, kTopOffset},
            {kItemLeftOffset, kSideOffset},
            {kItemRightOffset, kSideOffset},
            {kItemLevels, levels}};
}

// Answers false when the file cannot be opened or the write fails, since the stream state reflects
// both.
bool writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// The building seen from the side: ground, one storey per level with its floor slab,
// windows and name, and a roof.
gfx::ImagePtr drawSidePicture(const SideviewDemoBuilding& building, const SideviewProjection& scale,
                              cg::Size size) {
    // Its only caller returns before drawing when pointsPerMeter is none, so ppm is positive here.
    gfx::ImageContext context(size, true, 1.0);
    const double ppm = scale.pointsPerMeter().value_or(0);
    const double left = kSideOffset;
    const double right = size.width - kSideOffset;

    context.setFillColor(cg::Color::rgba(0.86, 0.93, 0.98));
    context.fillRect({0, 0, size.width, size.height});
    context.setFillColor(cg::Color::rgba(0.55, 0.62, 0.45));
    context.fillRect({0, size.height - kBottomOffset, size.width, kBottomOffset});

    double topOfBuilding = size.height - kBottomOffset;
    for (const auto& level : building.levels) {
        // The floor lies relativeHeight metres above the ground line at size.height −
        // kBottomOffset. At 20 points per metre, Level 1 (5 m up, 4 m tall) has its floor at 420 −
        // 50 − 100 = 270 and its ceiling at 190.
        const double floorY = size.height - (kBottomOffset / ppm + level.relativeHeight) * ppm;
        const double ceilingY = floorY - level.ceilingHeight * ppm;
        // The smallest ceiling y is the top of the highest storey, where the roof sits.
        topOfBuilding = std::min(topOfBuilding, ceilingY);
        context.setFillColor(cg::Color::rgba(0.93, 0.9, 0.84));
        context.fillRect({left, ceilingY, right - left, floorY - ceilingY});
        context.setFillColor(cg::Color::rgba(0.45, 0.45, 0.5));
        context.fillRect({left, floorY - 3, right - left, 3});
        // The level's name on a plate at the storey's west end, large enough to read
        // when the strip shows the whole building (a third of the picture's size or less);
        // the windows run on after it.
        const double storey = floorY - ceilingY;
        gfx::TextStyle style;
        // The font is half the storey height, rounded, so an 80-point storey gets a 40-point name.
        style.font = gfx::Font::boldSystemFont(std::round(storey * 0.5));
        style.color = cg::Color::rgba(0.12, 0.12, 0.16);
        const auto nameSize = gfx::TextMeasurer::current()->measure(level.name, style.font);
        // The plate is centred vertically in the storey, starts 8 points in from the west wall,
        // and pads the text by 8 points on each side and 2 above and below.
        const cg::Rect plate{left + 8, ceilingY + (storey - nameSize.height) / 2 - 2,
                             nameSize.width + 16, nameSize.height + 4};
        context.setFillColor(cg::Color::rgba(1, 1, 1, 0.85));
        context.fillRect(plate);
        context.drawText(level.name, cg::Point{plate.origin.x + 8, plate.origin.y + 2}, style);
        context.setFillColor(cg::Color::rgba(0.55, 0.7, 0.85));
        const double windowHeight = storey * 0.45;
        // Windows 18 points wide sit every 34 points, starting 24 points after the plate. They
        // stop once a window would come within 10 points of the east wall.
        for (double x = plate.maxX() + 24; x + 18 < right - 10; x += 34) {
            context.fillRect({x, ceilingY + storey * 0.25, 18, windowHeight});
        }
    }
    context.setFillColor(cg::Color::rgba(0.4, 0.3, 0.3));
    cg::Path roof;
    // A trapezoid 18 points high: its eaves overhang the walls by 8 points and its ridge is inset
    // by 20.
    roof.moveTo({left - 8, topOfBuilding});
    roof.lineTo({right + 8, topOfBuilding});
    roof.lineTo({right - 20, topOfBuilding - 18});
    roof.lineTo({left + 20, topOfBuilding - 18});
    roof.close();
    context.fillPath(roof);
    context.setStrokeColor(cg::Color::rgba(0.3, 0.3, 0.35));
    context.setLineWidth(2);
    // The outline runs from the top of the highest storey down to the ground line.
    context.strokeRect(
        {left, topOfBuilding, right - left, size.height - kBottomOffset - topOfBuilding});
    return context.makeImage();
}

// A 16-point dot drawn at scale 2: a white ring 3 points wide around a blue centre.
gfx::ImagePtr blueDot() {
    gfx::ImageContext context(cg::Size{16, 16}, false, 2.0);
    context.setFillColor(cg::Color::white());
    context.fillEllipse({0, 0, 16, 16});
    context.setFillColor(cg::Color::rgba(0.1, 0.45, 0.95));
    context.fillEllipse({3, 3, 10, 10});
    return context.makeImage();
}

}  // namespace

SideviewDemoBuilding SideviewDemoBuilding::sample() {
    SideviewDemoBuilding building;
    building.southLatitude = 52.5200;
    building.northLatitude = 52.5204;
    building.westLongitude = 13.4040;
    building.eastLongitude = 13.4049;
    building.bearing = 90;
    // Fields follow Level's order: number, relative height, ceiling height, name. Each floor
    // starts where the one below ends (0 + 5 = 5, 5 + 4 = 9, 9 + 4 = 13).
    building.levels = {{0, 0, 5, "Ground floor"},
                       {1, 5, 4, "Level 1"},
                       {2, 9, 4, "Level 2"},
                       {3, 13, 4, "Level 3"}};
    return building;
}

std::optional<SideviewDemoFiles> writeSideviewDemoFiles(const std::filesystem::path& folder,
                                                        const SideviewDemoBuilding& building) {
    // A failure here shows up as the description write failing just below.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // The image stays null until the picture is drawn.
    SideviewDemoFiles files{folder / "sideview.png", folder / "sideview.json", nullptr};
    if (!writeText(files.description, descriptionOf(building).dump(2))) {
        return std::nullopt;
    }
    try {
        // The vertical scale and the building's length give the picture width that keeps
        // the picture to scale; the projection's width does not change either figure.
        auto scale = SideviewProjection::create(files.description, 1000, kPictureHeight);
        if (!scale->pointsPerMeter()) {
            return std::nullopt;  // a building without storeys has no scale to draw at
        }
        // At 20 points per metre over a 60 m bounds distance, the width is ceil(60 + 1200) = 1260.
        const double width =
            std::ceil(2 * kSideOffset + *scale->boundsDistance() * *scale->pointsPerMeter());
        files.image = drawSidePicture(building, *scale, {width, kPictureHeight});
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!files.image || !gfx::PngEncoder::writeFile(*files.image, files.picture)) {
        return std::nullopt;
    }
    return files;
}

bool writeSideviewDemoFrame(const std::filesystem::path& pngFile, const SideviewDemoFiles& files,
                            const SideviewDemoScene& scene, std::string* error) {
    // A given map frame wins over a snapshot of the engine's view. With neither, the map area is
    // 480 × 360 and left blank.
    gfx::ImagePtr map = scene.mapFrame;
    if (!map && scene.engine && scene.engine->view()) {
        map = scene.engine->view()->snapshotImage(1.0);
    }
    const cg::Size mapSize = map ? map->size() : cg::Size{480, 360};
    // The side view shows the whole picture width at its smallest zoom.
    const cg::Size picture = files.image ? files.image->size() : cg::Size{1, 1};
    // Only ever shrinks. A 1260 × 420 picture under an 864-wide map gets ceil(420 × 864 / 1260) =
    // 288. A picture narrower than the map keeps its full 420.
    const double sideHeight =
        std::ceil(picture.height * std::min(1.0, mapSize.width / picture.width));

    auto frame = ui::View::create({0, 0, mapSize.width, mapSize.height + sideHeight});
    frame->setBackgroundColor(cg::Color::white());
    if (map) {
        auto mapView = ui::ImageView::create(map);
        frame->addSubview(mapView);
    }
    // Placed directly under the map and exactly as wide.
    auto sideview = QVLSideviewScrollView::create({0, mapSize.height, mapSize.width, sideHeight});
    frame->addSubview(sideview);
    sideview->setEnableZooming(false);
    // When setup fails, the reason is left in error by setupSideviewWith, and the frame is not
    // written.
    if (!sideview->setupSideviewWith(files.image, files.description, error)) {
        return false;
    }
    if (scene.engine) {
        // The displayed level is only set when there is an engine, since the side view needs its
        // camera.
        sideview->setDisplayedLevel(scene.displayedLevel, scene.engine);
    }
    if (!scene.path.empty()) {
        sideview->drawNavigationPath(scene.path, cg::Color::rgba(0.1, 0.55, 0.2), 3);
    }
    if (scene.userPosition) {
        sideview->setUserPositionIcon(scene.userPositionIcon ? scene.userPositionIcon : blueDot());
        sideview->updateUserPosition(*scene.userPosition, scene.userLevel);
    }
    // The snapshot covers the whole frame: the map and the side view under it.
    auto image = frame->snapshotImage(1.0);
    if (!image || !gfx::PngEncoder::writeFile(*image, pngFile)) {
        if (error) {
            *error = "cannot write " + pngFile.string();
        }
        return false;
    }
    return true;
}
