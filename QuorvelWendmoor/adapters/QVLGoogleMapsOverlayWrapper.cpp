/*
 * Maps the adapter members shared by all Google Maps elements onto one SDK map element, and keeps
 * a weak link to the map adapter the element sits on. setMapView both records that link and moves
 * the SDK object onto or off the SDK map view. The members that only overlays have are reached
 * through a run-time cast.
 */
#include "QuorvelWendmoor/adapters/QVLGoogleMapsOverlayWrapper.h"

#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSOverlay.h"

QVLGoogleMapsOverlayWrapper::QVLGoogleMapsOverlayWrapper(std::shared_ptr<GMSMapElement> overlay)
    : overlay_(std::move(overlay)) {}

std::shared_ptr<QVLGoogleMapsMapWrapper> QVLGoogleMapsOverlayWrapper::googleMapsWrapper() const {
    return googleMapsWrapper_.lock();
}

void QVLGoogleMapsOverlayWrapper::setGoogleMapsWrapper(
    const std::shared_ptr<QVLGoogleMapsMapWrapper>& mapWrapper) {
    googleMapsWrapper_ = mapWrapper;
}

std::any QVLGoogleMapsOverlayWrapper::userData() const {
    const auto* sdkOverlay = dynamic_cast<const GMSOverlay*>(overlay_.get());
    return sdkOverlay ? sdkOverlay->userData() : std::any{};
}

void QVLGoogleMapsOverlayWrapper::setUserData(std::any userData) {
    if (auto* sdkOverlay = dynamic_cast<GMSOverlay*>(overlay_.get())) {
        sdkOverlay->setUserData(std::move(userData));
    }
}

std::shared_ptr<QVLIndoorMapSDKWrapper> QVLGoogleMapsOverlayWrapper::mapView() const {
    return googleMapsWrapper();
}

void QVLGoogleMapsOverlayWrapper::setMapView(
    const std::shared_ptr<QVLIndoorMapSDKWrapper>& mapView) {
    // The cast yields null both for a null argument and for another backend's adapter; the check
    // below tells the two apart.
    auto mapWrapper = std::dynamic_pointer_cast<QVLGoogleMapsMapWrapper>(mapView);
    if (mapView && !mapWrapper) {
        // An engine map adapter: this element cannot go there.
        return;
    }
    googleMapsWrapper_ = mapWrapper;
    if (overlay_) {
        overlay_->setMap(mapWrapper ? mapWrapper->googleMapsMapView() : nullptr);
    }
}

std::int64_t QVLGoogleMapsOverlayWrapper::zIndex() const {
    return overlay_ ? overlay_->zIndex() : 0;
}

void QVLGoogleMapsOverlayWrapper::setZIndex(std::int64_t zIndex) {
    if (overlay_) {
        // Going through uint32 drops the high bits: 4294967301 (2^32 + 5) becomes 5, and
        // 4294967295 becomes -1.
        overlay_->setZIndex(static_cast<std::int32_t>(static_cast<std::uint32_t>(zIndex)));
    }
}

bool QVLGoogleMapsOverlayWrapper::tappable() const {
    const auto* sdkOverlay = dynamic_cast<const GMSOverlay*>(overlay_.get());
    return sdkOverlay && sdkOverlay->tappable();
}

void QVLGoogleMapsOverlayWrapper::setTappable(bool tappable) {
    if (auto* sdkOverlay = dynamic_cast<GMSOverlay*>(overlay_.get())) {
        sdkOverlay->setTappable(tappable);
    }
}
