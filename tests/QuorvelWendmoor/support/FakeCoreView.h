/*
 * Lets the adapters walk from the tiling host to a tile-file layer: CoreView hands out the current
 * handler, the handler its model, and the model its layer. Each link is an atomic shared pointer,
 * so a background lookup can follow the chain while the test swaps any link from the main thread.
 * The event callbacks only append to plain vectors the test reads afterwards.
 */
#pragma once

// Stand-ins for what the map adapters read of the core view and its level plans: an event
// delegate that records the events and serves as tiling host, and a tile-file plan.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKEventDelegate.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapTilingHost.h"

namespace fake {

class TilesFileModel final : public QVLIndoorMapTilesFileLevelPlanModel {
  public:
    QVLIndoorMapSDKTilesFileLayerWrapperPtr tilesFileLayer() const override {
        // The hook is copied out under the lock and run after the lock is released, so a hook that
        // blocks a background reader does not also block setBeforeRead on the main thread. An
        // empty hook is skipped.
        if (const auto hook = beforeRead()) {
            hook();
        }
        // The layer is loaded after the hook returns, so a layer stored while a reader waits in
        // the hook is the one that reader gets.
        return layer_.load();
    }
    void setTilesFileLayer(QVLIndoorMapSDKTilesFileLayerWrapperPtr layer) {
        layer_.store(std::move(layer));
    }

    // Runs inside every read of the layer, on the reading thread (tests hold a background
    // lookup here). Set from the main thread while lookups may be reading it.
    void setBeforeRead(std::function<void()> hook) {
        std::lock_guard lock(hookMutex_);
        beforeRead_ = std::move(hook);
    }

  private:
    std::function<void()> beforeRead() const {
        std::lock_guard lock(hookMutex_);
        return beforeRead_;
    }

    // Atomic shared pointer, so stores from the test and loads from reading threads need no lock.
    std::atomic<QVLIndoorMapSDKTilesFileLayerWrapperPtr> layer_;
    mutable std::mutex hookMutex_;
    std::function<void()> beforeRead_;
};

class TilesFileHandler final : public QVLIndoorMapTilesFileLevelPlanHandler {
  public:
    std::shared_ptr<QVLIndoorMapTilesFileLevelPlanModel> tilesFileLevelPlanChangeModel()
        const override {
        return model.load();
    }

    // Null until the test stores a model, and then the handler answers null as well.
    std::atomic<std::shared_ptr<QVLIndoorMapTilesFileLevelPlanModel>> model;
};

class CoreView final : public QVLIndoorMapSDKEventDelegate, public QVLIndoorMapTilingHost {
  public:
    // --- tiling host
    bool useBetaMapTilingInQuorvelEngine() const override { return useBetaMapTiling; }
    std::shared_ptr<QVLIndoorMapTilesFileLevelPlanHandler> currentTilesFileLevelPlanHandler()
        const override {
        return handler.load();
    }

    // --- events
    void mapViewWillMoveFromGesture(bool fromGesture) override {
        // The strings differ from those of RecordingHostListener ("willMove YES", not
        // "willMoveFromGesture YES"), so expectations are written per listener.
        events.push_back(std::string("willMove ") + (fromGesture ? "YES" : "NO"));
    }
    void mapViewDidChangeCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override {
        events.push_back("didChangeCamera");
        // Both camera events append to cameras in arrival order, so an index in cameras does not
        // match an index in events once other events are recorded in between.
        cameras.push_back(camera);
    }
    void mapViewIdleAtCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override {
        events.push_back("idleAtCamera");
        cameras.push_back(camera);
    }
    void mapViewDidTapAtCoordinate(cl::LocationCoordinate2D) override {
        events.push_back("tapAtCoordinate");
    }
    void mapViewDidLongPressAtCoordinate(cl::LocationCoordinate2D) override {
        events.push_back("longPressAtCoordinate");
    }
    std::optional<bool> mapViewDidTapMarker(
        const QVLIndoorMapSDKMarkerWrapperPtr& marker) override {
        events.push_back("tapMarker");
        markers.push_back(marker);
        // The delegate's answer to a marker tap is this flag, true unless the test clears it.
        return markerTapHandled;
    }
    void mapViewDidTapOverlay(const QVLIndoorMapSDKOverlayWrapperPtr& overlay) override {
        events.push_back("tapOverlay");
        overlays.push_back(overlay);
    }
    void mapViewDidBeginDraggingMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override {
        events.push_back("beginDragging");
        markers.push_back(marker);
    }
    void mapViewDidEndDraggingMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override {
        events.push_back("endDragging");
        markers.push_back(marker);
    }
    void mapViewDidDragMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override {
        events.push_back("drag");
        markers.push_back(marker);
    }

    bool useBetaMapTiling = false;
    std::atomic<std::shared_ptr<QVLIndoorMapTilesFileLevelPlanHandler>> handler;
    bool markerTapHandled = true;

    // These vectors have no lock, unlike the tiling links above, so they are filled and read on
    // one thread.
    std::vector<std::string> events;
    std::vector<QVLIndoorMapSDKCameraWrapperPtr> cameras;
    std::vector<QVLIndoorMapSDKMarkerWrapperPtr> markers;
    std::vector<QVLIndoorMapSDKOverlayWrapperPtr> overlays;
};

}  // namespace fake
