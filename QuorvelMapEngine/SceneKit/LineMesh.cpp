#include "QuorvelMapEngine/SceneKit/LineMesh.h"

#include <cmath>
#include <cstring>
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

void append(std::vector<float>& values, const Point& p) {
    values.insert(values.end(), {p.x(), p.y(), 0.0f});
}

// The same flat vector twice: the two vertices of a point share position and tangent.
void appendTwice(std::vector<float>& values, const Point& p) {
    values.insert(values.end(), {p.x(), p.y(), 0.0f, p.x(), p.y(), 0.0f});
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

std::vector<Point> LineMesh::unitDirections() const {
    const std::size_t count = segmentCount();
    std::vector<Point> directions(count, Point::Zero());
    std::vector<bool> known(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        const Point d = segment(i).direction();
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
    const std::size_t count = segmentCount();
    Data data;
    data.vertices.reserve(6 * points_.size());
    data.normals.reserve(6 * points_.size());
    data.tangents.reserve(6 * points_.size());

    for (std::size_t i = 0; i < count; ++i) {
        const Segment segment = this->segment(i);
        const Point& u = unit[i];
        // The segment's own normal where it has a length (the shader normalises it);
        // a zero-length segment uses the normal of the direction it borrowed.
        Point n = segment.normal();
        if (n.squaredNorm() <= kShortestSquaredLength || !isFinite(n)) {
            n = Point(-u.y(), u.x());
        }
        if (i == 0) {
            appendTwice(data.vertices, segment.P0);
            append(data.normals, -n);
            append(data.normals, n);
            appendTwice(data.tangents, meanDirection(u, u));
        }
        const Point& uNext = i + 1 < count ? unit[i + 1] : u;
        appendTwice(data.vertices, segment.P1);
        append(data.normals, -n);
        append(data.normals, n);
        appendTwice(data.tangents, meanDirection(u, uNext));
    }
    return data;
}

namespace {

// The triangles of a strip of `vertexCount` vertices, written straight into bytes of
// the narrowest index width that reaches every vertex.
template <typename Index>
scn::GeometryElementPtr trianglesOfWidth(std::size_t vertexCount) {
    const std::size_t segments = vertexCount >= 2 ? vertexCount / 2 - 1 : 0;
    std::vector<std::uint8_t> bytes(6 * segments * sizeof(Index));
    auto* out = bytes.data();
    for (std::size_t i = 0; i < segments; ++i) {
        const auto base = static_cast<Index>(2 * i);
        const Index six[] = {static_cast<Index>(base + 1), base,
                             static_cast<Index>(base + 2), static_cast<Index>(base + 1),
                             static_cast<Index>(base + 2), static_cast<Index>(base + 3)};
        std::memcpy(out, six, sizeof six);
        out += sizeof six;
    }
    return std::make_shared<const scn::GeometryElement>(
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
        {scn::GeometrySource::create(scn::Semantic::Vertex, std::move(data.vertices), 3),
         scn::GeometrySource::create(scn::Semantic::Normal, std::move(data.normals), 3),
         scn::GeometrySource::create(scn::Semantic::Tangent, std::move(data.tangents), 3)},
        {std::move(element)});
}
