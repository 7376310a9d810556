/*
 * Plain marker standing on its bottom centre, whose colour lives in the appearance's font colour
 * as a hex string.
 */
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerSimple.h"

#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"

std::shared_ptr<QVLIndoorMapMarkerSimple> QVLIndoorMapMarkerSimple::create() {
    return std::make_shared<QVLIndoorMapMarkerSimple>();
}

QVLIndoorMapMarkerSimple::QVLIndoorMapMarkerSimple() {
    setMarkerAnchor({0.5, 1.0});
}

cg::Color QVLIndoorMapMarkerSimple::markerColor() const {
    auto appearance = markerAppearance();
    // Without an appearance the colour comes from an absent hex string.
    return QVLWendmoorHex::colorWithQvlHexString(appearance ? appearance->fontColor()
                                                            : std::nullopt);
}

void QVLIndoorMapMarkerSimple::setMarkerColor(const cg::Color& color) {
    // Without an appearance the colour is dropped.
    if (auto appearance = markerAppearance()) {
        appearance->setFontColor(QVLWendmoorHex::qvl_hexFromColor(color));
    }
}
