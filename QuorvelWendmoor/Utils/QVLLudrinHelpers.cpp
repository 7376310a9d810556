/*
 * Spherical-earth geometry on latitude/longitude pairs, plus icon rescaling. Degrees go through
 * the radian converter before the trigonometry and come back as degrees. The great-circle bearing
 * feeds both the heading difference and the angle between two lines. Destination and haversine
 * distance share the one earth radius, while the quick estimate uses its own metres-per-degree
 * figures.
 */
#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/ImageContext.h"

// Every metre result, and every conversion from metres to an angle, scales with this value.
const double kQVL_LUDRIN_EARTH_RADIUS = 6372797.6;

double QVLLudrinDegreesToRadians(double degrees) {
    return degrees * M_PI / 180.0;
}
double QVLLudrinRadiansToDegrees(double radians) {
    return radians * 180.0 / M_PI;
}

namespace {

// Icons are redrawn at this scale whatever the screen's.
constexpr double kScaledImageScale = 2.0;

// The size whose bigger side is `side` with the other in proportion, both truncated to
// whole points; a side that would truncate to nothing keeps one point, so a thin image
// stays visible instead of vanishing.
cg::Size sizeWithBiggerSide(cg::Size size, double side) {
    double width = side;
    double height = side;
    // Landscape images fix the width at side, square and portrait ones the height: 40x20 with side
    // 30 gives 30x15, and 1000x1 with side 10 gives a height of 0.01, which truncates to 0 and is
    // raised to 1.
    if (size.width > size.height) {
        height = side * size.height / size.width;
    } else {
        width = side * size.width / size.height;
    }
    return {std::max(1.0, std::trunc(width)), std::max(1.0, std::trunc(height))};
}

}  // namespace

gfx::ImagePtr QVLLudrinHelpers::imageWithImage(const gfx::ImagePtr& image,
                                               std::int64_t scaledToBiggerSide) {
    if (image == nullptr || scaledToBiggerSide <= 0) {
        return nullptr;
    }
    cg::Size size = image->size();
    // The negated tests also reject NaN sizes and keep a zero side from becoming a divisor in
    // sizeWithBiggerSide.
    if (!(size.width > 0) || !(size.height > 0)) {
        return nullptr;
    }
    // Every image is redrawn, portrait ones included: an icon narrower than the target
    // but taller than it must shrink too, or it overflows the space meant for it.
    cg::Size target = sizeWithBiggerSide(size, static_cast<double>(scaledToBiggerSide));
    gfx::ImageContext context(target, false, kScaledImageScale);
    // The pixels themselves are scaled; a template image is not painted as a mask here.
    context.drawImage(*image->withRenderingMode(gfx::RenderingMode::Automatic),
                      cg::Rect({0, 0}, target));
    return context.makeImage();
}

double QVLLudrinHelpers::bearingToLocation(const cl::Location& target,
                                           const cl::Location& fromLocation) {
    return bearingToCoordinate(target.coordinate(), fromLocation.coordinate());
}

double QVLLudrinHelpers::bearingToCoordinate(cl::LocationCoordinate2D target,
                                             cl::LocationCoordinate2D fromCoordinate) {
    double phi1 = QVLLudrinDegreesToRadians(fromCoordinate.latitude);
    double lambda1 = QVLLudrinDegreesToRadians(fromCoordinate.longitude);
    double phi2 = QVLLudrinDegreesToRadians(target.latitude);
    double lambda2 = QVLLudrinDegreesToRadians(target.longitude);
    // The origin is the second argument. atan2 yields (-pi, pi], so a target due west gives -pi/2,
    // which the shift below turns into 3pi/2, that is 270 degrees.
    double theta = std::atan2(std::sin(lambda2 - lambda1) * std::cos(phi2),
                              std::cos(phi1) * std::sin(phi2) -
                                  std::sin(phi1) * std::cos(phi2) * std::cos(lambda2 - lambda1));
    if (theta < 0) {
        theta += 2 * M_PI;
    }
    return QVLLudrinRadiansToDegrees(theta);
}

cl::LocationCoordinate2D QVLLudrinHelpers::coordinate(cl::LocationCoordinate2D origin,
                                                      double withBearing, double distance) {
    // Metres become the angle at the earth's centre. 1000 m is about 1.569e-4 rad, so heading 0
    // from the equator lands near latitude 0.00899 with the longitude unchanged.
    double delta = distance / kQVL_LUDRIN_EARTH_RADIUS;
    double theta = QVLLudrinDegreesToRadians(withBearing);
    double phi1 = QVLLudrinDegreesToRadians(origin.latitude);
    double lambda1 = QVLLudrinDegreesToRadians(origin.longitude);
    double phi2 = std::asin(std::sin(phi1) * std::cos(delta) +
                            std::cos(phi1) * std::sin(delta) * std::cos(theta));
    double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                          std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    return {QVLLudrinRadiansToDegrees(phi2), QVLLudrinRadiansToDegrees(lambda2)};
}

