/*
 * Stores index data as raw bytes of one width and scans it once at construction for the largest
 * index, which drawing can check against the vertex count. The width is coerced to 1, 2 or 4 and a
 * trailing partial index is trimmed, so indexCount() and indexAt() always see whole indices.
 * Recyclable elements hand their byte storage to StorageRecycler in the destructor.
 */
#include "Platform/scn/GeometryElement.h"

#include <algorithm>
#include <cstring>

#include "Platform/scn/StorageRecycler.h"

namespace scn {

namespace {

template <typename T>
std::vector<std::uint8_t> bytesOf(const std::vector<T>& indices) {
    std::vector<std::uint8_t> bytes(indices.size() * sizeof(T));
    if (!indices.empty()) {
        // memcpy with a null pointer is undefined even for zero bytes, hence the guard for empty
        // input.
        std::memcpy(bytes.data(), indices.data(), bytes.size());
    }
    return bytes;
}

// The largest of the indices of one width stored in `bytes`, 0 without any. One pass
// over the values at their own width, which the compiler can vectorise: a long line's
// element is checked in microseconds.
template <typename T>
std::uint32_t largestIndex(const std::vector<std::uint8_t>& bytes) {
    T largest = 0;
    const std::size_t count = bytes.size() / sizeof(T);
    const std::uint8_t* p = bytes.data();
    for (std::size_t i = 0; i < count; ++i, p += sizeof(T)) {
        T value;
        // memcpy rather than a pointer cast, because the byte buffer need not be aligned for T.
        std::memcpy(&value, p, sizeof value);
        largest = std::max(largest, value);
    }
    return largest;
}

}  // namespace

GeometryElement::GeometryElement(PrimitiveType type, int bytesPerIndex,
                                 std::vector<std::uint8_t> bytes)
    : type_(type),
      bytesPerIndex_(bytesPerIndex == 1 || bytesPerIndex == 2 ? bytesPerIndex : 4),
      bytes_(std::move(bytes)) {
    // For example, 7 bytes at width 2 keep 6 (three indices), and 7 bytes at width 4 keep 4.
    bytes_.resize(bytes_.size() - bytes_.size() % static_cast<std::size_t>(bytesPerIndex_));
    switch (bytesPerIndex_) {
        case 1:
            maxIndex_ = largestIndex<std::uint8_t>(bytes_);
            break;
        case 2:
            maxIndex_ = largestIndex<std::uint16_t>(bytes_);
            break;
        default:
            maxIndex_ = largestIndex<std::uint32_t>(bytes_);
    }
}

GeometryElement::~GeometryElement() {
    if (recyclable_) {
        StorageRecycler::shared().giveBack(std::move(bytes_));
    }
}

std::shared_ptr<const GeometryElement> GeometryElement::createRecyclable(
    PrimitiveType type, int bytesPerIndex, std::vector<std::uint8_t> bytes) {
    auto element = std::make_shared<GeometryElement>(type, bytesPerIndex, std::move(bytes));
    // Set after construction because the constructor takes no flag for it.
    element->recyclable_ = true;
    return element;
}

std::shared_ptr<const GeometryElement> GeometryElement::create(std::vector<std::uint8_t> indices,
                                                               PrimitiveType type) {
    // At width 1 the indices already are the bytes, so they are moved in without conversion.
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
    // A strip of n indices gives n − 2 triangles, so 5 indices give 3 and fewer than 3 give none;
    // for triangles, 7 indices give 2 and the last index is unused.
    return n >= 3 ? n - 2 : 0;
}

// There is no bounds check: i must be below indexCount().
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
