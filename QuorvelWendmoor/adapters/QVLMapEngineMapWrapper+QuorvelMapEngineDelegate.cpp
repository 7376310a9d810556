// The engine delegate side of QVLMapEngineMapWrapper: engine callbacks become adapter
// events, and tile requests are answered from the shown tile-file level plan.

#include "Platform/dispatch/Queue.h"
#include "QuorvelMapEngine/API/QuorvelLevelPlanNode.h"
#include "QuorvelMapEngine/API/QuorvelMapCircle.h"
#include "QuorvelMapEngine/API/QuorvelMapPolygon.h"
#include "QuorvelMapEngine/API/QuorvelMapPolyline.h"
#include "QuorvelMapEngine/API/QuorvelMapTileLayer.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapTilingHost.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCircleWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineGroundoverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEnginePolygonWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEnginePolylineWrapper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineTilesFileLayerWrapper.h"

namespace {

std::shared_ptr<QVLMapEngineTilesFileLayerWrapper> engineTilesFileLayerOf(
    const QVLIndoorMapTilesFileLevelPlanModel& model) {
    return std::dynamic_pointer_cast<QVLMapEngineTilesFileLayerWrapper>(model.tilesFileLayer());
}

// A new adapter of the element's kind, with an engine element of its own; the kinds are
// tested in this order. Null for any other kind (a tile layer).
std::shared_ptr<QVLMapEngineOverlayWrapper> newOverlayAdapterOfKind(
    const std::shared_ptr<QuorvelMapOverlay>& overlay) {
    if (std::dynamic_pointer_cast<QuorvelLevelPlanNode>(overlay)) {
        return QVLMapEngineGroundoverlayWrapper::create();
    }
    if (std::dynamic_pointer_cast<QuorvelMapCircle>(overlay)) {
        return QVLMapEngineCircleWrapper::create();
    }
    if (std::dynamic_pointer_cast<QuorvelMapPolygon>(overlay)) {
        return QVLMapEnginePolygonWrapper::create();
    }
    if (std::dynamic_pointer_cast<QuorvelMapPolyline>(overlay)) {
        return QVLMapEnginePolylineWrapper::create();
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<QVLIndoorMapSDKMarkerWrapper> QVLMapEngineMapWrapper::eventMarkerFor(
    const std::shared_ptr<QuorvelMapMarker>& marker) {
    auto adapter = QVLMapEngineMarkerWrapper::createWithMarker(marker);
    adapter->setQuorvelMapEngineWrapper(shared_from_this());
    return adapter;
}

std::shared_ptr<QVLIndoorMapSDKOverlayWrapper> QVLMapEngineMapWrapper::eventOverlayFor(
    const std::shared_ptr<QuorvelMapOverlay>& overlay) {
    auto adapter = newOverlayAdapterOfKind(overlay);
    if (!adapter) {
        return nullptr;
    }
    adapter->setUserData(overlay->userInfo());
    adapter->setZIndex(overlay->zIndex());
    adapter->setTappable(overlay->tappable());
    adapter->setQuorvelMapEngineWrapper(shared_from_this());
    return adapter;
}

void QVLMapEngineMapWrapper::mapViewWillMoveFromGesture(bool fromGesture) {
    if (auto delegate = eventDelegate()) {
        delegate->mapViewWillMoveFromGesture(fromGesture);
    }
}

void QVLMapEngineMapWrapper::mapViewDidChangeCamera(const QuorvelMapEngineCameraPtr& camera) {
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidChangeCamera(std::make_shared<QVLMapEngineCameraWrapper>(camera));
    }
}

void QVLMapEngineMapWrapper::mapViewIdleAtCamera(const QuorvelMapEngineCameraPtr& camera) {
    if (auto delegate = eventDelegate()) {
        delegate->mapViewIdleAtCamera(std::make_shared<QVLMapEngineCameraWrapper>(camera));
    }
}

void QVLMapEngineMapWrapper::mapViewDidTapAt(cl::LocationCoordinate2D coordinate) {
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidTapAtCoordinate(coordinate);
    }
}

void QVLMapEngineMapWrapper::mapViewDidLongPressAt(cl::LocationCoordinate2D coordinate) {
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidLongPressAtCoordinate(coordinate);
    }
}

