#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/ns/URL.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineCamera.h"
#include "QuorvelMapEngine/API/QuorvelMapProjection.h"
#include "QuorvelMapEngine/Sideview/SideviewBowPosition.h"
#include "QuorvelMapEngine/Sideview/SideviewDescriptionKeys.h"
#include "QuorvelMapEngine/Utils/Coordinate.h"

// The side-view description as read: key order kept, so every scan runs in file order.
using SideviewJson = nlohmann::ordered_json;

// Ties a building's side picture to geography. Built from the side-view description
// (see SideviewDescriptionKeys.h) and the picture size, it maps a coordinate on a level
// to a picture point, a picture point back to a level, a map camera's view to a
// rectangle of the picture and a picture point to a new map camera.
//
// The picture's horizontal axis is the building's box projected on the axis
// x * |sin(bearing)| + y * |cos(bearing)| of zoom-22 map points, spread over the width
// between the left and right margins; the vertical axis stacks the level bands in metres
// at `pointsPerMeter()` picture points per metre above the bottom margin.
//
// The description is outside data: the constructor checks every value it will ever read
// and throws rt::Exception named "InvalidSideviewDescriptionException" (the reason says
// what is wrong) for a file that cannot be used, so a built projection answers every
// lookup. Immutable after construction.
class SideviewProjection {
  public:
    static std::shared_ptr<SideviewProjection> create(const std::filesystem::path& jsonURL,
                                                      double dimensionX, double dimensionY);
    // The description must be a local file: any other URL is refused like an unreadable
    // file (descriptions are never fetched from elsewhere).
    static std::shared_ptr<SideviewProjection> create(const ns::URL& jsonURL, double dimensionX,
                                                      double dimensionY);
    SideviewProjection(const std::filesystem::path& jsonURL, double dimensionX, double dimensionY);

    // Picture point of a coordinate on a level: x along the building's axis inside the
    // margins, y the centre of the level's first band (0 when no level has that number).
    cg::Point point(cl::LocationCoordinate2D coordinate, std::int64_t levelNumber) const;
    // What the map camera sees, as a rectangle of the picture: the horizontal extent of
    // the view's four corner coordinates (the whole width when that extent is no finite
    // number) over the height of the level's first band. For kInvalidLevel the rectangle
    // has no height and lies at y 0.
    cg::Rect cameraBoundingRectangle(const QuorvelMapProjection& projection,
                                     std::int64_t level) const;
    // A new camera whose target lies where the picture point is: the current target moved
    // along the side-view bearing by the horizontal picture distance (at
    // `pointsPerMeter()`), on the level found at the point's height; rotation, viewing
    // angle and zoom are copied. A point whose x is no finite number, or a description
    // without height bands (no metres scale), leaves the target.
    QuorvelMapEngineCameraPtr cameraForSideviewPoint(
        cg::Point point, const QuorvelMapEngineCamera& currentCamera) const;
    // Coordinate at the picture's x, measured from the box corner at the bow's far end;
    // margins and mirroring are not taken into account.
    cl::LocationCoordinate2D coordinate(cg::Point point) const;
    // Number of the level whose band holds the picture's y (the last listed wins), else
    // of the nearest band, else kUnsetLevelNumber.
    std::int64_t levelNumber(cg::Point point) const;
    // Height in metres of the first band holding the picture's y (or the nearest band);
    // 0 without bands.
    double levelHeight(cg::Point point) const;
    // The first level object carrying the number, or none.
    std::optional<SideviewJson> levelInfo(std::int64_t levelNumber) const;
    // As above, on the description file read afresh. Throws like the constructor when the
    // file cannot be read or its levels are malformed.
    static std::optional<SideviewJson> levelInfo(std::int64_t levelNumber,
                                                 const std::filesystem::path& jsonURL);
    static std::optional<SideviewJson> levelInfo(std::int64_t levelNumber, const ns::URL& jsonURL);
    // The local path of a file URL; throws like the constructor for any other URL.
    static std::filesystem::path localPath(const ns::URL& jsonURL);

    double sideviewBearing() const { return sideviewBearing_; }
    double sideviewDimensionX() const { return sideviewDimensionX_; }
    double sideviewDimensionY() const { return sideviewDimensionY_; }
    std::optional<double> lowerProjectionBoundsPoint() const { return lowerProjectionBoundsPoint_; }
    std::optional<Coordinate> minimumCoordinate() const { return minimumCoordinate_; }
    std::optional<double> upperProjectionBoundsPoint() const { return upperProjectionBoundsPoint_; }
    std::optional<Coordinate> maximumCoordinate() const { return maximumCoordinate_; }
    // Radians in [0, 2pi): bearing from the minimum to the maximum corner.
    double bearingToTarget() const { return bearingToTarget_; }
    std::optional<double> projectedPointDimension() const { return projectedPointDimension_; }
    std::optional<double> boundsDistance() const { return boundsDistance_; }
    double cosine() const { return cosine_; }
    double sine() const { return sine_; }
    const SideviewJson& levelPlans() const { return levelPlans_; }
    double netLevelHeights() const { return netLevelHeights_; }
    double bottomOffset() const { return bottomOffset_; }
    double topOffset() const { return topOffset_; }
    double leftOffset() const { return leftOffset_; }
    double rightOffset() const { return rightOffset_; }
    double totalHeight() const { return totalHeight_; }
    SideviewBowPosition bowPosition() const { return bowPosition_; }
    // Picture points per metre: the picture height over totalHeight(); the vertical
    // scale, and the horizontal one for camera moves. None when no level has a height
    // band (no levels at all, or levels without "levelbounds"): nothing is placed by
    // height then and camera moves leave the camera where it is.
    std::optional<double> pointsPerMeter() const { return pointsPerMeter_; }

  private:
    struct LevelY {
        double levelCenter = 0;
        double levelFloor = 0;
    };

    static SideviewJson levelsFromJSON(const std::filesystem::path& jsonURL);
    void readBoundingBox();
    void readLevelHeights();
    LevelY screenPointY(cl::LocationCoordinate2D coordinate, std::int64_t level) const;
    std::vector<SideviewJson> levelBounds(cg::Point point) const;
    const SideviewJson& levels() const;

    double sideviewBearing_ = 0;
    double sideviewDimensionX_ = 0;
    double sideviewDimensionY_ = 0;
    std::optional<double> lowerProjectionBoundsPoint_;
    std::optional<Coordinate> minimumCoordinate_;
    std::optional<double> upperProjectionBoundsPoint_;
    std::optional<Coordinate> maximumCoordinate_;
    double bearingToTarget_ = 0;
    std::optional<double> projectedPointDimension_;
    std::optional<double> boundsDistance_;
    double cosine_ = 0;
    double sine_ = 0;
    SideviewJson levelPlans_;
    double netLevelHeights_ = 0;
    double bottomOffset_ = 0;
    double topOffset_ = 0;
    double leftOffset_ = 0;
    double rightOffset_ = 0;
    double totalHeight_ = 0;
    std::optional<double> pointsPerMeter_;
    SideviewBowPosition bowPosition_ = SideviewBowPosition::right;
};
