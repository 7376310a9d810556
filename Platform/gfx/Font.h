#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gfx {

enum class FontWeight { Regular, Bold };

// A font as text drawing and measuring take it: family, size in points and weight.
// The system font is DejaVu Sans, which is installed everywhere we run. Sizes that are
// not finite or below zero count as 0 (such text has no size and draws nothing); sizes
// above 4096 points are limited to that.
class Font {
  public:
    static constexpr std::string_view kSystemFamilyName = "DejaVu Sans";
    static constexpr double kDefaultPointSize = 12.0;

    // The system font of the default size.
    Font();
    Font(std::string familyName, double pointSize, FontWeight weight = FontWeight::Regular);

    static Font systemFont(double pointSize);
    static Font boldSystemFont(double pointSize);
    // The installed font with this name at `pointSize`, or no value when no installed
    // family carries the name. Names are family names, optionally followed by a style
    // ("DejaVu Serif", "DejaVu Sans Bold"), or PostScript-style names ("DejaVuSans-Bold");
    // case does not matter.
    static std::optional<Font> named(std::string_view name, double pointSize);
    // Whether an installed font family has this name (case-insensitive).
    static bool familyExists(std::string_view familyName);

    const std::string& familyName() const { return family_; }
    // The family, with " Bold" added for the bold weight: a name `named` accepts.
    std::string fontName() const;
    double pointSize() const { return size_; }
    FontWeight weight() const { return weight_; }
    bool isBold() const { return weight_ == FontWeight::Bold; }
    bool isSystemFont() const { return family_ == kSystemFamilyName; }

    Font withSize(double pointSize) const { return {family_, pointSize, weight_}; }
    Font withWeight(FontWeight weight) const { return {family_, size_, weight}; }

    friend bool operator==(const Font&, const Font&) = default;

  private:
    std::string family_;
    double size_;
    FontWeight weight_;
};

}  // namespace gfx
