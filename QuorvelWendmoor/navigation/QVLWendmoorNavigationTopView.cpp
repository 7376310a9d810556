/*
 * Builds and registers the banner's nib, then turns one turn-by-turn direction model into an icon
 * and a two-line text. updateNextTurnByTurnDirection drives the content: directionToShow picks the
 * model by turnByTurnIndex, and bearingIconForDirection picks a template icon. The text is a
 * translated format with the bearing word or level name put in, a distance line, and an upper-case
 * first character. setupColors and prepareView style the banner through the shared panel look. The
 * navigation view is reached through a weak pointer; once it is gone, keys stay untranslated,
 * units are metric and no direction is shown.
 */
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationTopView.h"

#include <cmath>
#include <cstdio>
#include <cwctype>
#include <locale>
#include <optional>
#include <vector>

#include "Platform/ns/Utf8.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/NibRegistry.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTask.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationDelegate.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationPanelLook.h"

namespace {

constexpr double kBannerIconSide = 36.0;
constexpr double kBannerFontSize = 16.0;
constexpr double kLaterDirectionBackgroundAlpha = 0.7;
constexpr double kLaterDirectionIconAlpha = 0.8;
constexpr double kLaterDirectionFontReduction = 3.0;

// What the nib holds: the banner with the icon at the left, centred vertically, and a
// two-line label filling the rest. Constraints, so the same nib fits 220 x 64 and 180 x 54.
ui::NibRegistry::TopLevelObjects buildNavigationTopViewNib() {
    // The frames only seed the views; the constraints below decide the final layout.
    auto banner = ui::View::make<QVLWendmoorNavigationTopView>(cg::Rect{0, 0, 220, 64});
    banner->setBackgroundColor(cg::Color::white());
    auto icon = ui::ImageView::create(cg::Rect{10, 14, kBannerIconSide, kBannerIconSide});
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto label = ui::Label::create(cg::Rect{54, 4, 158, 56});
    label->setFont(gfx::Font::systemFont(kBannerFontSize));
    label->setNumberOfLines(2);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    banner->addSubview(icon);
    banner->addSubview(label);
    const ui::LayoutConstraint::Views views{{"directionsIcon", icon}, {"directionsLabel", label}};
    const ui::LayoutConstraint::Metrics metrics{{"side", kBannerIconSide}};
    // Horizontally: 10 + 36 icon + 8 + label + 8. At width 220 the label gets 158 points, at width
    // 180 it gets 118.
    banner->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "H:|-10-[directionsIcon(==side)]-8-[directionsLabel]-8-|", metrics, views));
    banner->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "V:[directionsIcon(==side)]", metrics, views));
    banner->addConstraint(ui::LayoutConstraint::create(icon, ui::LayoutAttribute::CenterY,
                                                       ui::LayoutRelation::Equal, banner,
                                                       ui::LayoutAttribute::CenterY, 1.0, 0.0));
    // The label keeps 4 points above and below, so it is 56 points high in a 64-point banner and
    // 46 in a 54-point one.
    banner->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "V:|-4-[directionsLabel]-4-|", metrics, views));
    banner->setDirectionsIcon(icon);
    banner->setDirectionsLabel(label);
    // awakeFromNib must run after both outlets are set, or the label never gets shrink-to-fit.
    banner->awakeFromNib();
    return {banner};
}

// Registering at static initialisation makes the nib name loadable before any banner is requested.
const ui::NibRegistrar navigationTopViewNibRegistrar{QVLWendmoorNavigationTopView::kNibName,
                                                     buildNavigationTopViewNib};

// Decodes the UTF-8 sequence at the start of `text`; its length in bytes goes to `length`.
// A broken sequence answers nothing.
std::optional<char32_t> firstCodePointOfBannerText(const std::string& text, std::size_t& length) {
    // The caller guarantees a non-empty text, so reading the first byte is in range.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t count = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    // The lead byte's high bits give the sequence length (2, 3 or 4 bytes) and its low bits the
    // first payload bits. A stray continuation byte or a lead of 0xF8 and up is rejected.
    if ((lead & 0xE0) == 0xC0) {
        count = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4;
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut off at the end of the text is rejected rather than read past the end.
    if (text.size() < count) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < count; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits. Example: the bytes C3 A9 give (0x03 << 6) | 0x29 =
        // 0xE9.
        value = (value << 6) | (next & 0x3F);
    }
    length = count;
    return value;
}

