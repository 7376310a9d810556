/*
 * Composes a venue pin by tinting a venue or category picture onto bundled pin and shadow images,
 * then draws that pin with the venue name through the pin-with-text base. setImageForMarker reuses
 * the kept icon while markerState() equals the state at the last composition. Otherwise
 * prepareVenueCategoryPinForMarker requests the picture and shows the "emptyVenueCategory"
 * fallback, at once on a first drawing or after a timer. setFinalMarkerImageForMarker composes the
 * pin, cancels the timer, clears the kept icon and redraws. The pin size and padding globals are
 * shared by every venue marker, with per-marker values taking over when positive.
 */
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerTarnwickVenueWrapper.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "QuorvelWendmoor/Markers/QVLMarkerTextTools.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"

// These defaults are process-wide, changed only by the static setters, and read by every venue
// marker without locking.
std::int64_t kQVLVenueMarkerPinSize = 20;
std::int64_t kQVLVenueMarkerIconPadding = 9;

namespace {

// Icon types that keep the picture's own colours.
bool venueIconTypeKeepsColours(std::int64_t iconType) {
    // Only types 1, 3 and 5 keep their colours; every other type is tinted with the marker colour.
    return iconType == 1 || iconType == 3 || iconType == 5;
}

// A pixel count from a number of points and a scale, rounded; numbers beyond the
// integers (a huge pin size from a host) saturate instead of overflowing.
std::int64_t roundedVenuePixelCount(double value) {
    constexpr auto kLimit = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    // NaN gives 0, magnitudes at or beyond the int64 range saturate, and the rest round half away
    // from zero: 20 × 2.0 gives 40, 2.5 gives 3, 1e20 gives the int64 maximum.
    if (std::isnan(value)) {
        return 0;
    }
    if (std::fabs(value) >= kLimit) {
        return value > 0 ? std::numeric_limits<std::int64_t>::max()
                         : std::numeric_limits<std::int64_t>::min();
    }
    return std::llround(value);
}

}  // namespace

std::shared_ptr<QVLIndoorMapMarkerTarnwickVenueWrapper>
QVLIndoorMapMarkerTarnwickVenueWrapper::create() {
    return std::make_shared<QVLIndoorMapMarkerTarnwickVenueWrapper>();
}

QVLIndoorMapMarkerTarnwickVenueWrapper::QVLIndoorMapMarkerTarnwickVenueWrapper() = default;

void QVLIndoorMapMarkerTarnwickVenueWrapper::setMarkerPinSize(std::int64_t size) {
    // The new size is not validated and affects every venue marker from its next composition.
    kQVLVenueMarkerPinSize = size;
}

void QVLIndoorMapMarkerTarnwickVenueWrapper::setMarkerIconPadding(std::int64_t padding) {
    kQVLVenueMarkerIconPadding = padding;
}

std::string QVLIndoorMapMarkerTarnwickVenueWrapper::venueImagePathForIconType(
    const TWGenericModelSQLite& venue, std::int64_t iconType) {
    // Below the venue-logo type the first category with a non-blank logo wins. Without one, or for
    // higher types, the venue logo is used below the venue-image type and the venue image from
    // there on.
    if (iconType < kIconTypeVenueLogo) {
        for (const auto& category : venue.venueCategories()) {
            if (category &&
                !QVLMarkerTextTools::isBlank(category->venueCategoryRelativeLogoUrl())) {
                return category->venueCategoryRelativeLogoUrl();
            }
        }
    }
    return iconType < kIconTypeVenueImage ? venue.venueRelativeLogoUrl()
                                          : venue.venueRelativeImageUrl();
}

TWGenericModelSQLitePtr QVLIndoorMapMarkerTarnwickVenueWrapper::venueModel() const {
    return tarnwickPlatformIsPresent() ? venueModel_ : nullptr;
}

void QVLIndoorMapMarkerTarnwickVenueWrapper::setVenueModel(TWGenericModelSQLitePtr venue) {
    if (!tarnwickPlatformIsPresent()) {
        return;
    }
    venueModel_ = std::move(venue);
    if (venueModel_) {
        // The text is rewritten only for a non-null venue: the name when names are shown, no text
        // otherwise.
        setMarkerText(showVenueName_ ? std::optional(venueModel_->venueName()) : std::nullopt);
    }
}

