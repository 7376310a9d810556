#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "Platform/scn/GeometryElement.h"
#include "Platform/scn/GeometrySource.h"
#include "Platform/scn/StorageRecycler.h"

namespace storage_recycler_test {

using scn::StorageRecycler;

constexpr std::size_t kLarge = StorageRecycler::kSmallestKeptBytes / sizeof(float);

TEST(StorageRecycler, LargeBuffersComeBackForRequestsTheyFit) {
    StorageRecycler recycler;
    auto first = recycler.floats(4 * kLarge);
    const float* memory = first.data();
    recycler.giveBack(std::move(first));
    EXPECT_EQ(recycler.keptBytes(), 4 * kLarge * sizeof(float));

    // Too large, and too small to fill half of it: new buffers.
    EXPECT_NE(recycler.floats(5 * kLarge).data(), memory);
    EXPECT_NE(recycler.floats(2 * kLarge - 1).data(), memory);
    // Fits: the same memory, sized as asked.
    auto again = recycler.floats(3 * kLarge);
    EXPECT_EQ(again.data(), memory);
    EXPECT_EQ(again.size(), 3 * kLarge);
    EXPECT_EQ(recycler.keptBytes(), 0u);

    // Small buffers are not kept.
    recycler.giveBack(std::vector<float>(kLarge / 2));
    recycler.giveBack(std::vector<std::uint8_t>(100));
    EXPECT_EQ(recycler.keptBytes(), 0u);
}

TEST(StorageRecycler, KeepsABoundedNumberAndAmountOldestFirst) {
    StorageRecycler recycler;
    const std::size_t size = StorageRecycler::kSmallestKeptBytes;
    std::vector<std::vector<std::uint8_t>> buffers(StorageRecycler::kKeptBuffers + 3);
    std::vector<const std::uint8_t*> memory;
    for (auto& buffer : buffers) {
        buffer.resize(size);
        memory.push_back(buffer.data());
    }
    for (auto& buffer : buffers) {
        recycler.giveBack(std::move(buffer));
    }
    EXPECT_EQ(recycler.keptBytes(), StorageRecycler::kKeptBuffers * size);
    // The three given back first went; the others come back.
    std::set<const std::uint8_t*> back;
    for (std::size_t i = 0; i < StorageRecycler::kKeptBuffers; ++i) {
        back.insert(recycler.bytes(size).data());
    }
    EXPECT_EQ(back, std::set<const std::uint8_t*>(memory.begin() + 3, memory.end()));
    EXPECT_EQ(recycler.keptBytes(), 0u);

    // A buffer larger than everything that may be kept is let go; large ones push the
    // oldest out to stay within the amount.
    // (Capacity alone counts: reserved, not filled.)
    auto reserved = [](std::size_t bytes) {
        std::vector<std::uint8_t> buffer;
        buffer.reserve(bytes);
        return buffer;
    };
    recycler.giveBack(reserved(StorageRecycler::kKeptBytes + 1));
    EXPECT_EQ(recycler.keptBytes(), 0u);
    const std::size_t third = StorageRecycler::kKeptBytes / 3;
    for (int i = 0; i < 4; ++i) {
        recycler.giveBack(reserved(third));
    }
    EXPECT_EQ(recycler.keptBytes(), 3 * third);
}

// Recyclable sources and elements hand their storage to the shared recycler when the
// last holder lets them go; plain ones do not.
TEST(StorageRecycler, RecyclableGeometryPartsGiveTheirStorageBack) {
    auto& shared = StorageRecycler::shared();
    auto floats = shared.floats(3 * kLarge);
    const float* floatMemory = floats.data();
    auto source =
        scn::GeometrySource::createRecyclable(scn::Semantic::Vertex, std::move(floats), 3);
    EXPECT_EQ(source->data().data(), floatMemory);
    source.reset();
    EXPECT_EQ(shared.floats(3 * kLarge).data(), floatMemory);

    auto bytes = shared.bytes(4 * kLarge);
    const std::uint8_t* byteMemory = bytes.data();
    auto element =
        scn::GeometryElement::createRecyclable(scn::PrimitiveType::Triangles, 2, std::move(bytes));
    element.reset();
    EXPECT_EQ(shared.bytes(4 * kLarge).data(), byteMemory);

    const std::size_t before = shared.keptBytes();
    auto plain =
        scn::GeometrySource::create(scn::Semantic::Vertex, std::vector<float>(3 * kLarge), 3);
    plain.reset();
    EXPECT_EQ(shared.keptBytes(), before);
}

}  // namespace storage_recycler_test
