#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace scn {

// Keeps the storage of geometry sources and elements that went away, so that the next
// geometry of about the same size is written into memory the process already has.
// A long line rebuilt whenever its route changes needs about 1 MB of fresh arrays each
// time; taken from the system anew (the allocator hands large freed blocks back to it),
// every page of them costs a page fault, which on some machines outweighs building the
// mesh many times over. Sources and elements made with `recycled` give their storage
// back here when the last geometry holding them goes.
//
// Only large buffers take part (from kSmallestKeptBytes on; small ones the allocator
// serves from memory it keeps anyway), a request takes a kept buffer only when it fills
// at least half of it, and at most kKeptBuffers buffers of each kind and kKeptBytes
// bytes in all are kept, the oldest let go first. Thread-safe.
class StorageRecycler {
  public:
    static constexpr std::size_t kSmallestKeptBytes = 64u << 10;
    static constexpr std::size_t kKeptBuffers = 8;
    static constexpr std::size_t kKeptBytes = 16u << 20;

    // The one recycler of the process. Never destroyed, so storage may come back at
    // any time, even while the process ends.
    static StorageRecycler& shared();

    // A buffer of `size` values; its contents are unspecified, so the caller writes
    // every value. The smallest kept buffer that holds them, else a new one.
    std::vector<float> floats(std::size_t size);
    std::vector<std::uint8_t> bytes(std::size_t size);

    void giveBack(std::vector<float>&& buffer);
    void giveBack(std::vector<std::uint8_t>&& buffer);

    // Bytes kept at the moment (capacities).
    std::size_t keptBytes() const;

  private:
    template <typename T>
    std::vector<T> take(std::vector<std::vector<T>>& kept, std::size_t size);
    template <typename T>
    void keep(std::vector<std::vector<T>>& kept, std::vector<T>&& buffer);

    mutable std::mutex mutex_;
    std::vector<std::vector<float>> floats_;
    std::vector<std::vector<std::uint8_t>> bytes_;
    std::size_t keptBytes_ = 0;
};

}  // namespace scn