bool QVLMapEngineMapWrapper::mapViewDidTapMarker(const std::shared_ptr<QuorvelMapMarker>& marker) {
    auto delegate = eventDelegate();
    if (!delegate) {
        return false;
    }
    return delegate->mapViewDidTapMarker(eventMarkerFor(marker)).value_or(false);
}

void QVLMapEngineMapWrapper::mapViewDidTapAtOverlay(
    const std::shared_ptr<QuorvelMapOverlay>& overlay) {
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidTapOverlay(eventOverlayFor(overlay));
    }
}

void QVLMapEngineMapWrapper::mapViewDidBeginDraggingMarker(
    const std::shared_ptr<QuorvelMapMarker>& marker) {
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidBeginDraggingMarker(eventMarkerFor(marker));
    }
}

void QVLMapEngineMapWrapper::mapViewDidEndDraggingMarker(
    const std::shared_ptr<QuorvelMapMarker>& marker) {
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidEndDraggingMarker(eventMarkerFor(marker));
    }
}

void QVLMapEngineMapWrapper::mapViewDidDragMarker(const std::shared_ptr<QuorvelMapMarker>& marker) {
    if (auto delegate = eventDelegate()) {
        delegate->mapViewDidDragMarker(eventMarkerFor(marker));
    }
}

std::shared_ptr<QVLIndoorMapTilesFileLevelPlanModel>
QVLMapEngineMapWrapper::currentTilesFileLevelPlanModel() const {
    const auto host = tilingHost();
    const auto handler = host ? host->currentTilesFileLevelPlanHandler() : nullptr;
    return handler ? handler->tilesFileLevelPlanChangeModel() : nullptr;
}

gfx::ImagePtr QVLMapEngineMapWrapper::tileForX(std::int64_t x, std::int64_t y, std::int64_t zoom) {
    const auto model = currentTilesFileLevelPlanModel();
    const auto fileLayer = model ? engineTilesFileLayerOf(*model) : nullptr;
    return fileLayer
               ? fileLayer->tileForX(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y),
                                     static_cast<std::uint64_t>(zoom))
               : nullptr;
}

void QVLMapEngineMapWrapper::tileRequestedForX(std::int64_t x, std::int64_t y, std::int64_t zoom,
                                               const std::shared_ptr<QuorvelMapTileLayer>& layer) {
    // The model is taken now; its tile-file layer is read again when the lookup runs.
    const auto model = currentTilesFileLevelPlanModel();
    const auto requestedFrom = model ? engineTilesFileLayerOf(*model) : nullptr;
    if (!layer || !requestedFrom || requestedFrom->tileLayer() != layer) {
        return;
    }
    const auto generation = requestedFrom->tileDeliveryGeneration();
    dispatch::Queue::global()->async([model, layer, x, y, zoom, generation] {
        const auto fileLayer = engineTilesFileLayerOf(*model);
        if (!fileLayer || fileLayer->tileLayer() != layer) {
            return;
        }
        auto image =
            fileLayer->tileForX(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y),
                                static_cast<std::uint64_t>(zoom));
        // The generation is checked where the tile is applied: on the main thread, where the
        // layer is taken off, put back or given another file. Checked here, a change
        // between the check and the hop to the main thread would let the old tile land.
        dispatch::asyncMain(
            [fileLayer, layer, x, y, zoom, generation, image = std::move(image)]() mutable {
                // Taken off the map, put back or given another file meanwhile: this answer is
                // for an earlier state and would overwrite what the layer holds now.
                if (fileLayer->tileDeliveryGeneration() != generation) {
                    return;
                }
                layer->provideTileForX(x, y, zoom, std::move(image));
            });
    });
}
