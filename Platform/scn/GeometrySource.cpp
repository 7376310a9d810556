/*
 * Holds one per-vertex attribute as packed floats with a fixed component count. Construction
 * clamps the count and trims the data to whole vectors. The helper factories pack Eigen vectors
 * into such arrays, and recyclable sources return their storage to StorageRecycler when destroyed.
 */
#include "Platform/scn/GeometrySource.h"

#include <algorithm>

#include "Platform/scn/StorageRecycler.h"

namespace scn {

GeometrySource::GeometrySource(Semantic semantic, std::vector<float> data, int componentsPerVector)
    : semantic_(semantic),
      data_(std::move(data)),
      components_(std::clamp(componentsPerVector, 1, 4)) {
    // For example, 10 floats at 3 components keep 9 (three vectors); a requested count of 0 or 7
    // first becomes 1 or 4.
    data_.resize(data_.size() - data_.size() % static_cast<std::size_t>(components_));
}

GeometrySource::~GeometrySource() {
    if (recyclable_) {
        StorageRecycler::shared().giveBack(std::move(data_));
    }
}

std::shared_ptr<const GeometrySource> GeometrySource::createRecyclable(Semantic semantic,
                                                                       std::vector<float> data,
                                                                       int componentsPerVector) {
    auto source = std::make_shared<GeometrySource>(semantic, std::move(data), componentsPerVector);
    source->recyclable_ = true;
    return source;
}

std::shared_ptr<const GeometrySource> GeometrySource::create(Semantic semantic,
                                                             std::vector<float> data,
                                                             int componentsPerVector) {
    return std::make_shared<const GeometrySource>(semantic, std::move(data), componentsPerVector);
}

namespace {

template <int N, typename V>
std::vector<float> packed(const std::vector<V>& vectors) {
    std::vector<float> data;
    // Reserved up front so the appends below never reallocate.
    data.reserve(vectors.size() * N);
    for (const auto& v : vectors) {
        for (int i = 0; i < N; ++i) {
            // Only the first N components of each vector are taken, in order.
            data.push_back(v[i]);
        }
    }
    return data;
}

}  // namespace

std::shared_ptr<const GeometrySource> GeometrySource::vertices(const std::vector<Vector3>& points) {
    return create(Semantic::Vertex, packed<3>(points), 3);
}

std::shared_ptr<const GeometrySource> GeometrySource::normals(const std::vector<Vector3>& normals) {
    return create(Semantic::Normal, packed<3>(normals), 3);
}

std::shared_ptr<const GeometrySource> GeometrySource::textureCoordinates(
    const std::vector<Vector2>& coordinates) {
    return create(Semantic::TextureCoordinate, packed<2>(coordinates), 2);
}

}  // namespace scn
