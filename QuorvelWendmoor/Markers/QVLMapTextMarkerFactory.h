#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/cg/Geometry.h"
#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTextMarkerAppearance.h"

namespace ui {
class View;
}

// The drawing work of every marker kind: pin colouring, the cluster-count badge, wrapped
// text blocks, the pin-with-text composition and view snapshots. Class members only;
// every operation answers an image (new, or a count badge drawn before) and changes none
// of its arguments. Main thread.
//
// A null appearance counts as a new one with its defaults. Text measuring goes through
// the current gfx::TextMeasurer, so tests may fix the metrics.
class QVLMapTextMarkerFactory {
  public:
    QVLMapTextMarkerFactory() = delete;

    // Alignments of a badge relative to its position.
    static constexpr std::int64_t kBadgeAlignmentLeading = 0;  // text starts at the position
    // Any other value: the text ends at the position (the base marker asks for 2).

    // Text fitting: sizes start here and shrink by a point while a line is wider than
    // the maximum, at most this many measurements per line.
    static constexpr float kTextStartFontSize = 13.0F;
    static constexpr float kTextMaximumLineWidth = 60.0F;
    static constexpr int kTextMeasurementsPerLine = 15;
    // Lines hold at most this many characters unless one word is longer.
    static constexpr std::size_t kCharactersPerLine = 8;

    // Snapshot of the view (laid out first) at the screen's scale; null for a null view
    // or one without size.
    static gfx::ImagePtr imageWithView(const std::shared_ptr<ui::View>& view);

    // The pin filled with the appearance's markerColor, or the pin unchanged when that
    // is "none".
    static gfx::ImagePtr colourisedMapMarkerIconFor(
        const gfx::ImagePtr& pin, const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance);

    // The icon with a badge saying how many others a marker stands for: "+1" for a count
    // of 2 up to "+99" for 100, "99+" above; a count of 1 or less gives the icon itself.
    // Badges are drawn once per icon, text, placement, badge font size, fill colour and
    // text measurer and then handed out again (images are immutable), so showing the same
    // clusters again draws nothing. The badges kept hold at most
    // kClusterBadgeCacheMaximumBytes of pixels (the least recently used go first), and a
    // badge whose icon is gone is dropped when the next badge is kept.
    static gfx::ImagePtr addClusterCountToIcon(
        const gfx::ImagePtr& icon, std::int64_t withCount, cg::Point atPosition,
        std::int64_t alignment, const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance);
    static constexpr std::size_t kClusterBadgeCacheMaximumBytes = 8u << 20u;
    // The drawn badges kept for reuse: how many, their pixel bytes, and forgetting them.
    static std::size_t clusterBadgeCacheCount();
    static std::size_t clusterBadgeCacheBytes();
    static void clearClusterBadgeCache();

    // The icon with a circular badge holding the text (trimmed), filled with the
    // appearance's fontColor, the text in its black-or-white contrast colour, in the
    // system font one point smaller than the appearance's font. The badge is kept inside
    // the icon. A missing or blank text gives the icon itself; a null icon gives null.
    static gfx::ImagePtr addCircleText(
        const std::optional<std::string>& text, const gfx::ImagePtr& toIcon, cg::Point atPosition,
        std::int64_t alignment, const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance);

    // The text block (createTextImageForString) with the coloured pin, of the appearance's
    // pin size, centred below it after the pin padding.
    static gfx::ImagePtr createTextMapMarkerWithIcon(
        const gfx::ImagePtr& icon, const std::optional<std::string>& andText,
        const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance);

    // The text split into lines (getLineStringsFromText), each line centred, filled in
    // the appearance's fontColor (the general colour when that is "none") and outlined in
    // red, at the fitted size (getDimensionsForText); one pixel of room on each side.
    static gfx::ImagePtr createTextImageForString(
        const std::optional<std::string>& text,
        const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance);

    // Fits the lines of the text into 60 points: starting at 13 points in the
    // appearance's font face, each line shrinks the size by one point while it is too
    // wide, with at most 15 measurements per line; the next line starts from the size
    // reached. Writes the widest line, the line padding plus the height of the last
    // line, and the size reached (which may end below 1 point, or at 0 and below, for
    // very long words: such text has no size and draws nothing). Null pointers are
    // skipped.
    static void getDimensionsForText(
        const std::optional<std::string>& text, float* width, float* height, float* fontSize,
        const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance);

    // Words (split at every white-space or line-break character, runs not merged) filled
    // greedily into lines of at most 8 characters; a longer word stands alone. No text
    // gives no lines.
    static std::vector<std::string> getLineStringsFromText(const std::optional<std::string>& text);
};
