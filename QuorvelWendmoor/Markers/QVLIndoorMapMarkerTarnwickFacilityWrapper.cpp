/*
 * Builds a facility icon by drawing a logo over the bundled "facility-marker" picture, showing
 * that picture as a placeholder until the icon is composed. setImageForMarker hands a kept icon
 * straight over; otherwise it shows the placeholder and then either asks the platform controller
 * for the logo or composes at once with the "emptyVenueCategory" picture. The logo callback moves
 * to the main thread and calls assembleFacilityMarker, which keeps the composed icon and hands it
 * over with the badge. The venue models are stored and returned only while
 * tarnwickPlatformIsPresent() holds.
 */
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerTarnwickFacilityWrapper.h"

#include <cmath>

#include "Platform/gfx/ImageContext.h"
#include "QuorvelWendmoor/Markers/QVLMarkerTextTools.h"
#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"

namespace {

// The facility stands on the bottom centre of its picture.
constexpr cg::Point kFacilityAnchor{0.5, 1.0};

}  // namespace

std::shared_ptr<QVLIndoorMapMarkerTarnwickFacilityWrapper>
QVLIndoorMapMarkerTarnwickFacilityWrapper::create() {
    return std::make_shared<QVLIndoorMapMarkerTarnwickFacilityWrapper>();
}

QVLIndoorMapMarkerTarnwickFacilityWrapper::QVLIndoorMapMarkerTarnwickFacilityWrapper() = default;

std::string QVLIndoorMapMarkerTarnwickFacilityWrapper::facilityLogoPath(
    const TWGenericModelSQLite& venue) {
    std::string path = venue.venueRelativeLogoUrl();
    // The first category's logo is used only when that category is non-null; otherwise the blank
    // venue path is returned unchanged.
    if (QVLMarkerTextTools::isBlank(path)) {
        auto categories = venue.venueCategories();
        if (!categories.empty() && categories.front()) {
            path = categories.front()->venueCategoryRelativeLogoUrl();
        }
    }
    return path;
}

TWGenericModelSQLitePtr QVLIndoorMapMarkerTarnwickFacilityWrapper::venueModel() const {
    // Without the platform, reads give null even though a model was stored earlier.
    return tarnwickPlatformIsPresent() ? venueModel_ : nullptr;
}

void QVLIndoorMapMarkerTarnwickFacilityWrapper::setVenueModel(TWGenericModelSQLitePtr venue) {
    if (!tarnwickPlatformIsPresent()) {
        return;
    }
    venueModel_ = std::move(venue);
    // A null venue clears the model but leaves the old marker text in place.
    if (venueModel_) {
        setMarkerText(venueModel_->venueName());
    }
}

TWGenericModelSQLitePtr QVLIndoorMapMarkerTarnwickFacilityWrapper::venueLocationModel() const {
    return tarnwickPlatformIsPresent() ? venueLocationModel_ : nullptr;
}

void QVLIndoorMapMarkerTarnwickFacilityWrapper::setVenueLocationModel(
    TWGenericModelSQLitePtr location) {
    if (!tarnwickPlatformIsPresent()) {
        return;
    }
    venueLocationModel_ = std::move(location);
    if (venueLocationModel_) {
        placeMarkerAtVenueLocation(*this, *venueLocationModel_);
    }
}

std::string QVLIndoorMapMarkerTarnwickFacilityWrapper::description() const {
    auto venue = venueModel();
    return venue ? venue->venueName() : std::string();
}

void QVLIndoorMapMarkerTarnwickFacilityWrapper::setMarkerIconWithClusterCount(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    // This forwards to the default base, which skips the pin-with-text badge offset.
    QVLIndoorMapDefaultMarkerWrapper::setMarkerIconWithClusterCount(marker);
}

void QVLIndoorMapMarkerTarnwickFacilityWrapper::setImageForMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    if (!markerAppearance()) {
        setMarkerAppearance(QVLIndoorMapTextMarkerAppearance::create());
    }
    // A kept icon means composition already happened or a request is pending, so no new request is
    // made.
    if (lastRenderedIcon()) {
        setMarkerIconWithClusterCount(marker);
        return;
    }
    gfx::ImagePtr placeholder =
        QVLWendmoorAppearance::imageInWendmoorBundleWithName("facility-marker");
    showPlaceholder(marker, placeholder);
    auto controller = TarnwickSDKController::sharedInstance();
    // Without a controller the placeholder stays on screen, nothing is kept, and the anchor is not
    // set, so the next attach retries.
    if (!controller) {
        return;
    }
    auto venue = venueModel();
    std::string path = venue ? facilityLogoPath(*venue) : std::string();
    if (!QVLMarkerTextTools::isBlank(path)) {
        requestLogo(marker, path, placeholder);
    } else {
        assembleFacilityMarker(
            marker, QVLWendmoorAppearance::imageInWendmoorBundleWithName("emptyVenueCategory"),
            placeholder);
    }
    setMarkerAnchor(kFacilityAnchor);
}

