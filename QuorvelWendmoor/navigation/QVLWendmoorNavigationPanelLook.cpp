/*
 * Works out the colours the two navigation panels share, from the appearance globals as they stand
 * at each call, and puts a drop shadow on a panel's layer. Whether shadows are wanted comes only
 * from the host settings. A null host means no shadows: the background alpha drops to
 * kBackgroundAlpha (or 0 when the colour is unset), and applyShadow leaves the layer as it is.
 */
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationPanelLook.h"

#include <optional>
#include <string>

#include "Platform/ui/View.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

namespace {

bool panelShadowsWanted(const QVLWendmoorSettings* host) {
    return host && host->showShadowsForTopAndBottomViews();
}

// The background's hex string as the panels draw it: "none" stands for white.
std::string panelBackgroundHex(const std::string& setting) {
    return setting == kQVLWendmoorAppearanceColorNone ? std::string(kQVLColorWhite) : setting;
}

}  // namespace

cg::Color QVLWendmoorNavigationPanelLook::backgroundColor(const QVLWendmoorSettings* host) {
    const auto& setting = kQVLWendmoorAppearanceDetailViewsBackgroundColor;
    const bool shadows = panelShadowsWanted(host);
    // With the colour unset, white is opaque only when a shadow is drawn. Without shadows the
    // background is fully transparent.
    if (!setting) {
        return cg::Color::white().withAlpha(shadows ? 1.0 : 0.0);
    }
    // Example: the setting "none" with no host gives white at alpha 0.9. With shadows wanted it
    // gives white at alpha 1.
    return QVLWendmoorHex::colorWithQvlHexString(panelBackgroundHex(*setting))
        .withAlpha(shadows ? 1.0 : kBackgroundAlpha);
}

cg::Color QVLWendmoorNavigationPanelLook::textColor(const cg::Color& background) {
    const auto& setting = kQVLWendmoorAppearanceDetailViewsViewTextColor;
    // The contrast is judged against the background passed in, so callers pass the colour they
    // have just set on the panel.
    if (!setting || *setting == kQVLWendmoorAppearanceColorNone) {
        return QVLWendmoorHex::colorWithQvlHexString(
            QVLWendmoorAppearance::contrastColorHexStringFor(background));
    }
    return QVLWendmoorHex::colorWithQvlHexString(*setting);
}

void QVLWendmoorNavigationPanelLook::applyShadow(ui::View& panel, const QVLWendmoorSettings* host,
                                                 double offsetDown) {
    if (!panelShadowsWanted(host)) {
        return;
    }
    cg::Color colour;
    // The host's own shadow colour wins. Its alpha is then replaced by kShadowColourAlpha when the
    // colour is set on the layer.
    if (const auto& hostColour = host->shadowColorForTopAndBottomViews()) {
        colour = QVLWendmoorHex::colorWithQvlHexString(*hostColour);
    } else {
        // Unset and "none" draw a white panel, so its shadow is the contrast of white:
        // read literally they would give a white shadow under a white panel.
        const auto& setting = kQVLWendmoorAppearanceDetailViewsBackgroundColor;
        const auto drawn = QVLWendmoorHex::colorWithQvlHexString(
            setting ? panelBackgroundHex(*setting) : std::string(kQVLColorWhite));
        colour = QVLWendmoorAppearance::contrastColorFor(drawn);
    }
    const auto& layer = panel.layer();
    layer->setShadowColor(colour.withAlpha(kShadowColourAlpha));
    layer->setShadowOpacity(kShadowOpacity);
    layer->setShadowOffset({0, offsetDown});
}
