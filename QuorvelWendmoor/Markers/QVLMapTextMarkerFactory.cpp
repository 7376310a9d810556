/*
 * Draws every marker image: coloured pins, wrapped text blocks, pin-under-text markers and
 * cluster-count badges over icons. Text is measured through gfx::TextMeasurer::current(). Text
 * blocks get their lines from getLineStringsFromText and their sizes from fitMarkerText. A
 * pin-and-text marker colours its pin with colourisedMapMarkerIconFor and draws its text block
 * with createTextImageForString. addClusterCountToIcon puts each badge through the process-wide
 * ClusterBadgeCache, so a repeated badge is drawn by addCircleText only once. The cache is locked,
 * but drawing happens outside its lock.
 */
#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "Platform/gfx/ImageContext.h"
#include "Platform/gfx/TextMeasurer.h"
#include "Platform/ui/View.h"
#include "QuorvelWendmoor/Markers/QVLMarkerTextTools.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"

namespace {

// Badges, text blocks and text markers are drawn at this scale whatever the screen's.
constexpr double kMarkerIconScale = 2.0;
// Text blocks leave this much room around their lines.
constexpr double kTextImageMargin = 2.0;
// Badge counts from here on read "99+".
constexpr std::int64_t kLargestCountedCluster = 100;

QVLIndoorMapTextMarkerAppearancePtr appearanceOrDefault(
    const QVLIndoorMapTextMarkerAppearancePtr& appearance) {
    // QVLIndoorMapTextMarkerAppearance::create() is called anew for each null appearance, so
    // defaults are never shared between calls.
    return appearance ? appearance : QVLIndoorMapTextMarkerAppearance::create();
}

bool isNoColour(const std::optional<std::string>& color) {
    // An absent colour is not "none"; only the exact kQVLWendmoorAppearanceColorNone string is.
    return color && *color == kQVLWendmoorAppearanceColorNone;
}

cg::Size measureMarkerText(const std::string& text, const gfx::Font& font) {
    return gfx::TextMeasurer::current()->measure(text, font);
}

// Result of fitMarkerText. Text with no lines keeps the start size and zero width.
struct FittedText {
    std::vector<std::string> lines;
    float width = 0;
    float height = 0;  // line padding plus the height of the last line
    float fontSize = QVLMapTextMarkerFactory::kTextStartFontSize;
};

// Measures each line at the current size and shrinks it one point at a time while the line is
// wider than kTextMaximumLineWidth. The size carries over to later lines and never grows back, so
// one long early line makes every later line smaller.
FittedText fitMarkerText(const std::optional<std::string>& text,
                         const QVLIndoorMapTextMarkerAppearance& appearance) {
    FittedText fitted;
    fitted.lines = QVLMapTextMarkerFactory::getLineStringsFromText(text);
    gfx::Font face = appearance.font();
    double widest = 0;
    double lastHeight = 0;
    float size = QVLMapTextMarkerFactory::kTextStartFontSize;
    for (const std::string& line : fitted.lines) {
        cg::Size measured = measureMarkerText(line, face.withSize(size));
        // count starts at 1 for the first measurement, so a line gets at most 14 shrinks. A line
        // still too wide after going from 13 to -1 points stays too wide.
        for (int count = 1; measured.width > QVLMapTextMarkerFactory::kTextMaximumLineWidth &&
                            count < QVLMapTextMarkerFactory::kTextMeasurementsPerLine;
             ++count) {
            size -= 1.0F;
            measured = measureMarkerText(line, face.withSize(size));
        }
        widest = std::max(widest, measured.width);
        lastHeight = measured.height;
    }
    fitted.width = static_cast<float>(widest);
    // With no lines, lastHeight stays 0 and the height is just the line padding.
    fitted.height = appearance.markerLinePadding() + static_cast<float>(lastHeight);
    fitted.fontSize = size;
    return fitted;
}

std::string clusterCountText(std::int64_t count) {
    if (count > kLargestCountedCluster) {
        // Counts of 101 and up; 100 itself gives "+99".
        return "99+";
    }
    // Appended rather than `"+" + string`, which GCC 12 warns about wrongly (-Wrestrict).
    std::string text = "+";
    // The badge counts the other markers: a count of 2 gives "+1".
    text += std::to_string(count - 1);
    return text;
}

// Moves a badge circle of diameter `d` back inside [0, extent], taking the text with it:
// answers the circle's start and moves `textStart` along.
double placeBadgeCircle(double& textStart, double textExtent, double d, double extent) {
    // Example: text width 14, diameter 16, textStart 34 on extent 50 gives a circle start of 33,
    // which fits (33+16=49). With textStart 0 and a text height of 10, the circle start would be
    // -3, so the circle goes to 0 and the text to 3.
    double circleStart = textStart - (d - textExtent) / 2;
    if (circleStart < 0) {
        textStart = (d - textExtent) / 2;
        return 0;
    }
    if (circleStart + d > extent) {
        double shift = circleStart + d - extent;
        textStart -= shift;
        return circleStart - shift;
    }
    return circleStart;
}

// Count badges drawn once and handed out again. A clustering run shows the same few
// badges ("+1" to "99+") on the same few icons over and over, and drawing one costs far
// more than the rest of showing a cluster. An entry is found by everything the drawing
// reads: the icon and the text measurer by identity (held weakly, so a freed object's
// address never matches a new one), the text, the placement, the badge font size and the
// fill colour. Images are immutable, so one badge may sit on many markers.
//
// The kept badges are bounded by their pixels: when a new one would pass the bound, the
// least recently used go first. An entry whose icon (or measurer) is gone can never be
// found again, so every new entry first clears those out.
class ClusterBadgeCache {
  public:
    // Holds references to the caller's values, so a Request must not outlive the
    // addClusterCountToIcon call that builds it.
    struct Request {
        const gfx::ImagePtr& icon;
        const std::string& text;
        cg::Point position;
        bool leading;
        double fontSize;
        const std::optional<std::string>& fillColour;
        const std::shared_ptr<const gfx::TextMeasurer>& measurer;
    };