TWGenericModelSQLitePtr QVLIndoorMapMarkerTarnwickVenueWrapper::venueLocationModel() const {
    return tarnwickPlatformIsPresent() ? venueLocationModel_ : nullptr;
}

void QVLIndoorMapMarkerTarnwickVenueWrapper::setVenueLocationModel(
    TWGenericModelSQLitePtr location) {
    if (!tarnwickPlatformIsPresent()) {
        return;
    }
    venueLocationModel_ = std::move(location);
    if (venueLocationModel_) {
        placeMarkerAtVenueLocation(*this, *venueLocationModel_);
    }
}

void QVLIndoorMapMarkerTarnwickVenueWrapper::setShowVenueName(bool show) {
    showVenueName_ = show;
    auto venue = venueModel();
    // The text is set at once, and cleared when names are hidden or there is no venue; the changed
    // text makes the base redraw on the next attach.
    setMarkerText(show && venue ? std::optional(venue->venueName()) : std::nullopt);
}

gfx::ImagePtr QVLIndoorMapMarkerTarnwickVenueWrapper::venuePinBackgroundImage() const {
    return QVLWendmoorAppearance::imageInWendmoorBundleWithName("venue-marker-pin");
}

gfx::ImagePtr QVLIndoorMapMarkerTarnwickVenueWrapper::venuePinShadowImage() const {
    return QVLWendmoorAppearance::imageInWendmoorBundleWithName("venue-marker-pin-shadow");
}

std::int64_t QVLIndoorMapMarkerTarnwickVenueWrapper::effectivePinSize() const {
    // A custom value of 0 or below falls back to the global, so 0 gives 20 with the defaults.
    return customMarkerPinSize_ > 0 ? customMarkerPinSize_ : kQVLVenueMarkerPinSize;
}

std::int64_t QVLIndoorMapMarkerTarnwickVenueWrapper::effectiveIconPadding() const {
    return customMarkerIconPadding_ > 0 ? customMarkerIconPadding_ : kQVLVenueMarkerIconPadding;
}

std::int64_t QVLIndoorMapMarkerTarnwickVenueWrapper::pictureRequestDimension() const {
    gfx::ImagePtr pin = markerPinImage();
    double scale = pin ? pin->scale() : 0.0;
    // The global pin size is used, not the per-marker one: 20 at scale 2 asks for 40 pixels, and a
    // missing pin image asks for 0.
    return roundedVenuePixelCount(static_cast<double>(kQVLVenueMarkerPinSize) * scale);
}

void QVLIndoorMapMarkerTarnwickVenueWrapper::setImageForMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    if (!markerAppearance()) {
        setMarkerAppearance(QVLIndoorMapTextMarkerAppearance::create());
    }
    // A state change such as becoming selected skips the kept icon, so the pin is recomposed in
    // the other colours.
    if (lastRenderedIcon() && markerState() == lastMarkerState_) {
        drawComposedPinWithText(marker);
        return;
    }
    prepareVenueCategoryPinForMarker(marker);
    // The state is recorded even when the picture has not arrived or no controller exists.
    lastMarkerState_ = markerState();
}

void QVLIndoorMapMarkerTarnwickVenueWrapper::prepareVenueCategoryPinForMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    auto controller = TarnwickSDKController::sharedInstance();
    // Without a controller nothing is drawn or requested.
    if (!controller) {
        return;
    }
    if (!markerAppearance()) {
        setMarkerAppearance(QVLIndoorMapTextMarkerAppearance::create());
    }
    // Whether an earlier drawing is on screen, taken before the fallback below draws.
    bool drawnBefore = lastUsedText().has_value();
    if (!drawnBefore) {
        // On a first drawing the fallback is composed right away, so something is visible while
        // the picture loads.
        setDefaultFallbackIcon(marker);
    }
    markerAppearance()->setMarkerPinSize(static_cast<float>(kQVLVenueMarkerPinSize));

    auto venue = venueModel();
    std::string path = venue ? venueImagePathForIconType(*venue, iconType_) : std::string();
    // The flag is shared with the callback, which may run on another thread; if it runs before the
    // request returns, no timer is started.
    auto arrived = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<QVLIndoorMapMarkerTarnwickVenueWrapper> weakSelf =
        std::static_pointer_cast<QVLIndoorMapMarkerTarnwickVenueWrapper>(weak_from_this().lock());
    controller->requestImageAtRelativeServerRestPath(
        path, pictureRequestDimension(), [weakSelf, marker, arrived](gfx::ImagePtr image) {
            if (!image) {
                return;
            }
            *arrived = true;
            performOnMainThread([weakSelf, marker, image] {
                if (auto self = weakSelf.lock()) {
                    self->setFinalMarkerImageForMarker(marker, image);
                }
            });
        });

    auto self = weakSelf.lock();
    // The fallback is delayed only when an earlier drawing is on screen and the picture has not
    // arrived; the timer then replaces that drawing after kFallbackIconDelay unless an arriving
    // picture cancels it first.
    if (!*arrived && drawnBefore && self) {
        // Any pending timer is cancelled, so at most one fallback is scheduled at a time.
        cancelDefaultIconTimer();
        // The timer holds the marker until it fires or is cancelled.
        defaultIconTimer_ =
            ns::Timer::scheduledTimer(kFallbackIconDelay, false, [self, marker](ns::Timer&) {
                // The timer captures the wrapper strongly through defaultIconTimer_; clearing the
                // field before drawing releases that reference.
                self->defaultIconTimer_ = nullptr;
                self->setDefaultFallbackIcon(marker);
            });
        defaultIconTimer_->userInfo = marker;
    }
}

