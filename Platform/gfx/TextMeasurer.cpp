#include "Platform/gfx/TextMeasurer.h"

#include <atomic>
#include <mutex>

#include "Platform/gfx/PangoTextMeasurer.h"

namespace gfx {

namespace {

std::mutex& currentMutex() {
    static std::mutex mutex;
    return mutex;
}

std::atomic<std::uint64_t>& generation() {
    static std::atomic<std::uint64_t> generation{0};
    return generation;
}

std::shared_ptr<const TextMeasurer>& currentSlot() {
    static std::shared_ptr<const TextMeasurer> slot;
    return slot;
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
