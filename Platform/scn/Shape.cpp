/*
 * Fills a path's area as a flat mesh. rebuild flattens each sub-path into a ring and triangulates
 * all rings in one call. It then turns the result into vertices at z = 0, +z normals and texture
 * coordinates that span the shape's box. setPath is the only place the path changes, and it always
 * rebuilds, so the geometry's content always matches the stored path.
 */
#include "Platform/scn/Shape.h"

#include <limits>

#include "Platform/scn/PolygonTriangulator.h"

namespace scn {

std::shared_ptr<Shape> Shape::create(const cg::Path& path) {
    auto shape = std::make_shared<Shape>();
    shape->setPath(path);
    return shape;
}

void Shape::setPath(const cg::Path& path) {
    path_ = path;
    rebuild();
}

void Shape::rebuild() {
    std::vector<std::vector<PolygonTriangulator::Point>> rings;
    // Each flattened polygon becomes one ring, and the triangulator gets every ring together
    // rather than one at a time.
    for (const auto& polygon : path_.flattened(kSegmentsPerCurve)) {
        auto& ring = rings.emplace_back();
        for (const auto& p : polygon) {
            ring.emplace_back(p.x, p.y);
        }
    }
    auto fill = PolygonTriangulator::triangulate(rings);

    BoundingBox box;
    std::vector<Vector3> points;
    for (const auto& p : fill.points) {
        points.emplace_back(float(p.x()), float(p.y()), 0.0f);
        box.include(points.back());
    }
    // Texture coordinates span the shape's box, top (+y) at v = 0.
    std::vector<Vector2> uv;
    // An axis with no extent gets u or v of 0.5. Example: a box from (2, 0) to (6, 4) maps point
    // (3, 4) to u = 0.25, v = 0.
    const Vector3 extent = box.isEmpty() ? Vector3::Ones() : Vector3(box.max - box.min);
    for (const auto& p : points) {
        uv.emplace_back(extent.x() > 0 ? (p.x() - box.min.x()) / extent.x() : 0.5f,
                        extent.y() > 0 ? (box.max.y() - p.y()) / extent.y() : 0.5f);
    }
    std::vector<Vector3> normals(points.size(), Vector3::UnitZ());

    GeometryElementPtr element;
    // With at most 65535 points the largest index is 65534, which fits in 16 bits. With 65536 or
    // more points the triangulator's indices are moved in unchanged.
    if (points.size() <= std::numeric_limits<std::uint16_t>::max()) {
        element = GeometryElement::create(
            std::vector<std::uint16_t>(fill.indices.begin(), fill.indices.end()));
    } else {
        element = GeometryElement::create(std::move(fill.indices));
    }
    // Sources and the single element replace the old content together.
    setContent({GeometrySource::vertices(points), GeometrySource::normals(normals),
                GeometrySource::textureCoordinates(uv)},
               {element});
}

}  // namespace scn
