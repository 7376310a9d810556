#pragma once

#include "Platform/cg/Color.h"

class QVLWendmoorSettings;

namespace ui {
class View;
}

// The look the turn-by-turn banner and the summary bar share: their background, the
// text colour that reads on it, and the drop shadow the host may ask for. Colours come
// from the appearance globals at the moment of the call. Class members only.
class QVLWendmoorNavigationPanelLook {
  public:
    QVLWendmoorNavigationPanelLook() = delete;

    // The detail-view background: unset gives clear white; otherwise its colour ("none",
    // compared exactly, stands for white) at alpha 0.9. With shadows the alpha is 1.
    static cg::Color backgroundColor(const QVLWendmoorSettings* host);
    // The detail-view text colour, unless it is unset or "none": then black or white,
    // whichever reads on `background`.
    static cg::Color textColor(const cg::Color& background);
    // Only while the host asks for shadows: the host's shadow colour, else the contrast
    // colour of the panel's background as drawn, at alpha 0.8, opacity 0.7, falling
    // `offsetDown` points down (negative: up). Switching shadows off later keeps a
    // shadow already set.
    static void applyShadow(ui::View& panel, const QVLWendmoorSettings* host, double offsetDown);

    static constexpr double kBackgroundAlpha = 0.9;
    static constexpr double kShadowColourAlpha = 0.8;
    static constexpr double kShadowOpacity = 0.7;
};
