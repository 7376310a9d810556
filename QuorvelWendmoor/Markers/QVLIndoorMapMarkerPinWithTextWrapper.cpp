/*
 * Lays out a pin above lines of text and snapshots the view as the marker's icon, redrawing only
 * when the text to show differs from the text last drawn. setImageForMarker compares the current
 * text with lastUsedText_, calls drawIcon on a mismatch, and then hands the kept icon over with
 * the badge on every attach. drawIcon fills in a default pin picture and appearance when they are
 * missing, sizes the view from the text and the pin, and keeps the snapshot through
 * setLastRenderedIcon. markerText_ and markerIconView_ are read and written under mutex_; the pin
 * image and lastUsedText_ are not.
 */
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerPinWithTextWrapper.h"

#include <algorithm>
#include <cmath>

#include "Platform/ui/NibRegistry.h"
#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"

namespace {

// Pin sizes and paddings come from the host; what is not a usable length counts as 0,
// and lengths are capped so a layout never asks for an absurd view.
constexpr double kLargestPinTextLength = 10000.0;

// NaN and infinities give 0; finite values are clamped to [0, 10000], so -5 gives 0 and 12000
// gives 10000.
double usablePinTextLength(double value) {
    return std::isfinite(value) ? std::clamp(value, 0.0, kLargestPinTextLength) : 0.0;
}

// A newline goes between lines and never after the last, so {"A", "B"} gives "A\nB" and an empty
// vector gives "".
std::string joinedPinTextLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        joined += i > 0 ? "\n" : "";
        joined += lines[i];
    }
    return joined;
}

}  // namespace

std::shared_ptr<QVLIndoorMapMarkerPinWithTextWrapper>
QVLIndoorMapMarkerPinWithTextWrapper::create() {
    return std::make_shared<QVLIndoorMapMarkerPinWithTextWrapper>();
}

QVLIndoorMapMarkerPinWithTextWrapper::QVLIndoorMapMarkerPinWithTextWrapper() {
    // The cast gives null when the nib's first object is not a pin-with-text view; drawIcon then
    // skips every view step and snapshots a null view.
    markerIconView_ = std::dynamic_pointer_cast<QVLIndoorMapPinWithTextMarkerView>(
        ui::NibRegistry::shared().instantiateFirst(QVLIndoorMapPinWithTextMarkerView::kNibName));
    setShouldBeExcludedFromClustering(false);
}

std::optional<std::string> QVLIndoorMapMarkerPinWithTextWrapper::markerText() const {
    std::lock_guard lock(mutex_);
    return markerText_;
}

void QVLIndoorMapMarkerPinWithTextWrapper::setMarkerText(std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    markerText_ = std::move(text);
}

void QVLIndoorMapMarkerPinWithTextWrapper::setMarkerPinImage(gfx::ImagePtr image) {
    markerPinImage_ = std::move(image);
    // Dropping the record of the last drawing makes iconShowsText false even for unchanged text,
    // so the next attach redraws with the new picture.
    lastUsedText_.reset();
}

std::shared_ptr<QVLIndoorMapPinWithTextMarkerView>
QVLIndoorMapMarkerPinWithTextWrapper::markerIconView() const {
    std::lock_guard lock(mutex_);
    return markerIconView_;
}

void QVLIndoorMapMarkerPinWithTextWrapper::setMarkerIconView(
    std::shared_ptr<QVLIndoorMapPinWithTextMarkerView> view) {
    std::lock_guard lock(mutex_);
    markerIconView_ = std::move(view);
}

std::string QVLIndoorMapMarkerPinWithTextWrapper::description() const {
    return markerText().value_or("");
}

double QVLIndoorMapMarkerPinWithTextWrapper::appearancePinSize() const {
    auto appearance = markerAppearance();
    return appearance ? usablePinTextLength(appearance->markerPinSize()) : 0.0;
}

