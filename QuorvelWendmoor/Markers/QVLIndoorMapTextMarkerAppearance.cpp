#include "QuorvelWendmoor/Markers/QVLIndoorMapTextMarkerAppearance.h"

#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"

std::shared_ptr<QVLIndoorMapTextMarkerAppearance> QVLIndoorMapTextMarkerAppearance::create() {
    return std::make_shared<QVLIndoorMapTextMarkerAppearance>();
}

QVLIndoorMapTextMarkerAppearance::QVLIndoorMapTextMarkerAppearance()
    : fontColor_(kQVLWendmoorAppearanceGeneralColor) {}

std::optional<std::string> QVLIndoorMapTextMarkerAppearance::fontColor() const {
    std::lock_guard lock(mutex_);
    return fontColor_;
}

void QVLIndoorMapTextMarkerAppearance::setFontColor(std::optional<std::string> fontColor) {
    std::lock_guard lock(mutex_);
    fontColor_ = std::move(fontColor);
}
