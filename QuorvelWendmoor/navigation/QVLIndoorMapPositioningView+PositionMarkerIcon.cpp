// The position marker's picture: an arrow while a direction of the user is known, else a
// dot; the host may supply both pictures and the anchor and the look may tint them.
#include <algorithm>
#include <cctype>
#include <string>

#include "Platform/gfx/ImageContext.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/core/QVLMapDirectionHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationDelegate.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapPositioningView.h"

namespace {

constexpr char kPositionMarkerArrowImage[] = "position-marker-arrow";
constexpr char kPositionMarkerDotImage[] = "position-marker-dot";
constexpr char kPositionMarkerBackgroundImage[] = "position_background";
// The library's pictures are composed at this scale.
constexpr double kPositionMarkerIconScale = 2.0;
constexpr std::int64_t kDirectionStateWithIndicator = 1;
constexpr std::int64_t kDirectionStateWithoutIndicator = 2;

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The tint of the position marker, or none for an unset colour or "none" in any case.
std::optional<cg::Color> positionMarkerTint() {
    const auto& setting = kQVLWendmoorAppearancePositionMarkerColor;
    if (!setting || lowercased(*setting) == kQVLWendmoorAppearanceColorNone) {
        return std::nullopt;
    }
    return QVLWendmoorHex::colorWithQvlHexString(setting);
}

// The picture drawn over the white background, both at the origin, at the picture's size.
gfx::ImagePtr composedOverBackground(const gfx::ImagePtr& image) {
    if (!image) {
        return nullptr;
    }
    gfx::ImageContext context(image->size(), false, kPositionMarkerIconScale);
    if (const auto background =
            QVLWendmoorAppearance::imageInWendmoorBundleWithName(kPositionMarkerBackgroundImage)) {
        context.drawImage(*background, cg::Point{0, 0});
    }
    context.drawImage(*image, cg::Point{0, 0});
    return context.makeImage();
}

}  // namespace

void QVLIndoorMapPositioningView::updatePositionMarkerIconWithState() {
    if (!positionMarker_) {
        return;
    }
    const auto& directions = mapDirectionHandler();
    const bool withIndicator = directions && directions->canShowMapMarkerDirectionIndicator();
    const std::int64_t state =
        withIndicator ? kDirectionStateWithIndicator : kDirectionStateWithoutIndicator;
    if (lastPositionMarkerDirectionState_ == state) {
        return;  // the marker carries the right kind of picture already
    }
    positionMarker_->setIcon(possiblyTintedPositionMarkerIcon());
    const auto parent = parentView();
    const auto delegate =
        parent ? parent->hostDelegateAs<QVLIndoorMapNavigationDelegate>() : nullptr;
    positionMarker_->setGroundAnchor(delegate &&
                                             delegate->respondsToMapViewPositionMarkerGroundAnchor()
                                         ? delegate->mapViewPositionMarkerGroundAnchor()
                                         : cg::Point{0.5, 0.5});
    positionMarker_->animateRotationTo(directions ? directions->positionMarkerDirection() : -1.0,
                                       0.0);
    lastPositionMarkerDirectionState_ = state;
}

gfx::ImagePtr QVLIndoorMapPositioningView::possiblyTintedPositionMarkerIcon() const {
    const auto& directions = mapDirectionHandler();
    const bool withIndicator = directions && directions->canShowMapMarkerDirectionIndicator();
    const auto parent = parentView();
    const auto delegate =
        parent ? parent->hostDelegateAs<QVLIndoorMapNavigationDelegate>() : nullptr;
    const bool hostImage =
        delegate && delegate->respondsToMapViewPositionMarkerImageWithDirectionIndicator();

    gfx::ImagePtr image =
        hostImage ? delegate->mapViewPositionMarkerImageWithDirectionIndicator(withIndicator)
                  : QVLWendmoorAppearance::imageInWendmoorBundleWithName(
                        withIndicator ? kPositionMarkerArrowImage : kPositionMarkerDotImage);
    if (const auto tint = positionMarkerTint()) {
        image = QVLWendmoorAppearance::colouriseMonochromeImage(image, tint);
    }
    // A host's picture is used as it is, without the library's background.
    return hostImage ? image : composedOverBackground(image);
}