cl::LocationPtr QVLLudrinHelpers::location(const cl::Location& origin, double withBearing,
                                           double distance, const cl::Location& usingMetaValues) {
    const cl::Location& meta = usingMetaValues;
    // Only the coordinate comes from origin; every other field comes from usingMetaValues.
    return std::make_shared<const cl::Location>(
        coordinate(origin.coordinate(), withBearing, distance), meta.altitude(),
        meta.horizontalAccuracy(), meta.verticalAccuracy(), meta.course(), meta.speed(),
        meta.timestamp());
}

cl::LocationPtr QVLLudrinHelpers::location(cl::LocationCoordinate2D coordinate,
                                           std::int64_t level) {
    // The integer level becomes the altitude as a double, course and speed are -1, and the
    // timestamp is the main run loop's wall clock.
    return std::make_shared<const cl::Location>(coordinate, static_cast<double>(level), 0.0, 0.0,
                                                -1.0, -1.0,
                                                dispatch::RunLoop::main().wallClockNow());
}

double QVLLudrinHelpers::clockWiseHeadingDifferenceBetween(double a, double b) {
    // Headings outside [0, 360) are folded first, so the answer stays in (-180, 180];
    // for headings inside that range this changes nothing.
    double d = std::fmod(a - b, 360.0);
    // fmod keeps the sign of a - b, so d lies in (-360, 360). For example a = 10, b = 350 gives d
    // = -340, folded to 20, and a = 0, b = 180 returns +180, never -180.
    double magnitude = std::abs(d);
    if (magnitude <= 180.0) {
        return magnitude == 180.0 ? 180.0 : d;
    }
    return d > 0 ? magnitude - 360.0 : 360.0 - magnitude;
}

double QVLLudrinHelpers::distanceEstimationForLatLongDifferences(cl::LocationCoordinate2D a,
                                                                 cl::LocationCoordinate2D b) {
    // Both hemispheres are treated alike. Metres per latitude degree blend linearly between the
    // two figures, and longitude degrees shrink with the cosine. At 45 degrees that is 111133 and
    // about 78716, so a 0.01 degree step in both gives roughly 1898 m.
    double meanLatitude = std::abs((a.latitude + b.latitude) / 2.0);
    double metresPerLatitudeDegree =
        (meanLatitude * 111699.0 + (90.0 - meanLatitude) * 110567.0) / 90.0;
    double metresPerLongitudeDegree = 111321.0 * std::cos(QVLLudrinDegreesToRadians(meanLatitude));
    return std::abs(a.latitude - b.latitude) * metresPerLatitudeDegree +
           std::abs(a.longitude - b.longitude) * metresPerLongitudeDegree;
}

double QVLLudrinHelpers::distanceBetweenCoordinate(cl::LocationCoordinate2D a,
                                                   cl::LocationCoordinate2D b) {
    double phi1 = QVLLudrinDegreesToRadians(a.latitude);
    double phi2 = QVLLudrinDegreesToRadians(b.latitude);
    double dPhi = phi2 - phi1;
    double dLambda = QVLLudrinDegreesToRadians(b.longitude - a.longitude);
    // h is the squared sine of half the central angle. One degree along a meridian gives c =
    // pi/180, about 111226 m.
    double h = std::sin(dPhi / 2) * std::sin(dPhi / 2) +
               std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    // Rounding can push h a hair above 1 for antipodal points; keep the root real.
    h = std::clamp(h, 0.0, 1.0);
    double c = 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h));
    return c * kQVL_LUDRIN_EARTH_RADIUS;
}

double QVLLudrinHelpers::clockwiseAngleBetweenLines(cl::LocationCoordinate2D lineAStart,
                                                    cl::LocationCoordinate2D lineAEnd,
                                                    cl::LocationCoordinate2D lineBStart,
                                                    cl::LocationCoordinate2D lineBEnd) {
    // Each bearing runs from the line's start to its end, because bearingToCoordinate takes the
    // target first. Line A heading north and line B heading east give 90.
    return clockWiseHeadingDifferenceBetween(bearingToCoordinate(lineBEnd, lineBStart),
                                             bearingToCoordinate(lineAEnd, lineAStart));
}
