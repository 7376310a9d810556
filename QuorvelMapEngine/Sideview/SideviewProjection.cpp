/*
 * Turns a building's side-view description, a JSON file, into a mapping between map coordinates
 * and points on the side picture, and back. Construction reads and checks the whole file. It then
 * derives, in order, a projection axis from the bearing, the axis extent of the building's box,
 * the picture margins and a points-per-metre scale from the level bands. Any failure throws the
 * description exception. Horizontal placement projects a coordinate onto the axis and scales it
 * into the width between the margins. Vertical placement and level lookups compare picture heights
 * with each level's bands, converted by the scale, and without any band the scale stays unset.
 */
#include "QuorvelMapEngine/Sideview/SideviewProjection.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <system_error>

#include "Platform/ns/JSONSerialization.h"
#include "Platform/rt/Exception.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineConstants.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

namespace {

// The name of the exception that reject raises; the attached reason names the key or entry at
// fault.
constexpr const char* kInvalidDescription = "InvalidSideviewDescriptionException";
constexpr double kPi = std::numbers::pi;

// Every check in this file ends here, so a bad description reaches the caller of create or
// levelInfo as this one exception.
[[noreturn]] void reject(const std::string& reason) {
    throw rt::Exception(kInvalidDescription, reason);
}

// ---- reading the description ----

// A JSON number that is finite. Booleans are not numbers here.
std::optional<double> finiteNumber(const SideviewJson& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    // An infinite or NaN value is refused just like a value that is not a number.
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

// A JSON number with an integral value that fits a signed 64-bit level number
// (2 and 2.0 both count; 2.5 does not).
std::optional<std::int64_t> integerNumber(const SideviewJson& value) {
    // Unsigned values take the branch below, so values above the signed maximum are refused
    // instead of being read as signed.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // Example: 9223372036854775808 (2^63) is above the signed maximum and gives none; 5 passes
        // as 5.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    // Floats count only when integral and in range: 3.0 becomes 3, while 3.5 or 1e20 give none.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 itself is out of range, so the upper test is strict.
        if (std::isfinite(number) && number == std::trunc(number) && number >= -0x1p63 &&
            number < 0x1p63) {
            return static_cast<std::int64_t>(number);
        }
    }
    return std::nullopt;
}

// Returns the finite number under key, or throws. `where` names the object in the message, such as
// "level 2, bound 0".
double requiredNumber(const SideviewJson& object, const char* key, const std::string& where) {
    auto found = object.find(key);
    if (found == object.end()) {
        reject(where + " has no \"" + key + "\"");
    }
    auto number = finiteNumber(*found);
    if (!number) {
        reject(where + ": \"" + key + "\" is not a finite number");
    }
    return *number;
}

// A margin: 0 when missing or not a number, as older descriptions rely on; a number that
// does not fit a double (1e999) cannot place anything and is refused.
double optionalOffset(const SideviewJson& root, const char* key) {
    auto found = root.find(key);
    if (found == root.end() || !found->is_number()) {
        return 0.0;
    }
    // Only number values reach this line, so a failure here means an infinite value, not a wrong
    // type.
    auto number = finiteNumber(*found);
    if (!number) {
        reject(std::string("\"") + key + "\" is not a finite number");
    }
    return *number;
}

std::int64_t levelNumberOf(const SideviewJson& level) {
    // Checked when the description was read.
    return *integerNumber(level.at(kItemLevelNumber));
}

// Every member of a band must be a finite number, not only the two heights read later, and both
// heights must be present.
void validateBound(const SideviewJson& bound, const std::string& where) {
    if (!bound.is_object()) {
        reject(where + " is not an object");
    }
    for (const auto& [key, value] : bound.items()) {
        if (!finiteNumber(value)) {
            reject(where + ": \"" + key + "\" is not a finite number");
        }
    }
    requiredNumber(bound, kItemRelativeHeight, where);
    requiredNumber(bound, kItemCeilingHeight, where);
}

// A level needs an integral levelNumber. Its band list is optional, but when present it must be an
// array of valid bands, each named by index in the message.
void validateLevel(const SideviewJson& level, const std::string& where) {
    if (!level.is_object()) {
        reject(where + " is not an object");
    }
    auto number = level.find(kItemLevelNumber);
    if (number == level.end() || !integerNumber(*number)) {
        reject(where + " has no integer \"" + kItemLevelNumber + "\"");
    }
    auto bounds = level.find(kItemLevelBounds);
    // A level without the bands key is valid: the height sum skips it, and every band search finds
    // nothing in it.
    if (bounds == level.end()) {
        return;
    }
    if (!bounds->is_array()) {
        reject(where + ": \"" + kItemLevelBounds + "\" is not an array");
    }
    for (std::size_t i = 0; i < bounds->size(); ++i) {
        validateBound((*bounds)[i], where + ", bound " + std::to_string(i));
    }
}

// Checks the shape of "levels" (when present) down to every number that is read later.
void validateLevels(const SideviewJson& root) {
    // A description without levels is valid; levels() then reads it as an empty array.
    auto levels = root.find(kItemLevels);
    if (levels == root.end()) {
        return;
    }
    if (!levels->is_array()) {
        reject(std::string("\"") + kItemLevels + "\" is not an array");
    }
    for (std::size_t i = 0; i < levels->size(); ++i) {
        validateLevel((*levels)[i], "level " + std::to_string(i));
    }
}

// A shared empty array, so that boundsOf and levels() can return a reference even when their key
// is missing.
const SideviewJson& emptyArray() {
    static const SideviewJson empty = SideviewJson::array();
    return empty;
}

const SideviewJson& boundsOf(const SideviewJson& level) {
    auto bounds = level.find(kItemLevelBounds);
    return bounds == level.end() ? emptyArray() : *bounds;
}

// Returns a copy of the first level with that number in file order; later duplicates are never
// returned.
std::optional<SideviewJson> findLevel(const SideviewJson& levels, std::int64_t levelNumber) {
    for (const auto& level : levels) {
        if (levelNumberOf(level) == levelNumber) {
            return level;
        }
    }
    return std::nullopt;
}

}  // namespace