    // A function-local static, built once on first use and shared by all threads.
    static ClusterBadgeCache& shared() {
        static ClusterBadgeCache cache;
        return cache;
    }

    // Looks up under the lock, then calls `draw` on a miss, then relocks to store the result. Draw
    // can therefore run twice for the same key on different threads.
    template <class Draw>
    gfx::ImagePtr badgeFor(const Request& request, Draw&& draw) {
        // The icon by its identifier, not its address: a picture cut from a sheet that lives
        // on can be replaced in place, at the same address and with the same owner.
        Key key{request.icon ? request.icon->identifier() : 0,
                request.measurer.get(),
                request.text,
                request.position.x,
                request.position.y,
                request.leading,
                request.fontSize,
                request.fillColour};
        {
            std::lock_guard lock(mutex_);
            if (auto found = index_.find(key); found != index_.end()) {
                // The iterator is copied out because erase removes the index entry that `found`
                // points at.
                const auto entry = found->second;
                if (!entry->icon.expired() && !entry->measurer.expired()) {
                    // Splicing to the end marks the entry most recently used without invalidating
                    // any iterator held in index_.
                    entries_.splice(entries_.end(), entries_, entry);
                    return entry->badge;
                }
                // An entry found whose icon or measurer has expired is dropped and the badge drawn
                // again.
                erase(entry);
            }
        }
        // Drawing runs without the lock, so other callers are not held up by it.
        gfx::ImagePtr badge = draw();
        const std::size_t bytes = pixelBytes(badge);
        std::lock_guard lock(mutex_);
        // Dead entries are cleared before eviction, so their bytes are freed before any live badge
        // is pushed out.
        dropEntriesWhoseSourcesAreGone();
        // A badge larger than the whole bound is returned but not kept, and the existing entries
        // stay.
        if (bytes > QVLMapTextMarkerFactory::kClusterBadgeCacheMaximumBytes) {
            return badge;
        }
        // Evicts from the front (least recently used) until the new badge fits both the byte bound
        // and kCapacity.
        while (!entries_.empty() &&
               (bytes_ + bytes > QVLMapTextMarkerFactory::kClusterBadgeCacheMaximumBytes ||
                entries_.size() >= kCapacity)) {
            erase(entries_.begin());
        }
        // Two callers may have drawn the same badge at once: the later one replaces it.
        if (auto found = index_.find(key); found != index_.end()) {
            erase(found->second);
        }
        // The key is copied into the entry and then moved into the index.
        entries_.push_back(Entry{key, request.icon, request.measurer, badge, bytes});
        index_.emplace(std::move(key), std::prev(entries_.end()));
        bytes_ += bytes;
        return badge;
    }

