#include "Platform/rt/UniqueIdentifier.h"

#include <atomic>

namespace rt {

std::uint64_t UniqueIdentifier::next() noexcept {
    // 64 bits: a billion numbers a second would last for centuries.
    static std::atomic<std::uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace rt