// The constructor reads and checks the file, so a bad description throws here instead of yielding
// an object.
std::shared_ptr<SideviewProjection> SideviewProjection::create(const std::filesystem::path& jsonURL,
                                                               double dimensionX,
                                                               double dimensionY) {
    return std::make_shared<SideviewProjection>(jsonURL, dimensionX, dimensionY);
}

std::shared_ptr<SideviewProjection> SideviewProjection::create(const ns::URL& jsonURL,
                                                               double dimensionX,
                                                               double dimensionY) {
    return create(localPath(jsonURL), dimensionX, dimensionY);
}

// Accepts only file URLs whose host is empty or "localhost"; any other URL is refused before a
// file is touched.
std::filesystem::path SideviewProjection::localPath(const ns::URL& jsonURL) {
    if (!jsonURL.isFileURL() || !(jsonURL.host().empty() || jsonURL.host() == "localhost")) {
        reject("the description is read from local files only, not from " +
               jsonURL.absoluteString());
    }
    return jsonURL.path();
}

// The initializer parses the file before the body runs, and the body's order matters. sine_ and
// cosine_ must exist before readBoundingBox projects the corners. Levels are validated before
// later steps read their numbers unchecked. The offsets are read before readLevelHeights uses
// them.
SideviewProjection::SideviewProjection(const std::filesystem::path& jsonURL, double dimensionX,
                                       double dimensionY)
    : levelPlans_(levelsFromJSON(jsonURL)) {
    const SideviewJson& root = levelPlans_;
    if (!root.is_object()) {
        reject("the description is not a JSON object");
    }
    // Positions and heights are later divided by or scaled to the picture size, so zero, negative
    // or non-finite sizes are refused.
    if (!std::isfinite(dimensionX) || !std::isfinite(dimensionY) || dimensionX <= 0 ||
        dimensionY <= 0) {
        reject("the picture has no size");
    }
    sideviewBearing_ = requiredNumber(root, kItemBearing, "the description");
    sideviewDimensionX_ = dimensionX;
    sideviewDimensionY_ = dimensionY;
    // Both weights are absolute values, so bearings of 30 and 210 degrees give the same axis;
    // point() decides which way the box runs.
    cosine_ = std::abs(std::cos(sideviewBearing_ * DEG_TO_RAD_CONST));
    sine_ = std::abs(std::sin(sideviewBearing_ * DEG_TO_RAD_CONST));
    // Anything but exactly "left" (a non-string too) keeps the picture's default, right.
    auto bow = root.find(kItemBowPosition);
    if (bow != root.end() && bow->is_string()) {
        bowPosition_ = SideviewBowPositionFromRawValue(bow->get<std::string>())
                           .value_or(SideviewBowPosition::right);
    }
    validateLevels(root);
    readBoundingBox();
    bottomOffset_ = optionalOffset(root, kItemBottomOffset);
    topOffset_ = optionalOffset(root, kItemTopOffset);
    leftOffset_ = optionalOffset(root, kItemLeftOffset);
    rightOffset_ = optionalOffset(root, kItemRightOffset);
    readLevelHeights();
}

