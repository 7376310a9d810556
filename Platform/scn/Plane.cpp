/*
 * Builds the mesh of a flat rectangle centred on the origin. When the clamped corner radius is
 * zero it is four corners and two triangles; otherwise a centre point and four corner arcs are
 * filled as a triangle fan. Every setter cleans its length and rebuilds the whole mesh, so the
 * geometry matches the stored sizes.
 */
#include "Platform/scn/Plane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scn {

namespace {

double sanitisedLength(double v) {
    // NaN, infinities, zero and negatives all become 0; -3 reads as 0.
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

}  // namespace

Plane::Plane() {
    rebuild();
}

std::shared_ptr<Plane> Plane::create(double width, double height, double cornerRadius) {
    auto plane = std::make_shared<Plane>();
    plane->width_ = sanitisedLength(width);
    plane->height_ = sanitisedLength(height);
    plane->cornerRadius_ = sanitisedLength(cornerRadius);
    plane->rebuild();
    return plane;
}

void Plane::setWidth(double width) {
    width_ = sanitisedLength(width);
    rebuild();
}

void Plane::setHeight(double height) {
    height_ = sanitisedLength(height);
    rebuild();
}

void Plane::setCornerRadius(double radius) {
    cornerRadius_ = sanitisedLength(radius);
    rebuild();
}

void Plane::rebuild() {
    const double hw = width_ / 2, hh = height_ / 2;
    // The radius is limited to half the shorter edge: 4 x 2 with radius 5 gives radius 1, so the
    // short sides become full semicircles.
    const double radius = std::min(cornerRadius_, std::min(hw, hh));
    std::vector<Vector3> points;
    if (radius <= 0) {
        points = {{float(-hw), float(-hh), 0},
                  {float(hw), float(-hh), 0},
                  {float(hw), float(hh), 0},
                  {float(-hw), float(hh), 0}};
    } else {
        // Centre first, then the outline counter-clockwise, corner arcs from the
        // top right on; a fan from the centre fills it.
        points.push_back(Vector3::Zero());
        // Arc centres are inset by the radius, in the order top right, top left, bottom left,
        // bottom right, which matches each quarter's angle range.
        const double cx[4] = {hw - radius, -hw + radius, -hw + radius, hw - radius};
        const double cy[4] = {hh - radius, hh - radius, -hh + radius, -hh + radius};
        for (int corner = 0; corner < 4; ++corner) {
            for (int s = 0; s <= kCornerSegments; ++s) {
                // Corner k sweeps from k times 90 degrees to (k+1) times 90 degrees, both ends
                // included: 17 points per corner, 69 with the centre.
                double angle = (corner + double(s) / kCornerSegments) * std::numbers::pi / 2;
                points.push_back({float(cx[corner] + radius * std::cos(angle)),
                                  float(cy[corner] + radius * std::sin(angle)), 0});
            }
        }
    }

    std::vector<Vector2> uv;
    std::vector<Vector3> normals(points.size(), Vector3::UnitZ());
    for (const auto& p : points) {
        // u runs from 0 to 1, left to right; v is flipped so that +y gets 0; a zero edge gives
        // 0.5.
        float u = width_ > 0 ? float(p.x() / width_ + 0.5) : 0.5f;
        float v = height_ > 0 ? float(0.5 - p.y() / height_) : 0.5f;
        uv.emplace_back(u, v);
    }

    std::vector<std::uint16_t> indices;
    if (radius <= 0) {
        // Both triangles run counter-clockwise as seen from +z.
        indices = {0, 1, 2, 0, 2, 3};
    } else {
        // The outline leaves out the centre; the modulo closes the last triangle back onto point
        // 1, so 68 outline points give 68 triangles.
        const auto outline = static_cast<std::uint16_t>(points.size() - 1);
        for (std::uint16_t i = 0; i < outline; ++i) {
            indices.insert(indices.end(),
                           {0, std::uint16_t(1 + i), std::uint16_t(1 + (i + 1) % outline)});
        }
    }
    // One +z normal and one texture coordinate per point.
    setContent({GeometrySource::vertices(points), GeometrySource::normals(normals),
                GeometrySource::textureCoordinates(uv)},
               {GeometryElement::create(std::move(indices))});
}

}  // namespace scn