// The placeholder goes through the badge decision like any icon, but is not kept.
void QVLIndoorMapMarkerTarnwickFacilityWrapper::showPlaceholder(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker, const gfx::ImagePtr& placeholder) {
    // The placeholder borrows the kept-icon slot only to pass through the badge decision; clearing
    // it afterwards keeps lastRenderedIcon() empty.
    setLastRenderedIcon(placeholder);
    setMarkerIconWithClusterCount(marker);
    setLastRenderedIcon(nullptr);
}

void QVLIndoorMapMarkerTarnwickFacilityWrapper::requestLogo(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker, const std::string& path,
    const gfx::ImagePtr& placeholder) {
    // Kept meanwhile, so later attaches hand the placeholder over without asking again.
    setLastRenderedIcon(placeholder);
    double scale = placeholder ? placeholder->scale() : 0.0;
    // The request asks for pixels at the placeholder's scale, so a scale of 2 gives 2 × 28 = 56;
    // without a placeholder it asks for 0.
    auto dimension = static_cast<std::int64_t>(scale * kLogoSquareSize);
    // Only weak references go into the callback, so a pending request keeps neither the wrapper,
    // the adapter marker nor the placeholder alive. If the wrapper is not owned by a shared_ptr,
    // weakSelf is empty and the callback does nothing.
    std::weak_ptr<QVLIndoorMapMarkerTarnwickFacilityWrapper> weakSelf =
        std::static_pointer_cast<QVLIndoorMapMarkerTarnwickFacilityWrapper>(
            weak_from_this().lock());
    std::weak_ptr<QVLIndoorMapSDKMarkerWrapper> weakMarker = marker;
    std::weak_ptr<const gfx::Image> weakPlaceholder = placeholder;
    TarnwickSDKController::sharedInstance()->requestImageAtRelativeServerRestPath(
        path, dimension, [weakSelf, weakMarker, weakPlaceholder](gfx::ImagePtr image) {
            // With no image the kept placeholder stays the icon.
            if (!image) {
                return;
            }
            performOnMainThread([weakSelf, weakMarker, weakPlaceholder, image] {
                auto self = weakSelf.lock();
                auto background = weakPlaceholder.lock();
                // The adapter marker may have gone by now; assembleFacilityMarker then returns
                // without keeping anything.
                if (self && background) {
                    self->assembleFacilityMarker(weakMarker.lock(), image, background);
                }
            });
        });
    // The kept placeholder is handed over again only while the adapter marker still shows no icon.
    if (marker && !marker->icon()) {
        setMarkerIconWithClusterCount(marker);
    }
}

void QVLIndoorMapMarkerTarnwickFacilityWrapper::assembleFacilityMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker, const gfx::ImagePtr& icon,
    const gfx::ImagePtr& backgroundIcon) {
    if (!marker || !backgroundIcon) {
        return;
    }
    gfx::ImagePtr logo = icon;
    // Monochrome logos are tinted white before drawing.
    if (QVLWendmoorAppearance::iconIsMonochrome(logo)) {
        logo = QVLWendmoorAppearance::colouriseMonochromeImage(logo, cg::Color::white());
    }
    cg::Size size = backgroundIcon->size();
    if (logo && logo->size() != size) {
        // Any size mismatch rescales the logo to the background's width, so a 100 by 100 logo on a
        // 40-wide background is requested at width 40.
        logo = QVLLudrinHelpers::imageWithImage(logo, static_cast<std::int64_t>(size.width));
    }
    // The canvas matches the background's size and scale, so the composed icon has the
    // placeholder's dimensions.
    gfx::ImageContext context(size, false, backgroundIcon->scale());
    context.drawImage(*backgroundIcon, cg::Point{0, 0});
    if (logo) {
        cg::Size logoSize = logo->size();
        // The logo is centred in the 28-point square: a 20 by 20 logo lands at (4, 4); a logo
        // wider than 28 gets negative offsets.
        context.drawImage(*logo, cg::Point{(kLogoSquareSize - logoSize.width) / 2,
                                           (kLogoSquareSize - logoSize.height) / 2});
    }
    // Once kept, later attaches take the badge-only path in setImageForMarker.
    setLastRenderedIcon(context.makeImage());
    setMarkerIconWithClusterCount(marker);
}