bool QVLIndoorMapMarkerPinWithTextWrapper::iconShowsText(
    const std::optional<std::string>& text) const {
    // No-text equals no-text here (nullopt == nullopt), but a drawing that never happened (outer
    // optional empty) never matches.
    return lastRenderedIcon() && lastUsedText_.has_value() && *lastUsedText_ == text;
}

void QVLIndoorMapMarkerPinWithTextWrapper::setImageForMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    std::optional<std::string> text = markerText();
    if (!iconShowsText(text)) {
        drawIcon(text);
    }
    // The badge hand-over runs whether or not a redraw happened.
    setMarkerIconWithClusterCount(marker);
}

void QVLIndoorMapMarkerPinWithTextWrapper::drawIcon(const std::optional<std::string>& text) {
    if (!markerPinImage_) {
        markerPinImage_ =
            QVLWendmoorAppearance::imageInWendmoorBundleWithName("default-marker-pin");
    }
    if (!markerAppearance()) {
        setMarkerAppearance(QVLIndoorMapTextMarkerAppearance::create());
    }
    auto appearance = markerAppearance();
    // The text goes into the outer optional, so a drawing of no text still counts as drawn.
    lastUsedText_ = text;

    std::vector<std::string> lines = QVLMapTextMarkerFactory::getLineStringsFromText(text);
    float textWidth = 0;
    float lineHeight = 0;
    float fontSize = 0;
    QVLMapTextMarkerFactory::getDimensionsForText(text, &textWidth, &lineHeight, &fontSize,
                                                  appearance);
    double s = appearancePinSize();
    double g = usablePinTextLength(appearance->markerPinPadding());
    double w = usablePinTextLength(textWidth);
    double h = usablePinTextLength(lineHeight);
    auto n = static_cast<double>(lines.size());
    double iconWidth = std::max(w, s);
    // Example: pin 20, padding 9, text width 60, line height 14, two lines gives width max(60, 20)
    // = 60 and height 20 + 28 + 9 = 57. When the height is 0 the anchor falls back to 0.5 instead
    // of dividing by zero.
    double iconHeight = s + h * n + g;

    auto view = markerIconView();
    auto label = view ? view->textLabel() : nullptr;
    auto pinView = view ? view->pinImageView() : nullptr;
    if (view) {
        view->setFrame({0, 0, iconWidth, iconHeight});
    }
    if (label) {
        // With the example numbers the label sits at (0, 29) and is 60 by 28, so it ends exactly
        // at the icon's bottom edge.
        label->setFrame({(iconWidth - w) / 2, s + g, w, h * n});
        // The font is one point smaller than the size the factory computed.
        label->setFont(appearance->font().withSize(fontSize - 1));
        label->setTextColor(QVLWendmoorHex::colorWithQvlHexString(appearance->fontColor()));
        label->setText(joinedPinTextLines(lines));
        label->setNumberOfLines(static_cast<int>(lines.size()));
    }
    if (pinView) {
        // The pin is centred horizontally: (60 - 20) / 2 = 20 in the example.
        pinView->setFrame({(iconWidth - s) / 2, 0, s, s});
        pinView->setImage(
            QVLMapTextMarkerFactory::colourisedMapMarkerIconFor(markerPinImage_, appearance));
    }
    // The centre of the pin stands on the position.
    setMarkerAnchor({0.5, iconHeight > 0 ? (s / 2) / iconHeight : 0.5});
    setLastRenderedIcon(QVLMapTextMarkerFactory::imageWithView(view));
}

void QVLIndoorMapMarkerPinWithTextWrapper::setMarkerIconWithClusterCount(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    gfx::ImagePtr icon = lastRenderedIcon();
    double iconWidth = icon ? icon->size().width : 0.0;
    double s = appearancePinSize();
    // In the example the badge starts at 60 / 2 + 20 / 2 - 2 = 38, two points left of the pin's
    // right edge at 40; with no icon the width counts as 0.
    setMarkerIconWithClusterCount(marker, {iconWidth / 2 + s / 2 - 2.0, 0.0},
                                  QVLMapTextMarkerFactory::kBadgeAlignmentLeading);
}