// The upper-case form of a character, by the Unicode case tables of the C.UTF-8 locale
// where the system has it (ASCII only otherwise).
char32_t upperCaseBannerCharacter(char32_t c) {
    // The locale is looked up once. A system without C.UTF-8 throws here, and the function then
    // upper-cases ASCII only.
    static const std::optional<std::locale> unicodeLocale = []() -> std::optional<std::locale> {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }();
    // ASCII is handled by hand, so it does not depend on the locale at all.
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
    }
    if (!unicodeLocale) {
        return c;
    }
    return static_cast<char32_t>(std::toupper(static_cast<wchar_t>(c), *unicodeLocale));
}

// The text with its first character in upper case; a text that does not start with a
// well-formed character stays as it is.
std::string withUpperCaseFirstCharacter(const std::string& text) {
    if (text.empty()) {
        return text;
    }
    std::size_t length = 0;
    const auto first = firstCodePointOfBannerText(text, length);
    // A broken first sequence leaves the whole text unchanged instead of dropping bytes.
    if (!first) {
        return text;
    }
    std::string upper;
    ns::appendUtf8(upper, upperCaseBannerCharacter(*first));
    // Only the first character is re-encoded; the rest is copied byte for byte.
    return upper + text.substr(length);
}

void replaceEveryOccurrence(std::string& text, const std::string& what, const std::string& with) {
    std::size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, what.size(), with);
        // The search resumes after the inserted text, so a replacement that contains the searched
        // text is not replaced again.
        at += with.size();
    }
}

// The bundle image of a code's icon, by name.
const char* bannerIconNameForCode(std::int64_t code) {
    // Codes 7 and 8 have no bundle image here; bearingIconForDirection gets them as level-switch
    // icons instead.
    switch (code) {
        case 1:
            return "nav_forward";
        case 2:
            return "nav_leftturn";
        case 3:
            return "nav_rightturn";
        case 4:
            return "nav_uturn";
        case 5:
            return "nav_bearleft";
        case 6:
            return "nav_bearright";
        case 9:
            return "target";
        default:
            return nullptr;
    }
}

// The format key of a code (codes 1 to 8).
const char* bannerFormatKeyForCode(std::int64_t code) {
    // Callers pass only codes 1 to 8; any other code gives null, which must not be translated.
    switch (code) {
        case 1:
            return "routing_nodistance_straightahead";
        case 2:
        case 3:
            return "routing_nodistance_Xturnahead";
        case 4:
            return "routing_nodistance_turnXnow";
        case 5:
        case 6:
            return "routing_nodistance_bearX";
        case 7:
        case 8:
            return "routing_nodistance_changetoXahead";
        default:
            return nullptr;
    }
}

}  // namespace

void QVLWendmoorNavigationTopView::awakeFromNib() {
    if (const auto label = directionsLabel()) {
        label->setAdjustsFontSizeToFitWidth(true);
    }
}

// --- Look ------------------------------------------------------------------------------------

void QVLWendmoorNavigationTopView::setupColors() {
    const auto nav = mapView();
    // Without a navigation view the host is null, so the panel look gives a background without
    // shadow.
    const auto host = nav ? nav->parentView() : nullptr;
    const auto background = QVLWendmoorNavigationPanelLook::backgroundColor(host.get());
    setBackgroundColor(background);
    if (const auto label = directionsLabel()) {
        label->setTextColor(QVLWendmoorNavigationPanelLook::textColor(background));
    }
    if (const auto icon = directionsIcon()) {
        // Converted as it is: "none" means nothing special for the icon's tint.
        const auto& accent = kQVLWendmoorAppearanceDetailViewsViewAccentColor;
        icon->setTintColor(QVLWendmoorHex::colorWithQvlHexString(
            accent ? accent : kQVLWendmoorAppearanceGeneralColor));
    }
    setupShadow();
}

void QVLWendmoorNavigationTopView::setupShadow() {
    const auto nav = mapView();
    const auto host = nav ? nav->parentView() : nullptr;
    QVLWendmoorNavigationPanelLook::applyShadow(*this, host.get(), 2.0);
}

