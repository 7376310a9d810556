#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"

#include <utility>

#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerLayerServices.h"
#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"
#include "QuorvelWendmoor/Markers/QVLMarkerLayerLookup.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"

namespace {

// Where the base marker puts its count badge: the icon's top-right corner, text ending
// there.
constexpr std::int64_t kBadgeAlignmentEndingAtPosition = 2;

}  // namespace

std::shared_ptr<QVLIndoorMapDefaultMarkerWrapper> QVLIndoorMapDefaultMarkerWrapper::create() {
    return std::make_shared<QVLIndoorMapDefaultMarkerWrapper>();
}

QVLIndoorMapDefaultMarkerWrapper::QVLIndoorMapDefaultMarkerWrapper()
    : markerAppearance_(QVLIndoorMapTextMarkerAppearance::create()) {}

std::size_t QVLIndoorMapDefaultMarkerWrapper::hash() const {
    return uuid_.hash();
}

bool QVLIndoorMapDefaultMarkerWrapper::isEqual(const QVLIndoorMapsMarkerWrapper* other) const {
    if (other == this) {
        return true;
    }
    const auto* marker = dynamic_cast<const QVLIndoorMapDefaultMarkerWrapper*>(other);
    return marker != nullptr && marker->hash() == hash();
}

void QVLIndoorMapDefaultMarkerWrapper::setMarkerVisibility(
    QVLIndoorMapMarkerVisibility markerVisibility) {
    markerVisibility_ = markerVisibility;
    if (auto layer = mapMarkersViewForMarker(mapImplementationMarker_)) {
        layer->updateClusteringForMarkersForCurrentLevel();
    }
}

void QVLIndoorMapDefaultMarkerWrapper::setMarkerPosition(cl::LocationCoordinate2D markerPosition) {
    markerPosition_ = markerPosition;
    if (mapImplementationMarker_) {
        mapImplementationMarker_->setPosition(markerPosition);
    }
}

std::any QVLIndoorMapDefaultMarkerWrapper::userInfo() const {
    std::lock_guard lock(userInfoMutex_);
    return userInfo_;
}

void QVLIndoorMapDefaultMarkerWrapper::setUserInfo(std::any userInfo) {
    std::any previous;
    {
        std::lock_guard lock(userInfoMutex_);
        previous = std::exchange(userInfo_, std::move(userInfo));
    }
    // `previous` is released outside the lock: its destructor may run any code.
}

gfx::ImagePtr QVLIndoorMapDefaultMarkerWrapper::lastRenderedIcon() const {
    std::lock_guard lock(iconMutex_);
    return lastRenderedIcon_;
}

void QVLIndoorMapDefaultMarkerWrapper::setLastRenderedIcon(gfx::ImagePtr icon) {
    // Images do not change once made, so the size taken now stays the icon's size.
    const cg::Size dimensions =
        icon ? icon->size() : cg::Size{kDefaultMarkerWidth, kDefaultMarkerHeight};
    std::lock_guard lock(iconMutex_);
    lastRenderedIcon_ = std::move(icon);
    lastRenderedIconAddress_.store(lastRenderedIcon_.get(), std::memory_order_release);
    const std::uint32_t version = iconDimensionsVersion_.load(std::memory_order_relaxed);
    iconDimensionsVersion_.store(version + 1, std::memory_order_relaxed);
    // Release stores rather than a fence (which the race detector cannot follow): a reader
    // that sees either new value also sees the odd version stored before it.
    iconWidth_.store(dimensions.width, std::memory_order_release);
    iconHeight_.store(dimensions.height, std::memory_order_release);
    iconDimensionsVersion_.store(version + 2, std::memory_order_release);
}

cg::Size QVLIndoorMapDefaultMarkerWrapper::markerDimensions() const {
    for (;;) {
        const std::uint32_t before = iconDimensionsVersion_.load(std::memory_order_acquire);
        // Acquire loads: the version read after them is at least the one a writer stored
        // before the values they saw.
        const cg::Size dimensions{iconWidth_.load(std::memory_order_acquire),
                                  iconHeight_.load(std::memory_order_acquire)};
        // An odd version or a changed one means a writer was at work: read again.
        if ((before & 1u) == 0 &&
            iconDimensionsVersion_.load(std::memory_order_relaxed) == before) {
            return dimensions;
        }
    }
}

void QVLIndoorMapDefaultMarkerWrapper::setImageForMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    if (!marker) {
        return;
    }
    if (lastRenderedIconAddress_.load(std::memory_order_acquire) == nullptr && markerAppearance_) {
        setLastRenderedIcon(marker->iconForColor(
            QVLWendmoorHex::colorWithQvlHexString(markerAppearance_->fontColor())));
        setMarkerIconWithClusterCount(marker);
        marker->setGroundAnchor(markerAnchor_);
        return;
    }
    // The attach sets the ground anchor itself afterwards.
    setMarkerIconWithClusterCount(marker);
}

void QVLIndoorMapDefaultMarkerWrapper::setMarkerIconWithClusterCount(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    // The icon's width without taking the icon: without an icon the place is not used.
    setMarkerIconWithClusterCount(marker, {markerDimensions().width, 0.0},
                                  kBadgeAlignmentEndingAtPosition);
}

