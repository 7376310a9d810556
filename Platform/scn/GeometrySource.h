#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Platform/scn/Semantic.h"
#include "Platform/scn/Types.h"

namespace scn {

// One kind of per-vertex data of a geometry (positions, normals, texture
// coordinates, tangents or colours): tightly packed floats, 1 to 4 per vertex.
// Immutable once made.
class GeometrySource {
  public:
    // `componentsPerVector` is clamped to [1, 4]; a trailing partial vector is dropped.
    static std::shared_ptr<const GeometrySource> create(Semantic semantic, std::vector<float> data,
                                                        int componentsPerVector);
    static std::shared_ptr<const GeometrySource> vertices(const std::vector<Vector3>& points);
    static std::shared_ptr<const GeometrySource> normals(const std::vector<Vector3>& normals);
    static std::shared_ptr<const GeometrySource> textureCoordinates(
        const std::vector<Vector2>& coordinates);

    // The same, giving its storage back to StorageRecycler::shared() when it goes: for
    // large sources rebuilt often, whose storage came from there.
    static std::shared_ptr<const GeometrySource> createRecyclable(Semantic semantic,
                                                                  std::vector<float> data,
                                                                  int componentsPerVector);

    GeometrySource(Semantic semantic, std::vector<float> data, int componentsPerVector);
    ~GeometrySource();
    GeometrySource(const GeometrySource&) = delete;
    GeometrySource& operator=(const GeometrySource&) = delete;

    Semantic semantic() const { return semantic_; }
    int componentsPerVector() const { return components_; }
    std::size_t vectorCount() const { return data_.size() / static_cast<std::size_t>(components_); }
    const std::vector<float>& data() const { return data_; }

  private:
    Semantic semantic_;
    std::vector<float> data_;
    int components_;
    bool recyclable_ = false;
};

using GeometrySourcePtr = std::shared_ptr<const GeometrySource>;

}  // namespace scn
