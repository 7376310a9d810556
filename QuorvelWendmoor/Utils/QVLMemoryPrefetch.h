#pragma once

#include <cstddef>

// Asks memory early for bytes a loop will read soon: the clustering run reads thousands of
// objects scattered over the heap, and asking for the next ones while working on the
// current one lets their loads overlap. A hint only: nothing is read, and addresses past
// an object or unmapped ones do no harm.
class QVLMemoryPrefetch {
  public:
    QVLMemoryPrefetch() = delete;

    // Every cache line of the `count` bytes from `first`; nothing for null. Always inlined:
    // a function that only prefetches looks free of effects to the optimiser, which then
    // drops the calls to it.
    [[gnu::always_inline]] static void bytes(const void* first, std::size_t count) {
        if (first == nullptr || count == 0) {
            return;
        }
        constexpr std::size_t kLine = 64;
        const auto* bytes = static_cast<const char*>(first);
        for (std::size_t offset = 0; offset < count; offset += kLine) {
            __builtin_prefetch(bytes + offset);
        }
        __builtin_prefetch(bytes + count - 1);
    }

    // Calls visit(k) for k = first ... last - 1, where the object visit(k) reads is
    // objectAt(k) and count objects are there in all. Reading an object scattered over the
    // heap mostly waits for memory: the first kBytesRead bytes of the object a few places
    // ahead are asked for early, so that several loads are under way at once.
    template <std::size_t kBytesRead, class ObjectAt, class Visit>
    static void visitAskingAhead(std::size_t first, std::size_t last, std::size_t count,
                                 ObjectAt&& objectAt, Visit&& visit) {
        constexpr std::size_t kLookahead = 32;
        for (std::size_t k = first; k < last; ++k) {
            if (k + kLookahead < count) {
                bytes(objectAt(k + kLookahead), kBytesRead);
            }
            visit(k);
        }
    }
};
