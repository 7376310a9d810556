#include "QuorvelMapEngine/SceneKit/PolylineVertexFilter.h"

#include <cmath>
#include <numbers>

#include "QuorvelMapEngine/Utils/GeoUtils.h"

namespace {

// The exact test costs about twenty sines, cosines and arc tangents per vertex. Between
// close neighbours a flat picture answers it for far less: in the east-north plane at
// q, the bearings from p and from r to q are the directions of (q - p) and (q - r) with
// longitudes scaled by cos(latitude), and p's distance is the length of (q - p). Within
// the limits below that picture is off by less than 0.003 rad in angle and 0.3 % in
// distance, so it decides only outside a band of 0.01 rad around the 5-degree limit and
// of 5 % around the 0.1 m limit; inside the bands, and for anything farther apart,
// nearer the poles or shorter than a few centimetres, the exact test decides. The
// result is therefore always the exact test's.
enum class Verdict { keep, drop, unsure };

constexpr double kFlatRadiansPerDegree = std::numbers::pi / 180.0;
// Largest latitude or longitude difference (radians, about 600 m) the flat picture takes.
constexpr double kLargestFlatSpan = 1e-4;
// Latitudes (degrees) up to which it holds; cos(latitude) is 0.05 there.
constexpr double kLargestFlatLatitude = 87.0;
// Shorter directions (radians, about 6 cm) are left to the exact test.
constexpr double kShortestFlatSpan = 1e-8;
// tan(5 deg - 0.01) and tan(5 deg + 0.01): the angle band left to the exact test.
constexpr double kTanBelowBand = 0.0774205936786551;
constexpr double kTanAboveBand = 0.0975743662272114;
// (0.1 m * 0.95)^2 and (0.1 m * 1.05)^2 in squared radians of the earth's radius.
constexpr double kSquaredSpanBelowBand = 2.223467575958553e-16;
constexpr double kSquaredSpanAboveBand = 2.7162027728468763e-16;

class FlatTest {
  public:
    Verdict operator()(const cl::LocationCoordinate2D& p, const cl::LocationCoordinate2D& q,
                       const cl::LocationCoordinate2D& r) {
        if (!(std::fabs(q.latitude) < kLargestFlatLatitude)) {
            return Verdict::unsure;
        }
        const double latitude = q.latitude * kFlatRadiansPerDegree;
        // One cosine serves every vertex within the flat span of the one it was taken at.
        if (!(std::fabs(latitude - cosineLatitude_) <= kLargestFlatSpan)) {
            cosineLatitude_ = latitude;
            cosine_ = std::cos(latitude);
        }
        const double east1 = (q.longitude - p.longitude) * kFlatRadiansPerDegree;
        const double north1 = latitude - p.latitude * kFlatRadiansPerDegree;
        const double east2 = (q.longitude - r.longitude) * kFlatRadiansPerDegree;
        const double north2 = latitude - r.latitude * kFlatRadiansPerDegree;
        if (!(std::fmax(std::fmax(std::fabs(east1), std::fabs(north1)),
                        std::fmax(std::fabs(east2), std::fabs(north2))) <= kLargestFlatSpan)) {
            return Verdict::unsure;
        }
        const double x1 = east1 * cosine_, x2 = east2 * cosine_;
        const double squared1 = x1 * x1 + north1 * north1;
        const double squared2 = x2 * x2 + north2 * north2;
        if (squared1 < kSquaredSpanBelowBand) {
            return Verdict::drop;
        }
        if (squared1 <= kSquaredSpanAboveBand || squared2 < kShortestFlatSpan * kShortestFlatSpan) {
            return Verdict::unsure;
        }
        // The angle between the two directions, against the limit, without an arc tangent.
        const double dot = x1 * x2 + north1 * north2;
        const double cross = std::fabs(x1 * north2 - x2 * north1);
        if (dot <= 0 || cross > kTanAboveBand * dot) {
            return Verdict::keep;
        }
        return cross < kTanBelowBand * dot ? Verdict::drop : Verdict::unsure;
    }

  private:
    double cosineLatitude_ = NAN;
    double cosine_ = 1;
};

}  // namespace

bool PolylineVertexFilter::keepsVertex(const cl::Location& p, const cl::Location& q,
                                       const cl::Location& r) {
    const double b1 = GeoUtils::getBearing(p.coordinate(), q.coordinate());
    const double b2 = GeoUtils::getBearing(r.coordinate(), q.coordinate());
    const double difference = std::fabs(b1 - b2);
    // Written so that a NaN bearing fails the test.
    return kMinimumBearingDifference < difference && difference < kMaximumBearingDifference &&
           p.distanceFromLocation(q) > kMinimumVertexDistance;
}

std::vector<cl::LocationPtr> PolylineVertexFilter::filtered(
    const std::vector<cl::LocationPtr>& vertices) {
    std::vector<cl::LocationPtr> kept = vertices;
    filter(kept);
    return kept;
}

void PolylineVertexFilter::filter(std::vector<cl::LocationPtr>& vertices) {
    // The kept vertices form a stack at the front of the list: each new vertex r first
    // takes off the top vertex for as long as that one fails between its predecessor and
    // r, which is the step-back-and-check-again of the removal, in linear time.
    FlatTest flatTest;
    auto keeps = [&](const cl::Location& p, const cl::Location& q, const cl::Location& r) {
        switch (flatTest(p.coordinate(), q.coordinate(), r.coordinate())) {
            case Verdict::keep:
                return true;
            case Verdict::drop:
                return false;
            case Verdict::unsure:
                break;
        }
        return keepsVertex(p, q, r);
    };
    std::size_t kept = 0;
    for (std::size_t read = 0; read < vertices.size(); ++read) {
        const auto& r = vertices[read];
        // Nothing can be drawn through a vertex without a valid coordinate, and its
        // NaN bearings would take valid neighbours with it.
        if (!r || !cl::LocationCoordinate2DIsValid(r->coordinate())) {
            continue;
        }
        while (kept >= 2 && !keeps(*vertices[kept - 2], *vertices[kept - 1], *r)) {
            --kept;
        }
        if (kept != read) {
            vertices[kept] = std::move(vertices[read]);
        }
        ++kept;
    }
    vertices.resize(kept);
}
