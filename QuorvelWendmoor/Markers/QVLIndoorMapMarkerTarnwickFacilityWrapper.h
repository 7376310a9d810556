#pragma once

#include <memory>
#include <string>

#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerPinWithTextWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTarnwickVenueModelMarker.h"

// A facility of the outside platform (toilets, information desk, ...): its logo drawn
// into the top-left 28-point square of the bundle picture "facility-marker", without
// text, standing on its bottom centre. Until the logo arrives the bare picture is shown;
// a facility without logo shows the "emptyVenueCategory" picture on it. The icon is
// composed once and kept; pictures may arrive on any thread, drawing happens on the main
// thread.
class QVLIndoorMapMarkerTarnwickFacilityWrapper : public QVLIndoorMapMarkerPinWithTextWrapper,
                                                  public QVLIndoorMapTarnwickVenueModelMarker {
  public:
    // Edge of the logo square at the top left of the facility picture.
    static constexpr double kLogoSquareSize = 28.0;

    static std::shared_ptr<QVLIndoorMapMarkerTarnwickFacilityWrapper> create();

    QVLIndoorMapMarkerTarnwickFacilityWrapper();

    // The server path of the facility's logo: the venue logo, else the first category's
    // logo; empty when there is none.
    static std::string facilityLogoPath(const TWGenericModelSQLite& venue);

    TWGenericModelSQLitePtr venueModel() const override;
    void setVenueModel(TWGenericModelSQLitePtr venue) override;
    TWGenericModelSQLitePtr venueLocationModel() const override;
    void setVenueLocationModel(TWGenericModelSQLitePtr location) override;

    // The venue's name; empty without the platform.
    std::string description() const override;

    // With a kept icon only the badge hand-over; otherwise shows the placeholder and
    // composes the icon (now, or when the logo arrives).
    void setImageForMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    // The base marker's badge decision at the icon's top-right corner.
    void setMarkerIconWithClusterCount(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    using QVLIndoorMapMarkerPinWithTextWrapper::setMarkerIconWithClusterCount;
    // The icon (a monochrome one in white, scaled to the background's width when its
    // size differs) centred in the top-left square of the background; kept and handed
    // over with the badge. Nothing happens without adapter.
    void assembleFacilityMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker,
                                const gfx::ImagePtr& icon, const gfx::ImagePtr& backgroundIcon);

  private:
    void showPlaceholder(const QVLIndoorMapSDKMarkerWrapperPtr& marker,
                         const gfx::ImagePtr& placeholder);
    void requestLogo(const QVLIndoorMapSDKMarkerWrapperPtr& marker, const std::string& path,
                     const gfx::ImagePtr& placeholder);

    TWGenericModelSQLitePtr venueModel_;
    TWGenericModelSQLitePtr venueLocationModel_;
};

using QVLIndoorMapMarkerTarnwickFacilityWrapperPtr =
    std::shared_ptr<QVLIndoorMapMarkerTarnwickFacilityWrapper>;
