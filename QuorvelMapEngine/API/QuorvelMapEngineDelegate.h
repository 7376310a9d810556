#pragma once

#include <cstdint>
#include <memory>

#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineCamera.h"

class QuorvelMapMarker;
class QuorvelMapOverlay;
class QuorvelMapTileLayer;

// Receiver of the engine's events; the engine holds it weakly. Every member is
// optional: the defaults do what the engine does for a delegate without the member.
class QuorvelMapEngineDelegate {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapEngineDelegate";

    virtual ~QuorvelMapEngineDelegate() = default;

    // Before every camera change and every gesture step.
    virtual void mapViewWillMoveFromGesture(bool fromGesture) {}
    // The camera has come to rest: change, then idle, with one camera object, always
    // from a task on the main queue.
    virtual void mapViewDidChangeCamera(const QuorvelMapEngineCameraPtr& camera) {}
    virtual void mapViewIdleAtCamera(const QuorvelMapEngineCameraPtr& camera) {}

    // A single tap that hit no tappable marker or element.
    virtual void mapViewDidTapAt(cl::LocationCoordinate2D coordinate) {}
    // A long press that ended without dragging a marker.
    virtual void mapViewDidLongPressAt(cl::LocationCoordinate2D coordinate) {}
    // The first tappable marker under a tap. True means handled; false lets the engine
    // move the camera to the marker.
    virtual bool mapViewDidTapMarker(const std::shared_ptr<QuorvelMapMarker>& marker) {
        return false;
    }
    // The first tappable element under a tap that is no marker.
    virtual void mapViewDidTapAtOverlay(const std::shared_ptr<QuorvelMapOverlay>& overlay) {}
    virtual void mapViewDidBeginDraggingMarker(const std::shared_ptr<QuorvelMapMarker>& marker) {}
    virtual void mapViewDidEndDraggingMarker(const std::shared_ptr<QuorvelMapMarker>& marker) {}
    virtual void mapViewDidDragMarker(const std::shared_ptr<QuorvelMapMarker>& marker) {}

    // A synchronous tile layer needs a tile; null means no picture.
    virtual gfx::ImagePtr tileForX(std::int64_t x, std::int64_t y, std::int64_t zoom) {
        return nullptr;
    }
    // An asynchronous tile layer needs a tile; answer later with the layer's
    // provideTileForX(). Without an answer the tile stays unfinished.
    virtual void tileRequestedForX(std::int64_t x, std::int64_t y, std::int64_t zoom,
                                   const std::shared_ptr<QuorvelMapTileLayer>& layer) {}
};
