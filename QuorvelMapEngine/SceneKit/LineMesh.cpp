#include "QuorvelMapEngine/SceneKit/LineMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "Platform/scn/GeometryElement.h"
#include "Platform/scn/GeometrySource.h"
#include "Platform/scn/StorageRecycler.h"

namespace {

using Point = LineMesh::Point;

// Below this squared length a direction cannot be normalised without losing it.
constexpr float kShortestSquaredLength = std::numeric_limits<float>::min() * 4;
// Two unit directions whose sum is shorter than this point (almost) exactly apart.
constexpr float kFoldedSumLength = 1e-4f;

bool isFinite(const Point& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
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

std::optional<LineMesh> LineMesh::between(std::vector<Point> points) {
    std::erase_if(points, [](const Point& p) { return !isFinite(p); });
    if (points.size() < 2) {
        return std::nullopt;
    }
    return LineMesh(std::move(points));
}

std::vector<std::uint32_t> LineMesh::Data::indices() const {
    std::vector<std::uint32_t> result;
    const std::size_t segments = vertexCount() / 2 - (vertexCount() >= 2 ? 1 : 0);
    result.reserve(6 * segments);
    for (std::size_t i = 0; i < segments; ++i) {
        const auto base = static_cast<std::uint32_t>(2 * i);
        result.insert(result.end(), {base + 1, base, base + 2, base + 1, base + 2, base + 3});
    }
    return result;
}

LineMesh::LineMesh(std::vector<Point> points) : points_(std::move(points)) {}

const LineMesh::Data& LineMesh::data() const {
    if (!data_) {
        data_ = buildData();
    }
    return *data_;
}

LineMesh::Data LineMesh::releaseData() {
    Data data = data_ ? std::move(*data_) : buildData();
    data_.reset();
    return data;
}

std::optional<Point> LineMesh::ownDirection(std::size_t i) const {
    const Point d = segment(i).direction();
    if (d.squaredNorm() > kShortestSquaredLength && isFinite(d)) {
        return d.normalized();
    }
    return std::nullopt;
}

namespace {

// Writes the two vertices of a point into packed (x, y, z) floats and moves on.
void putPair(float*& out, const Point& first, const Point& second) {
    out[0] = first.x();
    out[1] = first.y();
    out[2] = 0.0f;
    out[3] = second.x();
    out[4] = second.y();
    out[5] = 0.0f;
    out += 6;
}

}  // namespace

LineMesh::Data LineMesh::buildData() const {
    const std::size_t count = segmentCount();
    // Unit directions are made as the loop goes, one segment ahead: a zero-length
    // segment takes the direction before it; those before the first segment with a
    // length take its direction, and a line without one runs east.
    Point u(1.0f, 0.0f);  // of segment i in the loop below
    for (std::size_t i = 0; i < count; ++i) {
        if (auto own = ownDirection(i)) {
            u = *own;
            break;
        }
    }
    Data data;
    // Sized once and written through pointers: a long line is built in one pass, into
    // storage of earlier lines where there is some (every value is written below).
    auto& recycler = scn::StorageRecycler::shared();
    data.vertices = recycler.floats(6 * points_.size());
    data.normals = recycler.floats(6 * points_.size());
    data.tangents = recycler.floats(6 * points_.size());
    float* vertex = data.vertices.data();
    float* normal = data.normals.data();
    float* tangent = data.tangents.data();

    for (std::size_t i = 0; i < count; ++i) {
        const Segment segment = this->segment(i);
        // The segment's own normal where it has a length (the shader normalises it);
        // a zero-length segment uses the normal of the direction it borrowed.
        Point n = segment.normal();
        if (n.squaredNorm() <= kShortestSquaredLength || !isFinite(n)) {
            n = Point(-u.y(), u.x());
        }
        if (i == 0) {
            putPair(vertex, segment.P0, segment.P0);
            putPair(normal, -n, n);
            const Point t = meanDirection(u, u);
            putPair(tangent, t, t);
        }
        const Point uNext = i + 1 < count ? ownDirection(i + 1).value_or(u) : u;
        putPair(vertex, segment.P1, segment.P1);
        putPair(normal, -n, n);
        const Point t = meanDirection(u, uNext);
        putPair(tangent, t, t);
        u = uNext;
    }
    return data;
}

namespace {

// The triangles of a strip of `vertexCount` vertices, written straight into bytes of
// the narrowest index width that reaches every vertex.
template <typename Index>
scn::GeometryElementPtr trianglesOfWidth(std::size_t vertexCount) {
    const std::size_t segments = vertexCount >= 2 ? vertexCount / 2 - 1 : 0;
    auto bytes = scn::StorageRecycler::shared().bytes(6 * segments * sizeof(Index));
    auto* out = bytes.data();
    for (std::size_t i = 0; i < segments; ++i) {
        const auto base = static_cast<Index>(2 * i);
        const Index six[] = {static_cast<Index>(base + 1), base,
                             static_cast<Index>(base + 2), static_cast<Index>(base + 1),
                             static_cast<Index>(base + 2), static_cast<Index>(base + 3)};
        std::memcpy(out, six, sizeof six);
        out += sizeof six;
    }
    return scn::GeometryElement::createRecyclable(
        scn::PrimitiveType::Triangles, static_cast<int>(sizeof(Index)), std::move(bytes));
}

scn::GeometryElementPtr triangles(std::size_t vertexCount) {
    if (vertexCount <= std::numeric_limits<std::uint8_t>::max() + std::size_t{1}) {
        return trianglesOfWidth<std::uint8_t>(vertexCount);
    }
    if (vertexCount <= std::numeric_limits<std::uint16_t>::max() + std::size_t{1}) {
        return trianglesOfWidth<std::uint16_t>(vertexCount);
    }
    return trianglesOfWidth<std::uint32_t>(vertexCount);
}

}  // namespace

scn::GeometryPtr LineMesh::makeGeometry(Data data) {
    const std::size_t vertexCount = data.vertexCount();
    auto element = triangles(vertexCount);
    return scn::Geometry::create(
        {scn::GeometrySource::createRecyclable(scn::Semantic::Vertex, std::move(data.vertices), 3),
         scn::GeometrySource::createRecyclable(scn::Semantic::Normal, std::move(data.normals), 3),
         scn::GeometrySource::createRecyclable(scn::Semantic::Tangent, std::move(data.tangents),
                                               3)},
        {std::move(element)});
}
