#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "QuorvelMapEngine/API/QuorvelMapOverlay.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKOverlayWrapper.h"

class QVLMapEngineMapWrapper;

// Base of the engine's element adapters: owns one engine element (`overlay`) and maps the
// common adapter members onto it. `userData`, `zIndex` and `tappable` live in the element.
//
// Without an engine (or with one whose factory answers null) an adapter has no element;
// it then does nothing and reads defaults (no user data, z-index 0, not tappable).
class QVLMapEngineOverlayWrapper : public virtual QVLIndoorMapSDKOverlayWrapper {
  public:
    // The engine element, or null (see above).
    const std::shared_ptr<QuorvelMapOverlay>& overlay() const { return overlay_; }

    // The map adapter the element is on, held weakly.
    std::shared_ptr<QVLMapEngineMapWrapper> quorvelMapEngineWrapper() const;
    // Sets only the back-pointer, without touching the element: the adapters that events
    // carry point to the sending map without putting anything on it.
    void setQuorvelMapEngineWrapper(const std::shared_ptr<QVLMapEngineMapWrapper>& mapWrapper);

    std::any userData() const override;
    void setUserData(std::any userData) override;
    bool userDataSatisfies(const std::function<bool(const std::any&)>& test) const override;
    std::shared_ptr<QVLIndoorMapSDKWrapper> mapView() const override;
    // Stores the map adapter and sets the element's `map` to its engine; null takes the
    // element off. A map adapter of another backend is ignored: the element stays where it
    // is.
    void setMapView(const std::shared_ptr<QVLIndoorMapSDKWrapper>& mapView) override;
    std::int64_t zIndex() const override;
    // Keeps the low 32 bits, sign-extended.
    void setZIndex(std::int64_t zIndex) override;
    bool tappable() const override;
    void setTappable(bool tappable) override;
    // Prefetches the element's property storage, located when the element was set.
    void prefetchProperties() const override;

  protected:
    explicit QVLMapEngineOverlayWrapper(std::shared_ptr<QuorvelMapOverlay> overlay);
    void setOverlay(std::shared_ptr<QuorvelMapOverlay> overlay) {
        overlay_ = std::move(overlay);
        propertyBytes_ = propertyBytesOf(overlay_);
    }

  private:
    static std::span<const std::byte> propertyBytesOf(
        const std::shared_ptr<QuorvelMapOverlay>& overlay) {
        return overlay ? overlay->propertyBytes() : std::span<const std::byte>{};
    }

    std::shared_ptr<QuorvelMapOverlay> overlay_;
    // Where the element keeps its properties, asked once: a prefetch must not wait for the
    // element's own lines to find them.
    std::span<const std::byte> propertyBytes_;
    std::weak_ptr<QVLMapEngineMapWrapper> quorvelMapEngineWrapper_;
};