    // Only forgets the badges; images already handed out stay alive with their holders.
    void clear() {
        std::lock_guard lock(mutex_);
        index_.clear();
        entries_.clear();
        bytes_ = 0;
    }

    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    std::size_t bytes() const {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

  private:
    // Enough for every count text on a few dozen icons and colours.
    static constexpr std::size_t kCapacity = 2048;

    using Key = std::tuple<std::uint64_t, const gfx::TextMeasurer*, std::string, double, double,
                           bool, double, std::optional<std::string>>;
    struct Entry {
        Key key;
        std::weak_ptr<const gfx::Image> icon;
        std::weak_ptr<const gfx::TextMeasurer> measurer;
        gfx::ImagePtr badge;
        std::size_t bytes;
    };
    // Least recently used first.
    using Entries = std::list<Entry>;

    static std::size_t pixelBytes(const gfx::ImagePtr& image) {
        // Bytes are pixel count times sizeof(gfx::Rgba8). A null image counts as 0.
        return image ? image->pixels().size() * sizeof(gfx::Rgba8) : 0;
    }

    // The index entry is erased by key before the list node, because the key lives in that node.
    void erase(Entries::iterator entry) {
        bytes_ -= entry->bytes;
        index_.erase(entry->key);
        entries_.erase(entry);
    }

    void dropEntriesWhoseSourcesAreGone() {
        for (auto entry = entries_.begin(); entry != entries_.end();) {
            // The next iterator is taken before erasing, since list erase invalidates only the
            // erased node.
            const auto next = std::next(entry);
            if (entry->icon.expired() || entry->measurer.expired()) {
                erase(entry);
            }
            entry = next;
        }
    }

    mutable std::mutex mutex_;
    Entries entries_;
    // Maps each key to its list node. List iterators stay valid through splices and other
    // erasures, which is why they can be stored here.
    std::map<Key, Entries::iterator> index_;
    std::size_t bytes_ = 0;
};

}  // namespace

gfx::ImagePtr QVLMapTextMarkerFactory::imageWithView(const std::shared_ptr<ui::View>& view) {
    return view ? view->snapshotImage(0) : nullptr;
}

gfx::ImagePtr QVLMapTextMarkerFactory::colourisedMapMarkerIconFor(
    const gfx::ImagePtr& pin, const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance) {
    std::optional<std::string> color = appearanceOrDefault(andMarkerAppearance)->markerColor();
    if (isNoColour(color)) {
        return pin;
    }
    // A null pin passes through as null. Template mode makes the colouriser use only the pin's
    // shape.
    gfx::ImagePtr shape = pin ? pin->withRenderingMode(gfx::RenderingMode::AlwaysTemplate) : pin;
    return QVLWendmoorAppearance::colouriseMonochromeImage(
        shape, QVLWendmoorHex::colorWithQvlHexString(color));
}

gfx::ImagePtr QVLMapTextMarkerFactory::addClusterCountToIcon(
    const gfx::ImagePtr& icon, std::int64_t withCount, cg::Point atPosition, std::int64_t alignment,
    const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance) {
    // These cases return before any cache access.
    if (withCount <= 1 || !icon) {
        return icon;
    }
    const auto appearance = appearanceOrDefault(andMarkerAppearance);
    const std::string text = clusterCountText(withCount);
    const std::optional<std::string> fillColour = appearance->fontColor();
    // The measurer's address is part of the key, so switching measurers (as tests may) draws new
    // badges.
    const auto measurer = gfx::TextMeasurer::current();
    const ClusterBadgeCache::Request request{icon,
                                             text,
                                             atPosition,
                                             alignment == kBadgeAlignmentLeading,
                                             appearance->font().pointSize(),
                                             fillColour,
                                             measurer};
    // The lambda runs only on a miss, inside badgeFor, so its captured references are still valid.
    return ClusterBadgeCache::shared().badgeFor(
        request, [&] { return addCircleText(text, icon, atPosition, alignment, appearance); });
}

void QVLMapTextMarkerFactory::clearClusterBadgeCache() {
    ClusterBadgeCache::shared().clear();
}

std::size_t QVLMapTextMarkerFactory::clusterBadgeCacheCount() {
    return ClusterBadgeCache::shared().count();
}

std::size_t QVLMapTextMarkerFactory::clusterBadgeCacheBytes() {
    return ClusterBadgeCache::shared().bytes();
}

gfx::ImagePtr QVLMapTextMarkerFactory::addCircleText(
    const std::optional<std::string>& text, const gfx::ImagePtr& toIcon, cg::Point atPosition,
    std::int64_t alignment, const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance) {
    auto appearance = appearanceOrDefault(andMarkerAppearance);
    std::string trimmed = text ? QVLMarkerTextTools::trimmedOfWhitespaceAndNewlines(*text) : "";
    if (trimmed.empty() || !toIcon) {
        return toIcon;
    }
    cg::Size iconSize = toIcon->size();
    gfx::ImageContext context(iconSize, false, kMarkerIconScale);
    // The icon is drawn first at its own size, so the badge lies on top of it.
    context.drawImage(*toIcon, cg::Point{0, 0});

    // The badge uses the system font one point below the appearance's size. The cache key holds
    // the unreduced size, which determines this one.
    gfx::Font badgeFont = gfx::Font::systemFont(appearance->font().pointSize() - 1);
    cg::Size textSize = measureMarkerText(trimmed, badgeFont);
    double w = textSize.width;
    double h = textSize.height;
    // Example: text 14×10 gives a diameter of 16, enough for the text plus a point on each side of
    // the longer side.
    double d = std::max(w, h) + 2;

    // A non-leading alignment puts the text's end at the position.
    double x = alignment == kBadgeAlignmentLeading ? atPosition.x : atPosition.x - w;
    double y = atPosition.y;
    // The text start is first clamped to [0, size − d]. placeBadgeCircle then keeps the whole
    // circle inside the icon.
    x = std::max(0.0, std::min(x, iconSize.width - d));
    y = std::max(0.0, std::min(y, iconSize.height - d));
    double cx = placeBadgeCircle(x, w, d, iconSize.width);
    double cy = placeBadgeCircle(y, h, d, iconSize.height);

    cg::Color fill = QVLWendmoorHex::colorWithQvlHexString(appearance->fontColor());
    context.setFillColor(fill);
    context.fillEllipse({cx, cy, d, d});
    gfx::TextStyle style;
    style.font = badgeFont;
    // The text takes the fill's contrast colour so it stays readable on the badge.
    style.color = QVLWendmoorAppearance::contrastColorFor(fill);
    context.drawText(trimmed, cg::Point{x, y}, style);
    return context.makeImage();
}

gfx::ImagePtr QVLMapTextMarkerFactory::createTextMapMarkerWithIcon(
    const gfx::ImagePtr& icon, const std::optional<std::string>& andText,
    const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance) {
    auto appearance = appearanceOrDefault(andMarkerAppearance);
    gfx::ImagePtr pin = colourisedMapMarkerIconFor(icon, appearance);
    gfx::ImagePtr text = createTextImageForString(andText, appearance);
    double pinSize = appearance->markerPinSize();
    cg::Size textSize = text ? text->size() : cg::Size{};
    // The height stacks the text block, the pin padding and the pin. The width is the text
    // block's, so a null text gives zero width.
    cg::Size size{textSize.width, textSize.height + appearance->markerPinPadding() + pinSize};

    gfx::ImageContext context(size, false, kMarkerIconScale);
    context.drawImage(text, cg::Rect{{0, 0}, textSize});
    // The pin is centred horizontally at the bottom edge.
    context.drawImage(pin, {(size.width - pinSize) / 2, size.height - pinSize, pinSize, pinSize});
    return context.makeImage();
}

gfx::ImagePtr QVLMapTextMarkerFactory::createTextImageForString(
    const std::optional<std::string>& text,
    const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance) {
    auto appearance = appearanceOrDefault(andMarkerAppearance);
    std::optional<std::string> colorString = appearance->fontColor();
    if (isNoColour(colorString)) {
        // A "none" font colour would leave the text invisible, so the general colour is used
        // instead.
        colorString = kQVLWendmoorAppearanceGeneralColor;
    }
    FittedText fitted = fitMarkerText(text, *appearance);
    gfx::Font font = appearance->font().withSize(fitted.fontSize);
    // fitted.height already includes the line padding once, so the line pitch is the last line's
    // height plus twice the padding. Example: a height of 16 with padding 2 gives a pitch of 20,
    // and two lines give an image 42 high.
    double pitch = fitted.height + appearance->markerLinePadding();
    double width = fitted.width + kTextImageMargin;
    auto lineCount = static_cast<double>(fitted.lines.size());

    gfx::ImageContext context({width, pitch * lineCount + kTextImageMargin}, false,
                              kMarkerIconScale);
    gfx::TextStyle style;
    style.font = font;
    style.color = QVLWendmoorHex::colorWithQvlHexString(colorString);
    style.strokeColor = cg::Color::rgba(1, 0, 0);
    style.strokeWidth = -3.0;
    for (std::size_t i = 0; i < fitted.lines.size(); ++i) {
        // Each line is measured again at the final size, since earlier lines were fitted at larger
        // sizes. Centring uses that width, leaving the widest line one point on each side.
        double lineWidth = measureMarkerText(fitted.lines[i], font).width;
        context.drawText(fitted.lines[i],
                         cg::Point{(width - lineWidth) / 2, static_cast<double>(i) * pitch}, style);
    }
    return context.makeImage();
}

void QVLMapTextMarkerFactory::getDimensionsForText(
    const std::optional<std::string>& text, float* width, float* height, float* fontSize,
    const QVLIndoorMapTextMarkerAppearancePtr& andMarkerAppearance) {
    // Uses the same fitting as createTextImageForString, so the reported sizes match the drawn
    // text block.
    FittedText fitted = fitMarkerText(text, *appearanceOrDefault(andMarkerAppearance));
    if (width) {
        *width = fitted.width;
    }
    if (height) {
        *height = fitted.height;
    }
    if (fontSize) {
        *fontSize = fitted.fontSize;
    }
}

std::vector<std::string> QVLMapTextMarkerFactory::getLineStringsFromText(
    const std::optional<std::string>& text) {
    std::vector<std::string> lines;
    if (!text) {
        return lines;
    }
    auto room = [](std::size_t used) {
        // Kept signed, so a word longer than kCharactersPerLine leaves negative room instead of
        // wrapping around.
        return static_cast<std::int64_t>(kCharactersPerLine) - static_cast<std::int64_t>(used);
    };
    auto words = QVLMarkerTextTools::componentsSeparatedByWhitespaceAndNewlines(*text);
    std::string line = words.front();
    std::int64_t left = room(QVLMarkerTextTools::characterCount(line));
    for (std::size_t i = 1; i < words.size(); ++i) {
        auto length = static_cast<std::int64_t>(QVLMarkerTextTools::characterCount(words[i]));
        // Example with 8 characters: "A to B" fits on one line. In "Main Hall Entrance", "Hall"
        // needs 5 characters with only 4 left, so it starts a new line, and the result is "Main",
        // "Hall", "Entrance".
        if (left > 0 && length + 1 <= left) {
            line += ' ';
            line += words[i];
            left -= length + 1;
        } else {
            lines.push_back(std::move(line));
            line = words[i];
            // After an overlong word, the room is negative, so the next word always starts a new
            // line.
            left = room(static_cast<std::size_t>(length));
        }
    }
    // The line being built is always pushed, so any text gives at least one line.
    lines.push_back(std::move(line));
    return lines;
}
