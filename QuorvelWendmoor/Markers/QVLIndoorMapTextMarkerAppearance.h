#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/gfx/Font.h"

// The look of one marker: font, colours as colour strings (see UIColor+QVLWendmoorHex.h)
// and pin sizes. Colours stay strings until something is drawn. An appearance copies
// the general colour of the global look when it is made; later changes of the global
// do not reach it. Markers share it through a shared_ptr. Font and colours are read and
// written under a lock, so a host may change them while a marker reads them; the three
// sizes are plain values for the main thread.
class QVLIndoorMapTextMarkerAppearance {
  public:
    static constexpr double kDefaultFontSize = 10.0;

    // A new appearance with its defaults.
    static std::shared_ptr<QVLIndoorMapTextMarkerAppearance> create();

    QVLIndoorMapTextMarkerAppearance();

    // The system font of 10 points at first.
    gfx::Font font() const;
    // No value keeps the point size and switches to the system font.
    void setFont(const std::optional<gfx::Font>& font);
    std::string fontName() const;
    // The font of that name at the present size; a name no installed font has gives the
    // system font at that size.
    void setFontName(const std::string& fontName);
    float fontSize() const;
    // The same font at the new size (sizes that are not finite or below 0 draw nothing).
    void setFontSize(float fontSize);

    // Text colour of text images, fill of count badges, tint of the backend's default
    // marker picture. The general colour at creation.
    std::optional<std::string> fontColor() const;
    void setFontColor(std::optional<std::string> color);
    // Pin colour; "none" leaves pins uncoloured. The general colour at creation.
    std::optional<std::string> markerColor() const;
    void setMarkerColor(std::optional<std::string> color);
    // Background of venue pins; "FFFFFF" at first.
    std::optional<std::string> markerBackgroundColor() const;
    void setMarkerBackgroundColor(std::optional<std::string> color);
    // Reads as markerBackgroundColor while not set.
    std::optional<std::string> markerSelectedColor() const;
    void setMarkerSelectedColor(std::optional<std::string> color);
    // Reads as markerColor while not set.
    std::optional<std::string> markerSelectedBackgroundColor() const;
    void setMarkerSelectedBackgroundColor(std::optional<std::string> color);

    // Changes whenever the font or a colour is set (the sizes below excepted), so a marker
    // can tell that what it drew from them is still current.
    std::uint64_t revision() const { return revision_.load(std::memory_order_relaxed); }
    // Changes whenever the revision of any appearance changes: while it stays the same,
    // no appearance has changed, which is told without reading each one (a clustering run
    // asks that of thousands of markers).
    static std::uint64_t changeCount();

    // Edge of the pin in points (12).
    float markerPinSize() const { return markerPinSize_; }
    void setMarkerPinSize(float size) { markerPinSize_ = size; }
    // Gap between pin and text (1).
    float markerPinPadding() const { return markerPinPadding_; }
    void setMarkerPinPadding(float padding) { markerPinPadding_ = padding; }
    // Gap between text lines (1).
    float markerLinePadding() const { return markerLinePadding_; }
    void setMarkerLinePadding(float padding) { markerLinePadding_ = padding; }

  private:
    // Moves the revision and the count of all changes; called under the lock.
    void noteChange();

    mutable std::mutex mutex_;
    std::atomic<std::uint64_t> revision_{0};
    gfx::Font font_;
    std::optional<std::string> fontColor_;
    std::optional<std::string> markerColor_;
    std::optional<std::string> markerBackgroundColor_;
    std::optional<std::string> markerSelectedColor_;
    std::optional<std::string> markerSelectedBackgroundColor_;
    float markerPinSize_ = 12.0F;
    float markerPinPadding_ = 1.0F;
    float markerLinePadding_ = 1.0F;
};

using QVLIndoorMapTextMarkerAppearancePtr = std::shared_ptr<QVLIndoorMapTextMarkerAppearance>;