SideviewJson SideviewProjection::levelsFromJSON(const std::filesystem::path& jsonURL) {
    std::error_code error;
    // The error_code overload answers false for a missing or unreadable path instead of throwing,
    // so both failures give the same message.
    if (!std::filesystem::is_regular_file(jsonURL, error)) {
        reject("cannot read the description file " + jsonURL.string());
    }
    std::ifstream file(jsonURL, std::ios::binary);
    if (!file) {
        reject("cannot read the description file " + jsonURL.string());
    }
    // Reads the whole file as bytes, so the depth check below runs before any parsing.
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Deep nesting would exhaust the stack of whatever walks the document; the platform's
    // JSON reader draws the line at the same depth.
    if (ns::JSONSerialization::nestingDepth(bytes) > ns::JSONSerialization::kMaxDepth) {
        reject("the description file " + jsonURL.string() + " is nested deeper than " +
               std::to_string(ns::JSONSerialization::kMaxDepth) + " levels");
    }
    // A parse error becomes the description exception with the parser's text appended; reject
    // never returns, so no value follows the catch.
    try {
        return SideviewJson::parse(bytes);
    } catch (const SideviewJson::exception& e) {
        reject("the description file " + jsonURL.string() + " is not JSON (" + e.what() + ")");
    }
}

void SideviewProjection::readBoundingBox() {
    const SideviewJson& root = levelPlans_;
    // All four edges are required; a missing or non-finite edge throws before any corner is
    // projected.
    const double south = requiredNumber(root, kItemSouthLatitude, "the description");
    const double north = requiredNumber(root, kItemNorthLatitude, "the description");
    const double west = requiredNumber(root, kItemWestLongitude, "the description");
    const double east = requiredNumber(root, kItemEastLongitude, "the description");

    // Corners south-west, south-east, north-west, north-east; on equal values the later
    // corner wins, which decides the reference corner of symmetric boxes.
    double lower = DBL_MAX;
    double upper = -DBL_MAX;
    for (double latitude : {south, north}) {
        for (double longitude : {west, east}) {
            const Coordinate corner{latitude, longitude};
            const WorldMapPoint mapPoint = GeoUtils::convertCoordinateToMap(corner, ZOOMLEVEL_MAX);
            // The corner's place along the axis. With bearing 0 the weights are 0 and 1, so it is
            // the map y alone.
            const double value = mapPoint.x * sine_ + mapPoint.y * cosine_;
            // A corner beyond a pole has no place on the axis.
            if (!std::isfinite(value)) {
                reject("a corner of the building's box has no place on the side-view axis");
            }
            // The first corner sets both ends, since any finite value passes the tests against
            // DBL_MAX and -DBL_MAX.
            if (value <= lower) {
                lower = value;
                lowerProjectionBoundsPoint_ = value;
                minimumCoordinate_ = corner;
            }
            if (value >= upper) {
                upper = value;
                upperProjectionBoundsPoint_ = value;
                maximumCoordinate_ = corner;
            }
        }
    }
    const double dimension = upper - lower;
    // A box of no width along the axis would divide every position by zero.
    if (!std::isfinite(dimension) || dimension <= 0) {
        reject("the building's box has no extent on the side-view axis");
    }
    // bearingToTarget_ is kept in radians, which point() converts back to degrees by dividing by
    // DEG_TO_RAD_CONST. boundsDistance_ is what coordinate() scales picture widths by.
    bearingToTarget_ = GeoUtils::bearing(*minimumCoordinate_, *maximumCoordinate_);
    projectedPointDimension_ = dimension;
    boundsDistance_ = GeoUtils::distanceBetween(*minimumCoordinate_, *maximumCoordinate_);
}

