/*
 * Hands out float and byte vectors backed by storage given back earlier. take looks for the
 * best-fitting kept buffer of its type. keep appends given-back buffers and lets the oldest go to
 * make room. Both lists and the shared byte count keptBytes_ change only under the one mutex, and
 * every move in or out of a list adjusts keptBytes_ by that buffer's capacity.
 */
#include "Platform/scn/StorageRecycler.h"

#include <algorithm>

namespace scn {

StorageRecycler& StorageRecycler::shared() {
    // The object is allocated once and never deleted, so no destructor runs at exit.
    static auto* recycler = new StorageRecycler();
    return *recycler;
}

template <typename T>
std::vector<T> StorageRecycler::take(std::vector<std::vector<T>>& kept, std::size_t size) {
    std::vector<T> buffer;
    // Small requests skip the lock and the lists. For floats, 64 KiB is 16384 values, so a request
    // for 16383 floats always allocates anew.
    if (size * sizeof(T) >= kSmallestKeptBytes) {
        std::lock_guard lock(mutex_);
        auto best = kept.end();
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            // Best fit among capacities from size to twice size. Example: size 20000 with kept
            // capacities 30000, 50000 and 25000 excludes 50000 (50000 / 2 > 20000) and picks
            // 25000.
            if (it->capacity() >= size && it->capacity() / 2 <= size &&
                (best == kept.end() || it->capacity() < best->capacity())) {
                best = it;
            }
        }
        if (best != kept.end()) {
            keptBytes_ -= best->capacity() * sizeof(T);
            buffer = std::move(*best);
            kept.erase(best);
        }
    }
    // Within the capacity: no allocation, and only values past the old size are set.
    buffer.resize(size);
    return buffer;
}

template <typename T>
void StorageRecycler::keep(std::vector<std::vector<T>>& kept, std::vector<T>&& buffer) {
    const std::size_t bytes = buffer.capacity() * sizeof(T);
    // Small buffers are not kept; the caller's vector still holds its storage.
    if (bytes < kSmallestKeptBytes) {
        return;
    }
    // A buffer larger than the whole budget could never fit.
    if (bytes > kKeptBytes) {
        return;  // the caller's buffer lets it go
    }
    std::lock_guard lock(mutex_);
    // Room is made by letting the oldest buffers go.
    while (!kept.empty() && (kept.size() >= kKeptBuffers || keptBytes_ + bytes > kKeptBytes)) {
        keptBytes_ -= kept.front().capacity() * sizeof(T);
        kept.erase(kept.begin());
    }
    keptBytes_ += bytes;
    // Appending at the back keeps the front as the oldest buffer.
    kept.push_back(std::move(buffer));
}

std::vector<float> StorageRecycler::floats(std::size_t size) {
    return take(floats_, size);
}

std::vector<std::uint8_t> StorageRecycler::bytes(std::size_t size) {
    return take(bytes_, size);
}

void StorageRecycler::giveBack(std::vector<float>&& buffer) {
    keep(floats_, std::move(buffer));
}

void StorageRecycler::giveBack(std::vector<std::uint8_t>&& buffer) {
    keep(bytes_, std::move(buffer));
}

std::size_t StorageRecycler::keptBytes() const {
    // The mutex is mutable, so this const read can still lock.
    std::lock_guard lock(mutex_);
    return keptBytes_;
}

}  // namespace scn
