/*
 * Maps the shared adapter members onto one engine element, forwarding each call when the element
 * exists and otherwise doing nothing or reading a default. The map adapter is held only weakly;
 * `setMapView` keeps that back-pointer and the element's map in step, whereas
 * `setQuorvelMapEngineWrapper` sets the pointer alone.
 */
#include "QuorvelWendmoor/adapters/QVLMapEngineOverlayWrapper.h"

#include "QuorvelWendmoor/Utils/QVLMemoryPrefetch.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"

QVLMapEngineOverlayWrapper::QVLMapEngineOverlayWrapper(std::shared_ptr<QuorvelMapOverlay> overlay)
    : overlay_(std::move(overlay)), propertyBytes_(propertyBytesOf(overlay_)) {}

void QVLMapEngineOverlayWrapper::prefetchProperties() const {
    QVLMemoryPrefetch::bytes(propertyBytes_.data(), propertyBytes_.size());
}

std::shared_ptr<QVLMapEngineMapWrapper> QVLMapEngineOverlayWrapper::quorvelMapEngineWrapper()
    const {
    return quorvelMapEngineWrapper_.lock();
}

void QVLMapEngineOverlayWrapper::setQuorvelMapEngineWrapper(
    const std::shared_ptr<QVLMapEngineMapWrapper>& mapWrapper) {
    quorvelMapEngineWrapper_ = mapWrapper;
}

std::any QVLMapEngineOverlayWrapper::userData() const {
    return overlay_ ? overlay_->userInfo() : std::any{};
}

bool QVLMapEngineOverlayWrapper::userDataSatisfies(
    const std::function<bool(const std::any&)>& test) const {
    // Without an element the test still runs, on an empty value, so its answer for "no user data"
    // decides the result.
    return overlay_ ? overlay_->userInfoSatisfies(test) : test(std::any{});
}

void QVLMapEngineOverlayWrapper::setUserData(std::any userData) {
    if (overlay_) {
        overlay_->setUserInfo(std::move(userData));
    }
}

std::shared_ptr<QVLIndoorMapSDKWrapper> QVLMapEngineOverlayWrapper::mapView() const {
    return quorvelMapEngineWrapper();
}

void QVLMapEngineOverlayWrapper::setMapView(
    const std::shared_ptr<QVLIndoorMapSDKWrapper>& mapView) {
    // A null map gives a null cast, which passes the check below and takes the element off its
    // map.
    auto mapWrapper = std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(mapView);
    if (mapView && !mapWrapper) {
        // A Google Maps map adapter: this element cannot go there.
        return;
    }
    quorvelMapEngineWrapper_ = mapWrapper;
    if (overlay_) {
        overlay_->setMap(mapWrapper ? mapWrapper->quorvelMapEngine() : nullptr);
    }
}

std::int64_t QVLMapEngineOverlayWrapper::zIndex() const {
    return overlay_ ? overlay_->zIndex() : 0;
}

void QVLMapEngineOverlayWrapper::setZIndex(std::int64_t zIndex) {
    if (overlay_) {
        // Example: 4294967301 (2^32 + 5) becomes 5, and 4294967295 becomes -1.
        const auto low32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(zIndex));
        overlay_->setZIndex(low32);
    }
}

bool QVLMapEngineOverlayWrapper::tappable() const {
    return overlay_ && overlay_->tappable();
}

void QVLMapEngineOverlayWrapper::setTappable(bool tappable) {
    if (overlay_) {
        overlay_->setTappable(tappable);
    }
}
