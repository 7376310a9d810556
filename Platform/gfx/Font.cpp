/*
 * Builds Font values and resolves user-given names against the installed font families. A
 * process-wide catalogue, built on first use, maps lower-cased family names to their installed
 * spelling. `named` first parses the name as a Pango description and looks up its family there. If
 * that fails and the name has no space, it falls back to a PostScript-style "Family-Style" split,
 * matched against family names with spaces removed. Constructors pass sizes through sanitisedSize
 * and use the system family for an empty name.
 */
#include "Platform/gfx/Font.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <vector>

namespace gfx {

namespace {

constexpr double kMaxPointSize = 4096.0;

// NaN, infinities and negatives become 0, and anything larger is capped: 5000 gives 4096, -3 gives
// 0, and +inf gives 0 because the finiteness test fails first.
double sanitisedSize(double size) {
    if (!std::isfinite(size) || size < 0) {
        return 0.0;
    }
    return std::min(size, kMaxPointSize);
}

// Lowers byte by byte through unsigned char, so UTF-8 bytes above 127 reach tolower without going
// negative. Every case-insensitive lookup in the catalogue depends on this.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Removes only the ASCII space, so "dejavu sans" compares equal to the compact "dejavusans".
std::string withoutSpaces(std::string_view text) {
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return c != ' '; });
    return out;
}

// The installed families, read once: fonts do not come and go while we run.
struct FamilyCatalogue {
    std::map<std::string, std::string> byLoweredName;  // "dejavu sans" -> "DejaVu Sans"

    // Lists families from a fresh Pango-Cairo font map and copies their names before the array is
    // freed and the map released. If two families lower to the same key, emplace keeps the first.
    FamilyCatalogue() {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoFontFamily** families = nullptr;
        int count = 0;
        pango_font_map_list_families(map, &families, &count);
        for (int i = 0; i < count; ++i) {
            std::string name = pango_font_family_get_name(families[i]);
            byLoweredName.emplace(lowered(name), name);
        }
        g_free(families);
        g_object_unref(map);
    }

    std::optional<std::string> family(std::string_view name) const {
        auto found = byLoweredName.find(lowered(name));
        return found == byLoweredName.end() ? std::nullopt : std::optional(found->second);
    }

    // Scans every family and returns the first, in sorted lowered-name order, whose lowered name
    // without spaces equals the lowered key.
    std::optional<std::string> familyForCompactName(std::string_view compact) const {
        std::string key = lowered(compact);
        for (const auto& [loweredName, name] : byLoweredName) {
            if (withoutSpaces(loweredName) == key) {
                return name;
            }
        }
        return std::nullopt;
    }

    // A function-local static, so it is built on first use and initialised only once, even when
    // threads race.
    static const FamilyCatalogue& shared() {
        static const FamilyCatalogue catalogue;
        return catalogue;
    }
};

// "DejaVuSans-Bold", "DejaVuSerif-BoldItalic": family without spaces, then a style.
std::optional<Font> fontFromPostScriptName(std::string_view name, double size) {
    // Without a dash, substr(0, npos) keeps the whole name and the style is empty. For example,
    // "DejaVuSerif-BoldItalic" gives the family "DejaVuSerif" and the style "BoldItalic".
    auto dash = name.find('-');
    std::string_view family = name.substr(0, dash);
    std::string_view style = dash == std::string_view::npos ? "" : name.substr(dash + 1);
    auto installed = FamilyCatalogue::shared().familyForCompactName(family);
    if (!installed) {
        return std::nullopt;
    }
    // Any style containing "bold" gives the bold weight, so "BoldItalic" and "SemiBold" both do;
    // every other style word is dropped.
    bool bold = lowered(style).find("bold") != std::string::npos;
    return Font(*installed, size, bold ? FontWeight::Bold : FontWeight::Regular);
}

}  // namespace

Font::Font() : Font(std::string(kSystemFamilyName), kDefaultPointSize) {}

Font::Font(std::string familyName, double pointSize, FontWeight weight)
    : family_(familyName.empty() ? std::string(kSystemFamilyName) : std::move(familyName)),
      size_(sanitisedSize(pointSize)),
      weight_(weight) {}

Font Font::systemFont(double pointSize) {
    return {std::string(kSystemFamilyName), pointSize};
}

Font Font::boldSystemFont(double pointSize) {
    return {std::string(kSystemFamilyName), pointSize, FontWeight::Bold};
}

bool Font::familyExists(std::string_view familyName) {
    return FamilyCatalogue::shared().family(familyName).has_value();
}

std::optional<Font> Font::named(std::string_view name, double pointSize) {
    if (name.empty()) {
        return std::nullopt;
    }
    // Pango reads "Family Style Size" descriptions; we keep only family and weight.
    std::string text(name);
    // For example, "DejaVu Sans Bold" yields the family "DejaVu Sans" with a bold weight. Any size
    // in the text is ignored in favour of pointSize.
    PangoFontDescription* description = pango_font_description_from_string(text.c_str());
    const char* family = pango_font_description_get_family(description);
    std::optional<Font> font;
    auto installed = family ? FamilyCatalogue::shared().family(family) : std::nullopt;
    if (installed) {
        // Semibold and anything heavier map to Bold; lighter weights map to Regular.
        bool bold = pango_font_description_get_weight(description) >= PANGO_WEIGHT_SEMIBOLD;
        font = Font(*installed, pointSize, bold ? FontWeight::Bold : FontWeight::Regular);
    }
    pango_font_description_free(description);
    // Only a spaceless name whose parsed family was not found gets the PostScript-style retry.
    if (!font && name.find(' ') == std::string_view::npos) {
        font = fontFromPostScriptName(name, pointSize);
    }
    return font;
}

std::string Font::fontName() const {
    // Gives "DejaVu Sans Bold" for a bold DejaVu Sans, which `named` parses back to the same
    // family and weight.
    return isBold() ? family_ + " Bold" : family_;
}

}  // namespace gfx