// Example: a 1000-point picture with 100-point top and bottom margins leaves 800. Levels whose
// highest ceilings are 3 m and 5 m give a net of 8, a totalHeight of 200·(8/800)+8 = 10 and 100
// points per metre. The scale always equals the usable height divided by net.
void SideviewProjection::readLevelHeights() {
    const double usableHeight = sideviewDimensionY_ - bottomOffset_ - topOffset_;
    if (!(usableHeight > 0)) {
        reject("the picture's top and bottom margins leave no height for the levels");
    }
    // Each level with a band list counts with its highest band; an empty band list
    // counts as -1 m, a level without one not at all: the pictures of existing
    // descriptions are drawn to that scale.
    double net = 0;
    bool anyBand = false;
    for (const auto& level : levels()) {
        if (level.empty() || !level.contains(kItemLevelBounds)) {
            continue;
        }
        double highest = -1;
        for (const auto& bound : level.at(kItemLevelBounds)) {
            highest = std::max(highest, bound.at(kItemCeilingHeight).get<double>());
            anyBand = true;
        }
        net += highest;
    }
    netLevelHeights_ = net;
    totalHeight_ = (bottomOffset_ + topOffset_) * (net / usableHeight) + net;
    if (!anyBand) {
        // Levels without height bands, or none at all: no picture height stands for a
        // metre. Lookups find no band (no level, no height), and camera moves, which
        // need the scale, do not move.
        return;
    }
    const double pointsPerMeter = sideviewDimensionY_ / totalHeight_;
    // Bands whose ceilings sum to zero or less give no usable scale and are refused.
    if (!(net > 0) || !std::isfinite(pointsPerMeter) || !(pointsPerMeter > 0)) {
        reject("the levels have no height");
    }
    pointsPerMeter_ = pointsPerMeter;
}

const SideviewJson& SideviewProjection::levels() const {
    auto found = levelPlans_.find(kItemLevels);
    return found == levelPlans_.end() ? emptyArray() : *found;
}

// Gives the picture y of a level's centre and floor from the first band of the first listed level
// with that number and a non-empty band list; the coordinate is unused. Picture y counts down from
// the top, so heights are subtracted from the picture height. Example: bottomOffset 100, 100
// points per metre, relativeheight 2, ceilingheight 3 and a 1000-point picture put the floor 3 m
// up. That gives levelFloor 700 and levelCenter 1000 − 4.5·100 = 550.
SideviewProjection::LevelY SideviewProjection::screenPointY(cl::LocationCoordinate2D /*coordinate*/,
                                                            std::int64_t level) const {
    if (!pointsPerMeter_) {
        return {};  // no bands to place a level by
    }
    const double ppm = *pointsPerMeter_;
    for (const auto& candidate : levels()) {
        const SideviewJson& bounds = boundsOf(candidate);
        if (bounds.empty() || levelNumberOf(candidate) != level) {
            continue;
        }
        const SideviewJson& bound = bounds.front();
        const double floorMeters =
            bottomOffset_ / ppm + bound.at(kItemRelativeHeight).get<double>();
        const double ceiling = bound.at(kItemCeilingHeight).get<double>();
        return {sideviewDimensionY_ - (floorMeters + ceiling / 2.0) * ppm,
                sideviewDimensionY_ - floorMeters * ppm};
    }
    return {};
}

cg::Point SideviewProjection::point(cl::LocationCoordinate2D coordinate,
                                    std::int64_t levelNumber) const {
    const WorldMapPoint mapPoint =
        GeoUtils::convertCoordinateToMap(Coordinate::from(coordinate), ZOOMLEVEL_MAX);
    // The fraction runs from 0 at the lower end of the box to 1 at the upper end; coordinates
    // outside the box fall outside that range, and so beyond the margins.
    const double fraction =
        (mapPoint.x * sine_ + mapPoint.y * cosine_ - *lowerProjectionBoundsPoint_) /
        *projectedPointDimension_;
    const double usableWidth = sideviewDimensionX_ - rightOffset_ - leftOffset_;
    // Example: an axis value 25 past the lower end over an extent of 100 gives a fraction of 0.25.
    // A 1000-point width with 50-point side margins then gives u = 225, so x is 275 with the bow
    // right or 725 with the bow left; flipped, u becomes 675 first.
    double u = usableWidth * fraction;

    // Which way the box runs on the picture follows from the bearing and the direction
    // from the minimum to the maximum corner; existing pictures are drawn for this rule.
    const double r = std::remainder(sideviewBearing_, 360.0);
    // Example: a bearing of 90 and a corner-to-corner direction of 270 degrees give r = 90 and d =
    // |−90 − 90| = 180, so the box is mirrored. remainder keeps r within −180..180, so the second
    // clause applies only when r is exactly 180.
    const double d = std::abs(std::remainder(bearingToTarget_ / DEG_TO_RAD_CONST, 360.0) - r);
    const bool flipped = (r < 180.0 && d > 90.0) || (!(r < 180.0) && d < 90.0);
    if (flipped) {
        // Mirrored within the width between the margins, so the point stays inside them.
        u = usableWidth - u;
    }
    const double x = bowPosition_ == SideviewBowPosition::left
                         ? (sideviewDimensionX_ - rightOffset_) - u
                         : u + leftOffset_;
    // y is the level's centre, so every point given with the same level gets the same y.
    return {x, screenPointY(coordinate, levelNumber).levelCenter};
}

