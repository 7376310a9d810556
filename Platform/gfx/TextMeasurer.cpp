#include "Platform/gfx/TextMeasurer.h"

#include <atomic>
#include <mutex>

#include "Platform/gfx/PangoTextMeasurer.h"

namespace gfx {

namespace {

// Neither is ever destroyed: text is measured on any thread, also on one that still draws
// while the process exits, after the static destructors.
std::mutex& currentMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::atomic<std::uint64_t>& generation() {
    static std::atomic<std::uint64_t> generation{0};
    return generation;
}

std::shared_ptr<const TextMeasurer>& currentSlot() {
    static auto* slot = new std::shared_ptr<const TextMeasurer>();
    return *slot;
}

}  // namespace

std::shared_ptr<const TextMeasurer> TextMeasurer::current() {
    std::lock_guard lock(currentMutex());
    auto& slot = currentSlot();
    if (!slot) {
        slot = std::make_shared<PangoTextMeasurer>();
    }
    return slot;
}

void TextMeasurer::setCurrent(std::shared_ptr<const TextMeasurer> measurer) {
    std::lock_guard lock(currentMutex());
    currentSlot() = std::move(measurer);
    generation().fetch_add(1);
}

std::uint64_t TextMeasurer::currentGeneration() {
    return generation().load();
}

TextMeasurer::ScopedCurrent::ScopedCurrent(std::shared_ptr<const TextMeasurer> measurer)
    : previous_(current()) {
    setCurrent(std::move(measurer));
}

TextMeasurer::ScopedCurrent::~ScopedCurrent() {
    setCurrent(std::move(previous_));
}

}  // namespace gfx
