/*
 * Keeps a geometry's sources, elements and materials, dropping null entries as they are set. Each
 * geometry takes an identifier from a process-wide atomic counter at construction. setContent()
 * bumps the revision and recomputes the bounding box from the vertex source, so identifier and
 * revision together name the current content.
 */
#include "Platform/scn/Geometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace scn {

namespace {

// Starts at 1 and is only incremented, so identifiers start at 1.
std::atomic<std::uint64_t> nextGeometryIdentifier{1};

// The box of the finite positions among `count` vectors of `N` floats (missing
// components 0): non-numbers would poison the box and every hit test against it. The
// component count is fixed at compile time, so a long line's box costs one tight pass.
template <int N>
BoundingBox finiteBox(const float* data, std::size_t count) {
    Vector3 low = Vector3::Constant(INFINITY);
    Vector3 high = Vector3::Constant(-INFINITY);
    for (std::size_t i = 0; i < count; ++i, data += N) {
        // Components past N stay 0, so a 2-component source is boxed at z = 0; a fourth component
        // is ignored.
        Vector3 p = Vector3::Zero();
        for (int c = 0; c < std::min(N, 3); ++c) {
            p[c] = data[c];
        }
        if (p.allFinite()) {
            low = low.cwiseMin(p);
            high = high.cwiseMax(p);
        }
    }
    BoundingBox box;
    // low.x exceeds high.x only when no position was finite and the infinite start values were
    // never touched; the box then stays default.
    if (low.x() <= high.x()) {
        box.min = low;
        box.max = high;
    }
    return box;
}

BoundingBox boxOf(const GeometrySource& vertices) {
    const float* data = vertices.data().data();
    const std::size_t count = vertices.vectorCount();
    switch (vertices.componentsPerVector()) {
        case 1:
            return finiteBox<1>(data, count);
        case 2:
            return finiteBox<2>(data, count);
        case 3:
            return finiteBox<3>(data, count);
        // GeometrySource clamps counts to 1..4, so the default branch is the 4-component case.
        default:
            return finiteBox<4>(data, count);
    }
}

}  // namespace

// A new geometry starts with one default material.
Geometry::Geometry() : materials_{Material::create()}, identifier_(nextGeometryIdentifier++) {}

Geometry::~Geometry() = default;

std::shared_ptr<Geometry> Geometry::create(std::vector<GeometrySourcePtr> sources,
                                           std::vector<GeometryElementPtr> elements) {
    auto geometry = std::make_shared<Geometry>();
    geometry->setContent(std::move(sources), std::move(elements));
    return geometry;
}

void Geometry::setContent(std::vector<GeometrySourcePtr> sources,
                          std::vector<GeometryElementPtr> elements) {
    std::erase(sources, nullptr);
    std::erase(elements, nullptr);
    sources_ = std::move(sources);
    elements_ = std::move(elements);
    // Bumped on every call, even with equal content, so any set changes the frame signature.
    ++revision_;

    // Reset first: without a vertex source the box stays empty.
    box_ = BoundingBox{};
    if (auto vertices = sourceForSemantic(Semantic::Vertex)) {
        box_ = boxOf(*vertices);
    }
}

// When several sources share a semantic, the first one wins.
GeometrySourcePtr Geometry::sourceForSemantic(Semantic semantic) const {
    for (const auto& source : sources_) {
        if (source->semantic() == semantic) {
            return source;
        }
    }
    return nullptr;
}

std::size_t Geometry::vertexCount() const {
    auto vertices = sourceForSemantic(Semantic::Vertex);
    return vertices ? vertices->vectorCount() : 0;
}

void Geometry::setMaterials(std::vector<MaterialPtr> materials) {
    std::erase(materials, nullptr);
    materials_ = std::move(materials);
}

}  // namespace scn
