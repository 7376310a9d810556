#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "Platform/cg/Geometry.h"
#include "Platform/gfx/Font.h"
#include "Platform/gfx/TextLayoutOptions.h"

namespace gfx {

// Answers how much room a text takes. Layout code asks the process-wide current
// measurer, so tests can swap in fixed metrics (FixedTextMeasurer) and get the same
// numbers on every machine; production uses Pango with the installed fonts.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;

    // The size of `text` laid out with `options`: width of the widest line shown,
    // height of all lines shown. '\n' always starts a new line. An empty text, or a font
    // of size 0, measures 0 x 0.
    virtual cg::Size measure(std::string_view text, const Font& font,
                             const TextLayoutOptions& options = {}) const = 0;
    // The distance from one line to the next.
    virtual double lineHeight(const Font& font) const = 0;

    // The measurer layout code should use; a PangoTextMeasurer until one is set.
    // Thread-safe.
    static std::shared_ptr<const TextMeasurer> current();
    // Replaces the current measurer; nullptr goes back to the Pango one.
    static void setCurrent(std::shared_ptr<const TextMeasurer> measurer);
    // Changes whenever setCurrent is called: while it stays the same, current() answers
    // the measurer it answered before, which callers that keep what they measured can
    // tell without taking the lock.
    static std::uint64_t currentGeneration();

    // Makes a measurer current for one scope (a test) and puts the previous one back.
    class ScopedCurrent {
      public:
        explicit ScopedCurrent(std::shared_ptr<const TextMeasurer> measurer);
        ~ScopedCurrent();
        ScopedCurrent(const ScopedCurrent&) = delete;
        ScopedCurrent& operator=(const ScopedCurrent&) = delete;

      private:
        std::shared_ptr<const TextMeasurer> previous_;
    };
};

}  // namespace gfx
