#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace scn {

enum class PrimitiveType { Triangles, TriangleStrip };

// The primitives of a geometry: indices into its sources, 8, 16 or 32 bits wide.
// Immutable once made.
class GeometryElement {
  public:
    static std::shared_ptr<const GeometryElement> create(
        std::vector<std::uint8_t> indices, PrimitiveType type = PrimitiveType::Triangles);
    static std::shared_ptr<const GeometryElement> create(
        std::vector<std::uint16_t> indices, PrimitiveType type = PrimitiveType::Triangles);
    static std::shared_ptr<const GeometryElement> create(
        std::vector<std::uint32_t> indices, PrimitiveType type = PrimitiveType::Triangles);

    // Indices of `bytesPerIndex` bytes (1, 2, else 4) in native byte order, giving their
    // storage back to StorageRecycler::shared() when the element goes.
    static std::shared_ptr<const GeometryElement> createRecyclable(PrimitiveType type,
                                                                   int bytesPerIndex,
                                                                   std::vector<std::uint8_t> bytes);

    GeometryElement(PrimitiveType type, int bytesPerIndex, std::vector<std::uint8_t> bytes);
    ~GeometryElement();
    GeometryElement(const GeometryElement&) = delete;
    GeometryElement& operator=(const GeometryElement&) = delete;

    PrimitiveType primitiveType() const { return type_; }
    int bytesPerIndex() const { return bytesPerIndex_; }
    std::size_t indexCount() const {
        return bytes_.size() / static_cast<std::size_t>(bytesPerIndex_);
    }
    std::size_t primitiveCount() const;
    // The indices as stored, in native byte order.
    const std::vector<std::uint8_t>& data() const { return bytes_; }
    std::uint32_t indexAt(std::size_t i) const;
    // The largest index, 0 without indices.
    std::uint32_t maxIndex() const { return maxIndex_; }

  private:
    PrimitiveType type_;
    int bytesPerIndex_;
    std::vector<std::uint8_t> bytes_;
    std::uint32_t maxIndex_ = 0;
    bool recyclable_ = false;
};

using GeometryElementPtr = std::shared_ptr<const GeometryElement>;

}  // namespace scn