void QVLIndoorMapDefaultMarkerWrapper::setMarkerIconWithClusterCount(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker, cg::Point position, std::int64_t alignment) {
    if (!marker) {
        return;
    }
    if (addMarkerClusterCountIndicator_ && clusterCount_ > 1) {
        if (useExternalClusterIcon(marker)) {
            return;
        }
        if (const gfx::ImagePtr* badge = unchangedBadge(position, alignment)) {
            showIcon(marker, *badge);
            return;
        }
        showIcon(marker, clusterBadge(lastRenderedIcon(), position, alignment));
        return;
    }
    // A map marker that shows the cached icon already keeps it. The image it holds cannot
    // be gone, so an equal address is the cached icon itself.
    const gfx::Image* cached = lastRenderedIconAddress_.load(std::memory_order_acquire);
    if (cached != nullptr && marker->icon().get() == cached) {
        return;
    }
    showIcon(marker, lastRenderedIcon());
}

const gfx::ImagePtr* QVLIndoorMapDefaultMarkerWrapper::unchangedBadge(cg::Point position,
                                                                      std::int64_t alignment) {
    if (!lastBadge_ || !markerAppearance_) {
        return nullptr;
    }
    BadgeInputs& last = lastBadge_->inputs;
    // The badge holds its icon, so an equal address is the cached icon itself.
    if (last.icon.get() != lastRenderedIconAddress_.load(std::memory_order_acquire) ||
        last.count != clusterCount_ || last.position != position || last.alignment != alignment ||
        last.appearance != markerAppearance_) {
        return nullptr;
    }
    // Each count is read before what it guards, so a change at any time shows.
    const std::uint64_t appearanceChanges = QVLIndoorMapTextMarkerAppearance::changeCount();
    if (appearanceChanges != last.appearanceChanges) {
        if (markerAppearance_->revision() != last.appearanceRevision) {
            return nullptr;
        }
        last.appearanceChanges = appearanceChanges;
    }
    const std::uint64_t measurerGeneration = gfx::TextMeasurer::currentGeneration();
    if (measurerGeneration != last.measurerGeneration) {
        if (gfx::TextMeasurer::current() != last.measurer) {
            return nullptr;
        }
        last.measurerGeneration = measurerGeneration;
    }
    return &lastBadge_->badge;
}

gfx::ImagePtr QVLIndoorMapDefaultMarkerWrapper::clusterBadge(const gfx::ImagePtr& icon,
                                                             cg::Point position,
                                                             std::int64_t alignment) {
    if (!markerAppearance_) {
        // The stand-in appearance follows the global look, which has no revision.
        return QVLMapTextMarkerFactory::addClusterCountToIcon(icon, clusterCount_, position,
                                                              alignment, markerAppearance_);
    }
    // A clustering run hands every root its picture again; the badge drawn last time is
    // reused while everything it was drawn from is unchanged (compared in place: copying
    // the handles would cost reference counts on every root of every run). The revision is
    // read before drawing, so a change during the drawing shows at the next call.
    const std::uint64_t appearanceChanges = QVLIndoorMapTextMarkerAppearance::changeCount();
    const std::uint64_t revision = markerAppearance_->revision();
    const std::uint64_t measurerGeneration = gfx::TextMeasurer::currentGeneration();
    auto measurer = gfx::TextMeasurer::current();
    if (lastBadge_) {
        const BadgeInputs& last = lastBadge_->inputs;
        if (last.icon == icon && last.count == clusterCount_ && last.position == position &&
            last.alignment == alignment && last.appearance == markerAppearance_ &&
            last.appearanceRevision == revision && last.measurer == measurer) {
            return lastBadge_->badge;
        }
    }
    auto badge = QVLMapTextMarkerFactory::addClusterCountToIcon(icon, clusterCount_, position,
                                                                alignment, markerAppearance_);
    lastBadge_ = LastBadge{{icon, clusterCount_, position, alignment, markerAppearance_,
                            appearanceChanges, revision, measurerGeneration, std::move(measurer)},
                           badge};
    return badge;
}

void QVLIndoorMapDefaultMarkerWrapper::showIcon(const QVLIndoorMapSDKMarkerWrapperPtr& marker,
                                                const gfx::ImagePtr& icon) {
    // Handing the map marker the picture it already shows would only make the map prepare
    // it again; a clustering run re-shows every unchanged root. No picture is always
    // handed over: it takes the marker out of the drawing.
    if (!icon || marker->icon() != icon) {
        marker->setIcon(icon);
    }
}

std::shared_ptr<QVLIndoorMapMarkerLayerServices>
QVLIndoorMapDefaultMarkerWrapper::mapMarkersViewForMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    const auto map = marker ? marker->mapView() : nullptr;
    return QVLMarkerLayerLookup::layerOf(map.get());
}

bool QVLIndoorMapDefaultMarkerWrapper::useExternalClusterIcon(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    auto layer = mapMarkersViewForMarker(marker);
    if (!layer) {
        return false;
    }
    auto dataSource = layer->markerLayerDataSource();
    if (!dataSource || !dataSource->respondsToClusterImageForMarker()) {
        return false;
    }
    marker->setIcon(dataSource->clusterImageForMarker(weak_from_this().lock(), lastRenderedIcon(),
                                                      clusterCount_));
    return true;
}
