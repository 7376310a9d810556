#include "Platform/scn/GeometryElement.h"

#include <algorithm>
#include <cstring>

namespace scn {

namespace {

template <typename T>
std::vector<std::uint8_t> bytesOf(const std::vector<T>& indices) {
    std::vector<std::uint8_t> bytes(indices.size() * sizeof(T));
    if (!indices.empty()) {
        std::memcpy(bytes.data(), indices.data(), bytes.size());
    }
    return bytes;
}

}  // namespace

GeometryElement::GeometryElement(PrimitiveType type, int bytesPerIndex,
                                 std::vector<std::uint8_t> bytes)
    : type_(type),
      bytesPerIndex_(bytesPerIndex == 1 || bytesPerIndex == 2 ? bytesPerIndex : 4),
      bytes_(std::move(bytes)) {
    bytes_.resize(bytes_.size() - bytes_.size() % static_cast<std::size_t>(bytesPerIndex_));
    for (std::size_t i = 0; i < indexCount(); ++i) {
        maxIndex_ = std::max(maxIndex_, indexAt(i));
    }
}

std::shared_ptr<const GeometryElement> GeometryElement::create(std::vector<std::uint8_t> indices,
                                                               PrimitiveType type) {
    return std::make_shared<const GeometryElement>(type, 1, std::move(indices));
}

std::shared_ptr<const GeometryElement> GeometryElement::create(std::vector<std::uint16_t> indices,
                                                               PrimitiveType type) {
    return std::make_shared<const GeometryElement>(type, 2, bytesOf(indices));
}

std::shared_ptr<const GeometryElement> GeometryElement::create(std::vector<std::uint32_t> indices,
                                                               PrimitiveType type) {
    return std::make_shared<const GeometryElement>(type, 4, bytesOf(indices));
}

std::size_t GeometryElement::primitiveCount() const {
    std::size_t n = indexCount();
    if (type_ == PrimitiveType::Triangles) {
        return n / 3;
    }
    return n >= 3 ? n - 2 : 0;
}

std::uint32_t GeometryElement::indexAt(std::size_t i) const {
    const std::uint8_t* p = bytes_.data() + i * static_cast<std::size_t>(bytesPerIndex_);
    switch (bytesPerIndex_) {
        case 1:
            return *p;
        case 2: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default: {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
    }
}

}  // namespace scn
