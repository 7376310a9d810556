#include "Platform/scn/Geometry.h"

#include <atomic>
#include <cmath>

namespace scn {

namespace {
std::atomic<std::uint64_t> nextGeometryIdentifier{1};
}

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
    ++revision_;

    box_ = BoundingBox{};
    if (auto vertices = sourceForSemantic(Semantic::Vertex)) {
        const int n = vertices->componentsPerVector();
        const auto& data = vertices->data();
        for (std::size_t i = 0; i < vertices->vectorCount(); ++i) {
            Vector3 p = Vector3::Zero();
            for (int c = 0; c < n && c < 3; ++c) {
                p[c] = data[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)];
            }
            // Non-numbers would poison the box and every hit test against it.
            if (p.allFinite()) {
                box_.include(p);
            }
        }
    }
}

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