void QVLWendmoorNavigationTopView::prepareView() {
    // The current-direction banner (index 0) keeps the full look.
    if (turnByTurnIndex_ < 1) {
        return;
    }
    // The alpha is set to 0.7 rather than multiplied, so calling this again does not fade the
    // background further.
    if (const auto background = backgroundColor()) {
        setBackgroundColor(background->withAlpha(kLaterDirectionBackgroundAlpha));
    }
    const auto icon = directionsIcon();
    std::optional<cg::Color> tint;
    if (icon) {
        // The icon and text share this lighter tint, so the text takes the icon's colour rather
        // than the panel's text colour.
        tint = icon->tintColor().withAlpha(kLaterDirectionIconAlpha);
        icon->setTintColor(tint);
    }
    if (const auto label = directionsLabel()) {
        if (tint) {
            label->setTextColor(*tint);
        }
        // Each call takes another 3 points off the label's current size, never below 1.
        const double size = label->font().pointSize() - kLaterDirectionFontReduction;
        label->setFont(gfx::Font::systemFont(std::max(1.0, size)));
    }
}

// --- Content ---------------------------------------------------------------------------------

std::string QVLWendmoorNavigationTopView::translate(const std::string& key) const {
    const auto nav = mapView();
    // Without a navigation view the key itself is shown.
    return nav ? nav->translateTurnByTurnString(key) : key;
}

TWSDKNavigationTurnByTurnDirectionsModelPtr QVLWendmoorNavigationTopView::directionToShow() const {
    const auto nav = mapView();
    if (!nav) {
        return nullptr;
    }
    const auto task = nav->activeNavigationTask();
    std::optional<std::vector<TWSDKNavigationTurnByTurnDirectionsModelPtr>> set;
    const bool taskOffersSet = task && task->respondsToLastTurnByTurnDirectionsSet();
    if (taskOffersSet) {
        set = task->lastTurnByTurnDirectionsSet();
    }
    // A task without the set shows its current direction; later directions need the set.
    const bool countTest = !task || taskOffersSet || turnByTurnIndex_ > 0;
    // Example: index 1 with a set of 2 entries passes and shows entry 1. With a set of 1 entry, or
    // with no set, nothing is shown.
    if (countTest) {
        const auto entries = static_cast<std::int64_t>(set ? set->size() : 0);
        if (entries <= turnByTurnIndex_) {
            return nullptr;
        }
    }
    const auto route = nav->lastCalculatedNavigationRoute();
    // An absent or empty route hides the banner, even when the direction set still has entries.
    if (!route || route->empty()) {
        return nullptr;
    }
    if (turnByTurnIndex_ > 0) {
        // The count test above has already run for any index above 0, so the set exists and holds
        // this entry.
        return (*set)[static_cast<std::size_t>(turnByTurnIndex_)];
    }
    return nav->lastCalculatedTurnByTurnDirections();
}

bool QVLWendmoorNavigationTopView::updateNextTurnByTurnDirection() {
    // Without the outside navigation library there is nothing to show.
    if (!TarnwickSDKController::publishedClass()) {
        return false;
    }
    const auto direction = directionToShow();
    if (!direction) {
        return false;
    }
    const std::int64_t code = direction->turnByTurnRouteDirection();
    // Code 0 means no direction, so the banner is hidden and keeps its old icon and text.
    if (code == 0) {
        return false;
    }
    // The icon is set before the range check, so an unknown code still shows its icon (the one
    // already shown) while the text stays unchanged.
    if (const auto icon = directionsIcon()) {
        icon->setImage(bearingIconForDirection(direction));
    }
    if (code < 1 || code > 9) {
        return true;
    }
    // Example: 12.7 m becomes 12, and the text gets a second line of "12 " followed by the
    // translated short metre word.
    const std::int64_t distance =
        wholeMetresForDistance(direction->distanceUntilForNextTurnDirection());
    std::string format;
    std::string bearing;
    if (code == 9) {
        format = translate("routing_nodistance_destination");
    } else {
        format = translate(bannerFormatKeyForCode(code));
        // Level changes put the level's name in place of the bearing word; codes 1 to 6 put in the
        // translated bearing word.
        bearing = (code == 7 || code == 8)
                      ? levelNameForLevelNumber(direction->levelNumberForNextDirection())
                      : bearingStringForDirection(code);
    }
    if (const auto label = directionsLabel()) {
        label->setText(
            prepareTurnByTurnStringWithFormat(format, bearing, code == 4 ? 0 : distance));
    }
    return true;
}