// Marks the span the camera sees on the picture: the x range of the four corners of the visible
// map area. For a real level with a scale, it also takes the height of the band found at the
// level's centre, ending at the level's floor. Example: levelFloor 700 and a 3 m ceiling at 100
// points per metre give height 300 and y 400.
cg::Rect SideviewProjection::cameraBoundingRectangle(const QuorvelMapProjection& projection,
                                                     std::int64_t level) const {
    const cl::LocationCoordinate2D bottomLeft = projection.bottomLeftCoordinate();
    const double xs[] = {point(bottomLeft, level).x,
                         point(projection.bottomRightCoordinate(), level).x,
                         point(projection.topLeftCoordinate(), level).x,
                         point(projection.topRightCoordinate(), level).x};
    double y = 0;
    double height = 0;
    // kInvalidLevel, or a missing scale, leaves y and height at 0, giving a rectangle with no
    // height.
    if (level != kInvalidLevel && pointsPerMeter_) {
        const LevelY levelY = screenPointY(bottomLeft, level);
        height = levelHeight({xs[0], levelY.levelCenter}) * *pointsPerMeter_;
        y = levelY.levelFloor - height;
    }
    double minX = xs[0];
    double maxX = xs[0];
    for (double x : xs) {
        if (!std::isfinite(x)) {
            // A camera looking past the horizon: mark the whole width.
            return {0, y, sideviewDimensionX_, height};
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    return {minX, y, maxX - minX, height};
}

// Moves the camera target so that its picture x meets the given point's x, and keeps rotation,
// viewing angle and zoom. Example: the target at x 400, the point at x 550, 100 points per metre
// and the bow on the right keep the bearing and move the target 1.5 m.
QuorvelMapEngineCameraPtr SideviewProjection::cameraForSideviewPoint(
    cg::Point point, const QuorvelMapEngineCamera& currentCamera) const {
    cl::LocationCoordinate2D target = currentCamera.target();
    const double c = point.x;
    // Without a metres scale the picture distance is no distance on the map.
    if (std::isfinite(c) && pointsPerMeter_) {
        const std::int64_t level = levelNumber(point);
        const double p = this->point(target, level).x;
        double bearing = sideviewBearing_ * DEG_TO_RAD_CONST;
        const bool right = bowPosition_ == SideviewBowPosition::right;
        // A target right of the point with the bow on the right, or left of it with the bow on the
        // left, turns the bearing around by π.
        if ((right && p > c) || (!right && p < c)) {
            bearing += kPi;
        }
        const double distance = std::abs(c - p) / *pointsPerMeter_;
        target =
            GeoUtils::coordinate(Coordinate::from(target), bearing, distance).locationCoordinate();
    }
    return QuorvelMapEngineCamera::create(target, currentCamera.rotation(),
                                          currentCamera.viewingAngle(), currentCamera.zoom());
}

// Maps x only, and y is ignored. The share of the picture width is applied to boundsDistance_,
// walked from the minimum corner along bearingToTarget_, or back from the maximum corner when the
// bow is left. Example: x 250 on a 1000-point picture walks a quarter of boundsDistance_.
cl::LocationCoordinate2D SideviewProjection::coordinate(cg::Point point) const {
    const double distance = point.x / sideviewDimensionX_ * *boundsDistance_;
    if (bowPosition_ == SideviewBowPosition::left) {
        return GeoUtils::coordinate(*maximumCoordinate_, bearingToTarget_ - kPi, distance)
            .locationCoordinate();
    }
    return GeoUtils::coordinate(*minimumCoordinate_, bearingToTarget_, distance)
        .locationCoordinate();
}

// Returns every band whose height range holds the point, in file order. If none does, it returns
// the single band whose nearer edge is closest. With no scale or no bands, it returns one empty
// object, so front() always has an element.
std::vector<SideviewJson> SideviewProjection::levelBounds(cg::Point point) const {
    if (!pointsPerMeter_) {
        return {SideviewJson::object()};  // no bands
    }
    const double ppm = *pointsPerMeter_;
    const double height = sideviewDimensionY_ - point.y;
    std::vector<SideviewJson> containing;
    const SideviewJson* nearest = nullptr;
    double nearestDistance = DBL_MAX;
    for (const auto& level : levels()) {
        for (const auto& bound : boundsOf(level)) {
            // lo is bottomOffset_ plus relativeheight in points, measured up from the picture
            // bottom. Example: offset 100 and 2 m at 100 points per metre give 300, and a 3 m
            // ceiling puts hi at 600.
            const double lo =
                (bottomOffset_ / ppm + bound.at(kItemRelativeHeight).get<double>()) * ppm;
            const double hi = lo + bound.at(kItemCeilingHeight).get<double>() * ppm;
            if (lo <= height && height <= hi) {
                containing.push_back(bound);
            } else if (containing.empty()) {
                const double distance = std::min(std::abs(height - lo), std::abs(height - hi));
                if (distance < nearestDistance) {
                    nearestDistance = distance;
                    // nearest points into levelPlans_, which outlives this call; the band is
                    // copied when returned.
                    nearest = &bound;
                }
            }
        }
    }
    if (!containing.empty()) {
        return containing;
    }
    if (nearest) {
        return {*nearest};
    }
    return {SideviewJson::object()};
}

// Gives the ceiling of the first band that levelBounds returns, or 0 for the empty object; the
// band is copied because the returned vector is a temporary.
double SideviewProjection::levelHeight(cg::Point point) const {
    const SideviewJson bound = levelBounds(point).front();
    auto ceiling = bound.find(kItemCeilingHeight);
    if (ceiling == bound.end()) {
        return 0.0;
    }
    return finiteNumber(*ceiling).value_or(0.0);
}

// Answers a level number the same way levelBounds picks bands: the last containing band's level,
// else the nearest band's level. Equal nearest distances keep the earlier band, since the test is
// strict.
std::int64_t SideviewProjection::levelNumber(cg::Point point) const {
    if (!pointsPerMeter_) {
        return kUnsetLevelNumber;  // no bands
    }
    const double ppm = *pointsPerMeter_;
    const double height = sideviewDimensionY_ - point.y;
    std::int64_t result = kUnsetLevelNumber;
    bool contained = false;
    double nearestDistance = DBL_MAX;
    for (const auto& level : levels()) {
        for (const auto& bound : boundsOf(level)) {
            const double lo =
                (bottomOffset_ / ppm + bound.at(kItemRelativeHeight).get<double>()) * ppm;
            const double hi = lo + bound.at(kItemCeilingHeight).get<double>() * ppm;
            if (lo <= height && height <= hi) {
                // Overlapping bands: the last listed one wins.
                result = levelNumberOf(level);
                contained = true;
            } else if (!contained) {
                const double distance = std::min(std::abs(height - lo), std::abs(height - hi));
                if (distance < nearestDistance) {
                    nearestDistance = distance;
                    result = levelNumberOf(level);
                }
            }
        }
    }
    return result;
}

// Looks up the description parsed at construction; the result is a copy.
std::optional<SideviewJson> SideviewProjection::levelInfo(std::int64_t levelNumber) const {
    return findLevel(levels(), levelNumber);
}

// Reads, depth-checks and validates the file anew for a one-off lookup without building a
// projection. A file without levels answers none, and a bad file throws.
std::optional<SideviewJson> SideviewProjection::levelInfo(std::int64_t levelNumber,
                                                          const std::filesystem::path& jsonURL) {
    const SideviewJson root = levelsFromJSON(jsonURL);
    if (!root.is_object()) {
        reject("the description is not a JSON object");
    }
    validateLevels(root);
    auto levels = root.find(kItemLevels);
    if (levels == root.end()) {
        return std::nullopt;
    }
    return findLevel(*levels, levelNumber);
}

std::optional<SideviewJson> SideviewProjection::levelInfo(std::int64_t levelNumber,
                                                          const ns::URL& jsonURL) {
    // The same lookup for a URL, refused unless the URL names a local file.
    return levelInfo(levelNumber, localPath(jsonURL));
}
