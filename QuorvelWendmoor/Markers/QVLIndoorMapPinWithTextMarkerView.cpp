/*
 * Registers a nib that builds the pin-with-text marker view in code, and lays out that view as a
 * 12 by 12 pin image at the top left with a centred label of unlimited lines below it; both
 * subviews are kept through weak outlets.
 */
#include "QuorvelWendmoor/Markers/QVLIndoorMapPinWithTextMarkerView.h"

#include "Platform/ui/NibRegistry.h"

namespace {

// What the nib holds: the marker view with the label and the pin picture inside it.
ui::NibRegistry::TopLevelObjects buildPinWithTextMarkerViewNib() {
    auto view = ui::View::make<QVLIndoorMapPinWithTextMarkerView>(cg::Rect{0, 0, 50, 50});
    return {view};
}

const ui::NibRegistrar pinWithTextMarkerViewNibRegistrar{
    QVLIndoorMapPinWithTextMarkerView::kNibName, buildPinWithTextMarkerViewNib};

}  // namespace

void QVLIndoorMapPinWithTextMarkerView::initialise(const cg::Rect& frame) {
    ui::View::initialise(frame);
    setBackgroundColor(std::nullopt);
    auto pin = ui::ImageView::create(cg::Rect{0, 0, 12, 12});
    pin->setContentMode(ui::ContentMode::ScaleToFill);
    auto label = ui::Label::create(cg::Rect{0, 13, 50, 37});
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setNumberOfLines(0);
    addSubview(pin);
    addSubview(label);
    // The outlets are weak, so they are set only after both subviews are added.
    pinImageView_ = pin;
    textLabel_ = label;
}