std::int64_t QVLWendmoorNavigationTopView::wholeMetresForDistance(double metres) {
    // Example: 2e9 or NaN gives 0, so no distance line. Negative distances truncate toward zero
    // (-3.7 gives -3) and show no line either, because only values above 0 are printed.
    if (!std::isfinite(metres) || std::abs(metres) > kLargestShownDistance) {
        return 0;
    }
    return static_cast<std::int64_t>(std::trunc(metres));
}

std::string QVLWendmoorNavigationTopView::levelNameForLevelNumber(std::int64_t level) const {
    char fallback[48];
    // The buffer holds any long long value with the suffix. Example: level 2 gives "2 level".
    std::snprintf(fallback, sizeof fallback, "%lld level", static_cast<long long>(level));
    std::string name = fallback;
    if (const auto modelClass = TWGenericModelSQLite::publishedClass()) {
        const auto levels = TWSDKModelStore::modelsForType(
            modelClass->modelTypeLevel(), nlohmann::json(), kTWSDKModelStoreUseCurrentRootScopeId);
        // The first level model with a matching number wins.
        for (const auto& model : levels) {
            if (model && model->levelNumber() == level) {
                name = model->levelName();
                break;
            }
        }
    }
    // The chosen name is used as a translation key, so the host can rename levels.
    return translate(name);
}

gfx::ImagePtr QVLWendmoorNavigationTopView::bearingIconForDirection(
    const TWSDKNavigationTurnByTurnDirectionsModelPtr& direction) const {
    // A null model counts as code 0 and so keeps the icon already shown.
    const std::int64_t code = direction ? direction->turnByTurnRouteDirection() : 0;
    gfx::ImagePtr image;
    if (const char* name = bannerIconNameForCode(code)) {
        image = QVLWendmoorAppearance::imageInWendmoorBundleWithName(name);
    } else if (code == 7 || code == 8) {
        const auto nav = mapView();
        const auto host = nav ? nav->parentView() : nullptr;
        // The level-switch icon depends on the neighbour type and may come from the host's
        // delegate. Without a host the delegate is null.
        image = QVLIndoorMapNavigationView::levelSwitchIconForDirection(
            code, direction->neighbourType(),
            host ? host->hostDelegateAs<QVLIndoorMapNavigationDelegate>() : nullptr, false);
    } else if (const auto icon = directionsIcon()) {
        image = icon->image();
    }
    // A template image lets the icon's tint colour set its colour.
    return image ? image->withRenderingMode(gfx::RenderingMode::AlwaysTemplate) : nullptr;
}

// Codes 1, 4 and any code not listed fall through to the U-turn word.
std::string QVLWendmoorNavigationTopView::bearingStringForDirection(std::int64_t direction) const {
    switch (direction) {
        case 2:
        case 5:
            return translate("routing_bearing_left");
        case 3:
        case 6:
            return translate("routing_bearing_right");
        case 9:
            return translate("routing_nodistance_destination");
        default:
            return translate("routing_bearing_uturn");
    }
}

std::string QVLWendmoorNavigationTopView::prepareTurnByTurnStringWithFormat(
    const std::string& format, const std::string& bearingString, std::int64_t distance) const {
    std::string text = format;
    replaceEveryOccurrence(text, kDirectionPlaceholder, bearingString);
    // A distance of 0 or below adds no line.
    if (distance > 0) {
        const auto nav = mapView();
        const auto host = nav ? nav->parentView() : nullptr;
        // With no host the units are metric.
        const bool metric = !host || host->useMetricDistanceUnits();
        char number[64];
        if (metric) {
            std::snprintf(number, sizeof number, "%lld", static_cast<long long>(distance));
        } else {
            // Rounded in floating point: no integer conversion can overflow here.
            std::snprintf(number, sizeof number, "%.0f",
                          std::round(static_cast<double>(distance) * kQVLFeetPerMetre));
        }
        text += "\n";
        text += number;
        text += " ";
        text += translate(metric ? "routing_meters_short" : "routing_feet_short");
    }
    // Upper-casing comes last, so a format that starts with the placeholder gets an upper-case
    // bearing word.
    return withUpperCaseFirstCharacter(text);
}
