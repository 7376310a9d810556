/*
 * Holds one marker's font and colours behind a mutex, with the pin sizes as plain unlocked fields.
 * Each setter of the font or a colour takes the lock, bumps this appearance's revision and the
 * process-wide counter through noteChange, then stores the value; getters copy under the same
 * lock. The two selected colours fall back to other colours while unset.
 */
#include "QuorvelWendmoor/Markers/QVLIndoorMapTextMarkerAppearance.h"

#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"

namespace {

// Changes of every appearance of the process, counted together.
std::atomic<std::uint64_t> appearanceChanges{0};

}  // namespace

std::shared_ptr<QVLIndoorMapTextMarkerAppearance> QVLIndoorMapTextMarkerAppearance::create() {
    return std::make_shared<QVLIndoorMapTextMarkerAppearance>();
}

// The selected colours start unset and so read through their fallbacks.
QVLIndoorMapTextMarkerAppearance::QVLIndoorMapTextMarkerAppearance()
    : font_(gfx::Font::systemFont(kDefaultFontSize)),
      fontColor_(kQVLWendmoorAppearanceGeneralColor),
      markerColor_(kQVLWendmoorAppearanceGeneralColor),
      markerBackgroundColor_(std::string(kQVLColorWhite)) {}

// A value equal to one read earlier means no setter has run on any appearance in between.
std::uint64_t QVLIndoorMapTextMarkerAppearance::changeCount() {
    return appearanceChanges.load();
}

void QVLIndoorMapTextMarkerAppearance::noteChange() {
    // Relaxed ordering is enough, because the revision only has to differ after a change and the
    // values themselves are guarded by the mutex.
    revision_.fetch_add(1, std::memory_order_relaxed);
    appearanceChanges.fetch_add(1);
}

gfx::Font QVLIndoorMapTextMarkerAppearance::font() const {
    std::lock_guard lock(mutex_);
    return font_;
}

void QVLIndoorMapTextMarkerAppearance::setFont(const std::optional<gfx::Font>& font) {
    std::lock_guard lock(mutex_);
    noteChange();
    // With no font given, the point size carries over; for example, a 14-point named font becomes
    // the 14-point system font.
    font_ = font ? *font : gfx::Font::systemFont(font_.pointSize());
}

std::string QVLIndoorMapTextMarkerAppearance::fontName() const {
    std::lock_guard lock(mutex_);
    return font_.fontName();
}

void QVLIndoorMapTextMarkerAppearance::setFontName(const std::string& fontName) {
    std::lock_guard lock(mutex_);
    noteChange();
    double size = font_.pointSize();
    // The size is read before the font is replaced, so it survives a name that no font matches.
    font_ = gfx::Font::named(fontName, size).value_or(gfx::Font::systemFont(size));
}

float QVLIndoorMapTextMarkerAppearance::fontSize() const {
    std::lock_guard lock(mutex_);
    return static_cast<float>(font_.pointSize());
}

void QVLIndoorMapTextMarkerAppearance::setFontSize(float fontSize) {
    std::lock_guard lock(mutex_);
    noteChange();
    font_ = font_.withSize(fontSize);
}

std::optional<std::string> QVLIndoorMapTextMarkerAppearance::fontColor() const {
    std::lock_guard lock(mutex_);
    return fontColor_;
}

void QVLIndoorMapTextMarkerAppearance::setFontColor(std::optional<std::string> color) {
    std::lock_guard lock(mutex_);
    noteChange();
    fontColor_ = std::move(color);
}

std::optional<std::string> QVLIndoorMapTextMarkerAppearance::markerColor() const {
    std::lock_guard lock(mutex_);
    return markerColor_;
}

void QVLIndoorMapTextMarkerAppearance::setMarkerColor(std::optional<std::string> color) {
    std::lock_guard lock(mutex_);
    noteChange();
    markerColor_ = std::move(color);
}

std::optional<std::string> QVLIndoorMapTextMarkerAppearance::markerBackgroundColor() const {
    std::lock_guard lock(mutex_);
    return markerBackgroundColor_;
}

void QVLIndoorMapTextMarkerAppearance::setMarkerBackgroundColor(std::optional<std::string> color) {
    std::lock_guard lock(mutex_);
    noteChange();
    markerBackgroundColor_ = std::move(color);
}

std::optional<std::string> QVLIndoorMapTextMarkerAppearance::markerSelectedColor() const {
    std::lock_guard lock(mutex_);
    // While unset this reads as the background colour; after setting "FF0000" it reads "FF0000",
    // and setting nullopt restores the fallback.
    return markerSelectedColor_ ? markerSelectedColor_ : markerBackgroundColor_;
}

void QVLIndoorMapTextMarkerAppearance::setMarkerSelectedColor(std::optional<std::string> color) {
    std::lock_guard lock(mutex_);
    noteChange();
    markerSelectedColor_ = std::move(color);
}

std::optional<std::string> QVLIndoorMapTextMarkerAppearance::markerSelectedBackgroundColor() const {
    std::lock_guard lock(mutex_);
    // The fallbacks cross over: by default the selected background is the pin colour and the
    // selected colour is the background, so selection swaps the two.
    return markerSelectedBackgroundColor_ ? markerSelectedBackgroundColor_ : markerColor_;
}

void QVLIndoorMapTextMarkerAppearance::setMarkerSelectedBackgroundColor(
    std::optional<std::string> color) {
    std::lock_guard lock(mutex_);
    noteChange();
    markerSelectedBackgroundColor_ = std::move(color);
}
