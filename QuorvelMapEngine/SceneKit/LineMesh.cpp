#include "QuorvelMapEngine/SceneKit/LineMesh.h"

#include <cmath>
#include <limits>
#include <utility>

#include "Platform/scn/GeometryElement.h"
#include "Platform/scn/GeometrySource.h"

namespace {

using Point = LineMesh::Point;

// Below this squared length a direction cannot be normalised without losing it.
constexpr float kShortestSquaredLength = std::numeric_limits<float>::min() * 4;
// Two unit directions whose sum is shorter than this point (almost) exactly apart.
constexpr float kFoldedSumLength = 1e-4f;

bool isFinite(const Point& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

scn::Vector3 flat(const Point& p) {
    return {p.x(), p.y(), 0.0f};
}

// The mean direction of the two unit directions meeting at a point. Where the line
// folds back on itself the mean vanishes; the incoming direction then serves, which
// squares the line off at the fold.
Point meanDirection(const Point& incoming, const Point& outgoing) {
    const Point sum = incoming + outgoing;
    if (sum.norm() < kFoldedSumLength) {
        return incoming;
    }
    return sum.normalized();
}

}  // namespace

std::optional<LineMesh> LineMesh::between(const std::vector<Point>& points) {
    std::vector<Point> finite;
    finite.reserve(points.size());
    for (const Point& p : points) {
        if (isFinite(p)) {
            finite.push_back(p);
        }
    }
    if (finite.size() < 2) {
        return std::nullopt;
    }
    return LineMesh(std::move(finite));
}

LineMesh::LineMesh(std::vector<Point> points) : points_(std::move(points)) {
    segments_.reserve(points_.size() - 1);
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        segments_.push_back({points_[i], points_[i + 1]});
    }
}

const LineMesh::Data& LineMesh::data() const {
    if (!data_) {
        data_ = buildData();
    }
    return *data_;
}

std::vector<Point> LineMesh::unitDirections() const {
    const std::size_t count = segments_.size();
    std::vector<Point> directions(count, Point::Zero());
    std::vector<bool> known(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        const Point d = segments_[i].direction();
        if (d.squaredNorm() > kShortestSquaredLength && isFinite(d)) {
            directions[i] = d.normalized();
            known[i] = true;
        }
    }
    // Zero-length segments take the direction before them, else the one after them.
    std::optional<Point> previous;
    for (std::size_t i = 0; i < count; ++i) {
        if (known[i]) {
            previous = directions[i];
        } else if (previous) {
            directions[i] = *previous;
            known[i] = true;
        }
    }
    std::optional<Point> next;
    for (std::size_t i = count; i-- > 0;) {
        if (known[i]) {
            next = directions[i];
        } else {
            directions[i] = next.value_or(Point(1.0f, 0.0f));
        }
    }
    return directions;
}

LineMesh::Data LineMesh::buildData() const {
    const std::vector<Point> unit = unitDirections();
    const std::size_t count = segments_.size();
    Data data;
    data.vertices.reserve(2 * points_.size());
    data.normals.reserve(2 * points_.size());
    data.tangents.reserve(2 * points_.size());
    data.indices.reserve(6 * count);

    for (std::size_t i = 0; i < count; ++i) {
        const Segment& segment = segments_[i];
        const Point& u = unit[i];
        // The segment's own normal where it has a length (the shader normalises it);
        // a zero-length segment uses the normal of the direction it borrowed.
        Point n = segment.normal();
        if (n.squaredNorm() <= kShortestSquaredLength || !isFinite(n)) {
            n = Point(-u.y(), u.x());
        }
        if (i == 0) {
            const scn::Vector3 tangent = flat(meanDirection(u, u));
            data.vertices.push_back(flat(segment.P0));
            data.vertices.push_back(flat(segment.P0));
            data.normals.push_back(flat(-n));
            data.normals.push_back(flat(n));
            data.tangents.push_back(tangent);
            data.tangents.push_back(tangent);
        }
        const Point& uNext = i + 1 < count ? unit[i + 1] : u;
        const scn::Vector3 tangent = flat(meanDirection(u, uNext));
        data.vertices.push_back(flat(segment.P1));
        data.vertices.push_back(flat(segment.P1));
        data.normals.push_back(flat(-n));
        data.normals.push_back(flat(n));
        data.tangents.push_back(tangent);
        data.tangents.push_back(tangent);

        const auto base = static_cast<std::uint32_t>(2 * i);
        for (std::uint32_t offset : {1u, 0u, 2u, 1u, 2u, 3u}) {
            data.indices.push_back(base + offset);
        }
    }
    return data;
}

namespace {

template <typename Index>
scn::GeometryElementPtr elementOfWidth(const std::vector<std::uint32_t>& indices) {
    std::vector<Index> narrow(indices.begin(), indices.end());
    return scn::GeometryElement::create(std::move(narrow), scn::PrimitiveType::Triangles);
}

scn::GeometryElementPtr triangles(const std::vector<std::uint32_t>& indices,
                                  std::size_t vertexCount) {
    if (vertexCount <= std::numeric_limits<std::uint8_t>::max() + std::size_t{1}) {
        return elementOfWidth<std::uint8_t>(indices);
    }
    if (vertexCount <= std::numeric_limits<std::uint16_t>::max() + std::size_t{1}) {
        return elementOfWidth<std::uint16_t>(indices);
    }
    return scn::GeometryElement::create(std::vector<std::uint32_t>(indices),
                                        scn::PrimitiveType::Triangles);
}

std::vector<float> packed(const std::vector<scn::Vector3>& vectors) {
    std::vector<float> values;
    values.reserve(3 * vectors.size());
    for (const auto& v : vectors) {
        values.insert(values.end(), {v.x(), v.y(), v.z()});
    }
    return values;
}

}  // namespace

scn::GeometryPtr LineMesh::makeGeometry() const {
    const Data& mesh = data();
    return scn::Geometry::create(
        {scn::GeometrySource::vertices(mesh.vertices), scn::GeometrySource::normals(mesh.normals),
         scn::GeometrySource::create(scn::Semantic::Tangent, packed(mesh.tangents), 3)},
        {triangles(mesh.indices, mesh.vertices.size())});
}
