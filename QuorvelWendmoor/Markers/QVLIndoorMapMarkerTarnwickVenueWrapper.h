#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/ns/Timer.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerPinWithTextWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTarnwickVenueModelMarker.h"

// Pin edge in points of venue markers without a size of their own (20 at load).
extern std::int64_t kQVLVenueMarkerPinSize;
// Padding of the logo inside the pin (9 at load).
extern std::int64_t kQVLVenueMarkerIconPadding;

// A shop of the outside platform: a pin composed of a background, a shadow and the
// venue's category logo, logo or picture (loaded from the platform), with the venue's
// name under it. The first drawing shows a fallback pin at once and replaces it when
// the picture arrives; the pin is composed again whenever the marker's selection state
// differs from the one of the last composition (selected markers use the selected
// colours), keeping the old pin for up to 0.05 s before the fallback replaces it.
// Pictures may arrive on any thread; drawing always happens on the main thread.
class QVLIndoorMapMarkerTarnwickVenueWrapper : public QVLIndoorMapMarkerPinWithTextWrapper,
                                               public QVLIndoorMapTarnwickVenueModelMarker {
  public:
    // How long a recomposition keeps the old pin before the fallback replaces it.
    static constexpr double kFallbackIconDelay = 0.05;

    // Which picture, and whether it is tinted: 0 and 1 take the first category logo (else
    // the venue logo), 2 and 3 the venue logo, 4 and above the venue picture; 1, 3 and 5
    // keep the picture's own colours, every other type tints it.
    static constexpr std::int64_t kIconTypeCategoryLogo = 0;
    static constexpr std::int64_t kIconTypeVenueLogo = 2;
    static constexpr std::int64_t kIconTypeVenueImage = 4;

    static std::shared_ptr<QVLIndoorMapMarkerTarnwickVenueWrapper> create();

    QVLIndoorMapMarkerTarnwickVenueWrapper();

    // Class members: write the two globals.
    static void setMarkerPinSize(std::int64_t size);
    static void setMarkerIconPadding(std::int64_t padding);

    // The server path of the picture a marker of that icon type shows for the venue:
    // the logo below type 4, else the picture; below type 2 the first category with a
    // logo that is not blank takes its place. Empty when there is none.
    static std::string venueImagePathForIconType(const TWGenericModelSQLite& venue,
                                                 std::int64_t iconType);

    TWGenericModelSQLitePtr venueModel() const override;
    // Stores it (with the platform only); the name becomes the marker text while
    // showVenueName is on.
    void setVenueModel(TWGenericModelSQLitePtr venue) override;
    TWGenericModelSQLitePtr venueLocationModel() const override;
    void setVenueLocationModel(TWGenericModelSQLitePtr location) override;

    bool showVenueName() const { return showVenueName_; }
    // The marker text becomes the venue's name, or none.
    void setShowVenueName(bool show);
    std::int64_t iconType() const { return iconType_; }
    void setIconType(std::int64_t type) { iconType_ = type; }
    // Pin edge and logo padding of this marker when positive; -1 at first.
    std::int64_t customMarkerPinSize() const { return customMarkerPinSize_; }
    void setCustomMarkerPinSize(std::int64_t size) { customMarkerPinSize_ = size; }
    std::int64_t customMarkerIconPadding() const { return customMarkerIconPadding_; }
    void setCustomMarkerIconPadding(std::int64_t padding) { customMarkerIconPadding_ = padding; }
    // The selection state of the last composition.
    std::int64_t lastMarkerState() const { return lastMarkerState_; }
    // The pending fallback timer, or null.
    std::shared_ptr<ns::Timer> defaultIconTimer() const { return defaultIconTimer_; }

    // The pin's background ("venue-marker-pin") and shadow ("venue-marker-pin-shadow");
    // subclasses may draw others.
    virtual gfx::ImagePtr venuePinBackgroundImage() const;
    virtual gfx::ImagePtr venuePinShadowImage() const;

    // Composes the pin anew when the selection state changed since the last composition
    // (or nothing was drawn); otherwise the pin-with-text hand-over, which redraws the
    // composed pin with a changed text.
    void setImageForMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;

    // The steps of a composition, callable by subclasses: start it (fallback, picture
    // request, fallback timer), show the fallback, and compose pin and name from a
    // picture and hand them over.
    void prepareVenueCategoryPinForMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker);
    void setDefaultFallbackIcon(const QVLIndoorMapSDKMarkerWrapperPtr& marker);
    void setFinalMarkerImageForMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker,
                                      const gfx::ImagePtr& markerIcon);

  private:
    std::int64_t effectivePinSize() const;
    std::int64_t effectiveIconPadding() const;
    std::int64_t pictureRequestDimension() const;
    void cancelDefaultIconTimer();
    // The pin-with-text drawing (only when the text changed) and hand-over of the composed
    // pin: uncoloured and at this marker's pin size, as it was composed.
    void drawComposedPinWithText(const QVLIndoorMapSDKMarkerWrapperPtr& marker);

    TWGenericModelSQLitePtr venueModel_;
    TWGenericModelSQLitePtr venueLocationModel_;
    bool showVenueName_ = true;
    std::int64_t iconType_ = kIconTypeCategoryLogo;
    std::int64_t customMarkerPinSize_ = -1;
    std::int64_t customMarkerIconPadding_ = -1;
    std::int64_t lastMarkerState_ = 0;
    std::shared_ptr<ns::Timer> defaultIconTimer_;
};

using QVLIndoorMapMarkerTarnwickVenueWrapperPtr =
    std::shared_ptr<QVLIndoorMapMarkerTarnwickVenueWrapper>;
