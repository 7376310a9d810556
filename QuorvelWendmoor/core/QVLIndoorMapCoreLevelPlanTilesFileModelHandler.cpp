/*
 * Shows a tile-file level plan through the layer the model itself owns. The handler keeps no layer
 * of its own and looks it up through the current model on every call. A show clears the previous
 * model's layer while that model is still current, then runs the shared set-up that swaps the
 * model and the map adapter. Only then does it hook the new model's layer to the new adapter. On
 * Google Maps the layer wrapper is first given a tile layer that the host supplies through the
 * parent view's delegate.
 */
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesFileModelHandler.h"

#include <any>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSSyncTileLayer.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesFileModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

namespace {

// The host's Google Maps synchronous tile layer for `model`, or null when the host has no
// delegate, does not answer, or answers anything but an SDK tile layer (the SDK objects
// travel as std::any: a GMSSyncTileLayerPtr, or any GMSTileLayerPtr).
GMSTileLayerPtr hostGoogleMapsSyncTileLayer(const std::shared_ptr<QVLIndoorMapCoreView>& view,
                                            const QVLWendmoorLevelPlanChangeModelPtr& model) {
    // Each link may be missing: no view, no parent or no delegate ends in null.
    const auto parent = view ? view->parentView() : nullptr;
    const auto delegate = parent ? parent->quorvelMapViewDelegate() : nullptr;
    if (!delegate || !delegate->respondsToGoogleMapsSyncTileLayerForLevelChangeModel()) {
        return nullptr;
    }
    const std::any answer = delegate->googleMapsSyncTileLayerForLevelChangeModel(model);
    // The pointer form of std::any_cast gives null instead of throwing when the type does not
    // match; the synchronous layer type is tried before the general one.
    if (const auto* layer = std::any_cast<GMSSyncTileLayerPtr>(&answer)) {
        return *layer;
    }
    if (const auto* layer = std::any_cast<GMSTileLayerPtr>(&answer)) {
        return *layer;
    }
    return nullptr;
}

}  // namespace

QVLIndoorMapCoreLevelPlanTilesFileModelHandler::~QVLIndoorMapCoreLevelPlanTilesFileModelHandler() {
    takeLayerOffMap();
}

std::shared_ptr<QVLIndoorMapTilesFileLevelPlanModel>
QVLIndoorMapCoreLevelPlanTilesFileModelHandler::tilesFileLevelPlanChangeModel() const {
    return std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeTilesFileModel>(
        levelPlanChangeModel());
}

QVLIndoorMapSDKTilesFileLayerWrapperPtr
QVLIndoorMapCoreLevelPlanTilesFileModelHandler::modelTilesFileLayer() const {
    auto model = tilesFileLevelPlanChangeModel();
    return model ? model->tilesFileLayer() : nullptr;
}

void QVLIndoorMapCoreLevelPlanTilesFileModelHandler::setLevelPlanWithLevelPlanChangeModel(
    const QVLWendmoorLevelPlanChangeModelPtr& model, Completion completion) {
    // Must run before the shared set-up. takeLayerOffMap finds the layer through the current
    // model, so once the model is replaced it would reach the new layer instead of the old one.
    cleanUpHandler();
    performSharedLevelPlanSetUp(model);
    auto layer = modelTilesFileLayer();
    auto view = quorvelMapView();
    if (auto googleMaps = std::dynamic_pointer_cast<QVLGoogleMapsTilesFileLayerWrapper>(layer)) {
        // On Google Maps the host draws the tiles with its own synchronous layer, which
        // asks the model for them.
        googleMaps->setTilesFileLayer(hostGoogleMapsSyncTileLayer(view, model));
    }
    // Without a layer or a view nothing goes on the map, yet the transition and its completion
    // still run.
    if (layer && view) {
        layer->setMapView(view->mapViewWrapper());
        layer->setZIndex(kQVLWendmoorZIndexGroundOverlay);
    }
    finishedTransitioningToNewLevelPlanWithCompletion(std::move(completion));
}

void QVLIndoorMapCoreLevelPlanTilesFileModelHandler::updateLevelplanImage() {
    auto layer = modelTilesFileLayer();
    auto view = quorvelMapView();
    if (layer) {
        // Clearing the tiles, then detaching and reattaching the layer, makes the map ask for
        // every tile afresh; with the view gone the layer stays off the map.
        layer->clearTileCache();
        layer->setMapView(nullptr);
        layer->setMapView(view ? view->mapViewWrapper() : nullptr);
    }
    clearTemporaryLowResolutionLevelplan();
}

void QVLIndoorMapCoreLevelPlanTilesFileModelHandler::cleanUpHandler() {
    QVLIndoorMapCoreLevelPlanAbstractHandler::cleanUpHandler();
    takeLayerOffMap();
}

void QVLIndoorMapCoreLevelPlanTilesFileModelHandler::takeLayerOffMap() {
    // The destructor reaches here too, so a handler that goes takes its current model's layer off
    // the map; the Google Maps wrapper also drops the host's tile layer.
    if (auto layer = modelTilesFileLayer()) {
        layer->setMapView(nullptr);
        layer->clearTileCache();
        if (auto googleMaps =
                std::dynamic_pointer_cast<QVLGoogleMapsTilesFileLayerWrapper>(layer)) {
            googleMaps->setTilesFileLayer(nullptr);
        }
    }
}