void QVLIndoorMapMarkerTarnwickVenueWrapper::setDefaultFallbackIcon(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    setFinalMarkerImageForMarker(
        marker, QVLWendmoorAppearance::imageInWendmoorBundleWithName("emptyVenueCategory"));
}

void QVLIndoorMapMarkerTarnwickVenueWrapper::setFinalMarkerImageForMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker, const gfx::ImagePtr& markerIcon) {
    if (!markerAppearance()) {
        setMarkerAppearance(QVLIndoorMapTextMarkerAppearance::create());
    }
    auto appearance = markerAppearance();
    bool selected = markerState() == QVLIndoorMapMarkerStateSelected;
    std::optional<cg::Color> iconColor = QVLWendmoorHex::colorWithQvlHexString(
        selected ? appearance->markerSelectedColor() : appearance->markerColor());
    cg::Color backgroundColor =
        QVLWendmoorHex::colorWithQvlHexString(selected ? appearance->markerSelectedBackgroundColor()
                                                       : appearance->markerBackgroundColor());
    if (venueIconTypeKeepsColours(iconType_)) {
        // Colour-keeping types get no icon tint, but they still get the background colour.
        iconColor.reset();
    }
    auto pinSize = static_cast<double>(effectivePinSize());
    // With pin size 20 and padding 9, the call passes 20, 22, 20 and 9.
    setMarkerPinImage(QVLWendmoorAppearance::combineIconsWithBackground(
        venuePinBackgroundImage(), venuePinShadowImage(), markerIcon, pinSize, pinSize + 2, pinSize,
        static_cast<double>(effectiveIconPadding()), iconColor, backgroundColor));
    // The pending fallback is cancelled so it cannot overwrite the picture just composed.
    cancelDefaultIconTimer();
    // Clearing the kept icon, together with the pin reset in setMarkerPinImage, forces the base to
    // redraw in drawComposedPinWithText.
    setLastRenderedIcon(nullptr);
    drawComposedPinWithText(marker);
}

void QVLIndoorMapMarkerTarnwickVenueWrapper::drawComposedPinWithText(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    // The composed pin carries its colours: draw it uncoloured, at this marker's size.
    auto appearance = markerAppearance();
    std::optional<std::string> markerColor = appearance->markerColor();
    // The marker colour is set to none during the base drawing, so the already coloured pin is not
    // tinted again.
    appearance->setMarkerColor(std::string(kQVLWendmoorAppearanceColorNone));
    appearance->setMarkerPinSize(static_cast<float>(effectivePinSize()));
    QVLIndoorMapMarkerPinWithTextWrapper::setImageForMarker(marker);
    // The saved colour comes back, but the pin size returns to the global value and not to any
    // earlier value of the appearance.
    appearance->setMarkerColor(markerColor);
    appearance->setMarkerPinSize(static_cast<float>(kQVLVenueMarkerPinSize));
}

void QVLIndoorMapMarkerTarnwickVenueWrapper::cancelDefaultIconTimer() {
    if (defaultIconTimer_) {
        // Invalidating stops the fallback from firing, and dropping the timer releases the wrapper
        // it captured.
        defaultIconTimer_->invalidate();
        defaultIconTimer_ = nullptr;
    }
}
