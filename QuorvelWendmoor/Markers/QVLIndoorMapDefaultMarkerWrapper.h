#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "Platform/gfx/Image.h"
#include "Platform/gfx/TextMeasurer.h"
#include "Platform/ns/UUID.h"
#include "Platform/rt/LiveTally.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTextMarkerAppearance.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapsMarkerWrapper.h"

class QVLIndoorMapMarkerLayerServices;

// The library's marker: every member of QVLIndoorMapsMarkerWrapper as stored state, the
// icon hand-over with the count badge, and identity by a UUID (two markers are equal when
// their hashes are). Base of every built-in marker kind. Made with create() (or
// std::make_shared of a subclass): the marker hands itself to the host's data source, so
// it must be owned by a std::shared_ptr. Live markers count in
// rt::LiveCount<QVLIndoorMapDefaultMarkerWrapper>.
class QVLIndoorMapDefaultMarkerWrapper
    : public QVLIndoorMapsMarkerWrapper,
      public std::enable_shared_from_this<QVLIndoorMapDefaultMarkerWrapper>,
      public rt::LiveCount<QVLIndoorMapDefaultMarkerWrapper> {
  public:
    static std::shared_ptr<QVLIndoorMapDefaultMarkerWrapper> create();

    // New UUID, anchor (0.5, 0.5), count indicator on, a new appearance, tappable, not
    // draggable; everything else zero or null.
    QVLIndoorMapDefaultMarkerWrapper();

    // --- identity
    const ns::UUID& uuid() const { return uuid_; }
    // The hash of the UUID.
    std::size_t hash() const override;
    // True for the same object and for any marker of this class (or a subclass) with an
    // equal hash; false for null and for every other object.
    bool isEqual(const QVLIndoorMapsMarkerWrapper* other) const override;

    // --- required members
    QVLIndoorMapMarkerState markerState() const override { return markerState_; }
    void setMarkerState(QVLIndoorMapMarkerState markerState) override {
        markerState_ = markerState;
    }
    QVLIndoorMapMarkerVisibility markerVisibility() const override { return markerVisibility_; }
    // Stores it, then asks the marker layer showing this marker, when there is one, for a
    // layer pass.
    void setMarkerVisibility(QVLIndoorMapMarkerVisibility markerVisibility) override;
    cl::LocationCoordinate2D markerPosition() const override { return markerPosition_; }
    // Stores it and moves the adapter, when there is one, there at once.
    void setMarkerPosition(cl::LocationCoordinate2D markerPosition) override;
    std::int64_t markerLevelNumber() const override { return markerLevelNumber_; }
    void setMarkerLevelNumber(std::int64_t level) override { markerLevelNumber_ = level; }
    // Read and written atomically.
    std::any userInfo() const override;
    void setUserInfo(std::any userInfo) override;
    QVLIndoorMapSDKMarkerWrapperPtr mapImplementationMarker() const override {
        return mapImplementationMarker_;
    }
    void setMapImplementationMarker(QVLIndoorMapSDKMarkerWrapperPtr marker) override {
        mapImplementationMarker_ = std::move(marker);
    }

    // --- optional members, all answered
    bool respondsToMarkerDimensions() const override { return true; }
    // The size of the cached icon, else kDefaultMarkerWidth x kDefaultMarkerHeight.
    cg::Size markerDimensions() const override;
    bool respondsToSetImageForMarker() const override { return true; }
    // Without a cached icon but with an appearance: caches the adapter's default marker
    // image in the appearance's font colour, hands it over and sets the ground anchor.
    // Otherwise only hands the cached icon over (with the badge decision).
    void setImageForMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    bool respondsToMarkerAnchor() const override { return true; }
    cg::Point markerAnchor() const override { return markerAnchor_; }
    void setMarkerAnchor(cg::Point markerAnchor) { markerAnchor_ = markerAnchor; }
    bool respondsToShouldClusterMarker() const override { return true; }
    bool shouldClusterMarker() const override { return !shouldBeExcludedFromClustering_; }
    bool respondsToMarkerPriority() const override { return true; }
    double markerPriority() const override { return markerPriority_; }
    bool respondsToSetMarkerPriority() const override { return true; }
    void setMarkerPriority(double markerPriority) override { markerPriority_ = markerPriority; }
    bool respondsToClusterCount() const override { return true; }
    std::int64_t clusterCount() const override { return clusterCount_; }
    bool respondsToSetClusterCount() const override { return true; }
    void setClusterCount(std::int64_t clusterCount) override { clusterCount_ = clusterCount; }
    bool respondsToMarkerIsTappable() const override { return true; }
    bool markerIsTappable() const override { return markerIsTappable_; }
    bool respondsToSetMarkerIsTappable() const override { return true; }
    void setMarkerIsTappable(bool tappable) override { markerIsTappable_ = tappable; }
    bool respondsToMarkerIsDraggable() const override { return true; }
    bool markerIsDraggable() const override { return markerIsDraggable_; }
    bool respondsToSetMarkerIsDraggable() const override { return true; }
    void setMarkerIsDraggable(bool draggable) override { markerIsDraggable_ = draggable; }
    bool respondsToMarkerAppearance() const override { return true; }
    QVLIndoorMapTextMarkerAppearancePtr markerAppearance() const override {
        return markerAppearance_;
    }
    bool respondsToSetMarkerAppearance() const override { return true; }
    void setMarkerAppearance(QVLIndoorMapTextMarkerAppearancePtr appearance) override {
        markerAppearance_ = std::move(appearance);
    }
    bool respondsToSetAddMarkerClusterCountIndicator() const override { return true; }
    void setAddMarkerClusterCountIndicator(bool addIndicator) override {
        addMarkerClusterCountIndicator_ = addIndicator;
    }
    bool addMarkerClusterCountIndicator() const { return addMarkerClusterCountIndicator_; }

    // --- own members
    // The cached icon without badge; null until the first icon is made. Read and written
    // atomically.
    gfx::ImagePtr lastRenderedIcon() const;
    void setLastRenderedIcon(gfx::ImagePtr icon);
    // True keeps the marker out of other markers' clusters.
    bool shouldBeExcludedFromClustering() const { return shouldBeExcludedFromClustering_; }
    void setShouldBeExcludedFromClustering(bool excluded) {
        shouldBeExcludedFromClustering_ = excluded;
    }

    // The badge decision with the badge at the icon's top-right corner ((icon width, 0),
    // alignment 2). Marker kinds override it to place their badge elsewhere.
    virtual void setMarkerIconWithClusterCount(const QVLIndoorMapSDKMarkerWrapperPtr& marker);
    // With the indicator on and a count above 1: the host's cluster image when its data
    // source answers one, else the drawn badge; otherwise the cached icon unchanged.
    void setMarkerIconWithClusterCount(const QVLIndoorMapSDKMarkerWrapperPtr& marker,
                                       cg::Point position, std::int64_t alignment);
    // The marker layer of the map the adapter is attached to: that map's event delegate
    // when it is a marker layer; null otherwise.
    static std::shared_ptr<QVLIndoorMapMarkerLayerServices> mapMarkersViewForMarker(
        const QVLIndoorMapSDKMarkerWrapperPtr& marker);
    // True when the host's data source draws cluster icons; the adapter's icon is then its
    // answer (null included).
    bool useExternalClusterIcon(const QVLIndoorMapSDKMarkerWrapperPtr& marker);
    // Sets the map marker's icon unless it already shows that very image.
    static void showIcon(const QVLIndoorMapSDKMarkerWrapperPtr& marker, const gfx::ImagePtr& icon);

  private:
    // The count badge on the icon at that place: the factory's drawing, reused while its
    // inputs stay the same.
    gfx::ImagePtr clusterBadge(const gfx::ImagePtr& icon, cg::Point position,
                               std::int64_t alignment);
    // The badge drawn last when everything it was drawn from is unchanged (the icon being
    // the cached one); null otherwise. Reads neither the icon nor the appearance while no
    // appearance and no text measurer changed since.
    const gfx::ImagePtr* unchangedBadge(cg::Point position, std::int64_t alignment);
    // Everything a drawn badge depends on; the appearance by object and revision, the
    // measurer by object. The process-wide change counts read before them tell that both
    // are unchanged without reading them.
    struct BadgeInputs {
        gfx::ImagePtr icon;
        std::int64_t count = 0;
        cg::Point position;
        std::int64_t alignment = 0;
        QVLIndoorMapTextMarkerAppearancePtr appearance;
        std::uint64_t appearanceChanges = 0;
        std::uint64_t appearanceRevision = 0;
        std::uint64_t measurerGeneration = 0;
        std::shared_ptr<const gfx::TextMeasurer> measurer;
    };
    struct LastBadge {
        BadgeInputs inputs;
        gfx::ImagePtr badge;
    };

    // What a clustering pass reads of every marker comes first, so that it shares as few
    // cache lines as possible (the priority within the first line after the header).
    cl::LocationCoordinate2D markerPosition_{};
    cg::Point markerAnchor_{0.5, 0.5};
    double markerPriority_ = 0.0;
    QVLIndoorMapMarkerState markerState_ = QVLIndoorMapMarkerStateNormal;
    bool shouldBeExcludedFromClustering_ = false;
    // The cached icon's size (the default without one), kept with it so the dimensions are
    // read without touching the image, and without a lock: a pass reads every marker's
    // size, and a locked read would hold back the loads of the next markers. Written
    // under iconMutex_ with the icon.
    // A reader takes width and height between two equal even readings of the version;
    // the writer makes it odd while it writes.
    std::atomic<std::uint32_t> iconDimensionsVersion_{0};
    std::atomic<double> iconWidth_{kDefaultMarkerWidth};
    std::atomic<double> iconHeight_{kDefaultMarkerHeight};
    // What a clustering run reads and writes of a root follows.
    QVLIndoorMapSDKMarkerWrapperPtr mapImplementationMarker_;
    std::int64_t clusterCount_ = 0;
    bool markerIsTappable_ = true;
    bool markerIsDraggable_ = false;
    bool addMarkerClusterCountIndicator_ = true;
    QVLIndoorMapTextMarkerAppearancePtr markerAppearance_;
    mutable std::mutex iconMutex_;
    gfx::ImagePtr lastRenderedIcon_;
    // The cached icon's address, written with it: tells whether there is an icon, and
    // whether an image someone holds is the cached icon, without the lock.
    std::atomic<const gfx::Image*> lastRenderedIconAddress_{nullptr};
    // The badge drawn last; main thread only, like the icon hand-over.
    std::optional<LastBadge> lastBadge_;

    ns::UUID uuid_;
    QVLIndoorMapMarkerVisibility markerVisibility_ = QVLIndoorMapMarkerVisibilityVisible;
    std::int64_t markerLevelNumber_ = 0;
    mutable std::mutex userInfoMutex_;
    std::any userInfo_;
};

using QVLIndoorMapDefaultMarkerWrapperPtr = std::shared_ptr<QVLIndoorMapDefaultMarkerWrapper>;
