/*
 * Runs the marker layer of the map-view chain. It keeps the displayed level's markers as
 * key-to-list groups, with the reserved permanent key holding markers the host adds across levels.
 * A reload asks the data source for the level's groups and carries the permanent list over. The
 * layer pass then gives visible markers to the clustering manager, clustered or one by one.
 * Selection, visibility changes and taps all end in that pass. A bottom info sheet slides in and
 * out through its bottom layout constraint, and initialise must run first because it creates the
 * clustering manager the passes use.
 */
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkersView.h"

#include <algorithm>
#include <cmath>

#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/NibRegistry.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomView.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomViewType.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"

#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusteringManager.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkersDelegate.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

namespace {

// A group is permanent only by key equality with the reserved key; permanentMarkers() returns the
// first such group.
bool isPermanentGroup(
    const std::pair<std::string, std::vector<QVLIndoorMapsMarkerWrapperPtr>>& group) {
    return group.first == kQVLWendmoorPermanentMarkers;
}

// Identity goes through isEqual, and a null on either side never matches, so a null argument
// matches no marker.
bool sameMarker(const QVLIndoorMapsMarkerWrapperPtr& a, const QVLIndoorMapsMarkerWrapperPtr& b) {
    return a && b && a->isEqual(b.get());
}

}  // namespace

QVLIndoorMapMarkersView::QVLIndoorMapMarkersView() = default;

QVLIndoorMapMarkersView::~QVLIndoorMapMarkersView() = default;

void QVLIndoorMapMarkersView::initialise(const cg::Rect& frame,
                                         const std::shared_ptr<QVLWendmoorSettings>& parentView) {
    QVLIndoorMapCoreView::initialise(frame, parentView);
    setClipsToBounds(true);
    // The layer pass returns early without this manager, so no marker shows before initialise.
    clusterManager_ = std::make_shared<QVLMapMarkerClusteringManager>();
    clusterManager_->setMapView(sharedServices());
    enableMarkerClustering_ = true;
    // The sheet comes from the nib at its default height; if the nib yields nothing,
    // addMarkerDetailBottomView ignores it and the layer has no sheet.
    addMarkerDetailBottomView(
        ui::NibRegistry::shared().instantiateFirst(QVLIndoorMapMarkerInfoBottomView::kNibName),
        QVLIndoorMapMarkerInfoBottomView::kDefaultHeight);
}

void QVLIndoorMapMarkersView::teardown() {
    // Clustered items are cleared first, then every held marker lets go of its map marker, before
    // the base view tears down.
    if (clusterManager_) {
        clusterManager_->clearItems();
    }
    letGoOfMarkers();
    QVLIndoorMapCoreView::teardown();
}

std::shared_ptr<QVLIndoorMapMarkerLayerServices> QVLIndoorMapMarkersView::sharedServices() {
    // Null when the shared core view is not also a marker-layer services object.
    return std::dynamic_pointer_cast<QVLIndoorMapMarkerLayerServices>(sharedCoreView());
}

float QVLIndoorMapMarkersView::markerLayerClusteringMinimumOverlappingRatio() const {
    const auto parent = parentView();
    // Without a parent the ratio is 0 and the count indicator stays on.
    return parent ? parent->clusteringMinimumOverlappingRatio() : 0.0f;
}

bool QVLIndoorMapMarkersView::markerLayerAddMarkerClusterCountIndicator() const {
    const auto parent = parentView();
    return parent ? parent->addMarkerClusterCountIndicator() : true;
}

bool QVLIndoorMapMarkersView::clusteringEnabledForHost() const {
    return enableMarkerClustering_;
}

bool QVLIndoorMapMarkersView::markerIsVisible(const QVLIndoorMapsMarkerWrapper& marker) const {
    return marker.markerVisibility() == QVLIndoorMapMarkerVisibilityVisible;
}

// --- the marker dictionary

std::vector<QVLIndoorMapsMarkerWrapperPtr>* QVLIndoorMapMarkersView::permanentMarkers() {
    const auto group = std::find_if(markerGroups_.begin(), markerGroups_.end(), isPermanentGroup);
    return group == markerGroups_.end() ? nullptr : &group->second;
}

std::vector<QVLIndoorMapsMarkerWrapperPtr>&
QVLIndoorMapMarkersView::permanentMarkersCreatingList() {
    if (auto* list = permanentMarkers()) {
        return *list;
    }
    // emplace_back may move the groups, so a pointer from an earlier permanentMarkers() call must
    // not be used after this; the new list is reached through back().
    markerGroups_.emplace_back(kQVLWendmoorPermanentMarkers,
                               std::vector<QVLIndoorMapsMarkerWrapperPtr>{});
    return markerGroups_.back().second;
}

std::vector<QVLIndoorMapsMarkerWrapperPtr> QVLIndoorMapMarkersView::allMarkers() const {
    std::vector<QVLIndoorMapsMarkerWrapperPtr> markers;
    for (const auto& group : markerGroups_) {
        // Group order is kept, and the vector holds copies of the shared pointers, so callers can
        // iterate while the groups change.
        markers.insert(markers.end(), group.second.begin(), group.second.end());
    }
    return markers;
}

void QVLIndoorMapMarkersView::detachMarker(const QVLIndoorMapsMarkerWrapper& marker) {
    if (const auto adapter = marker.mapImplementationMarker()) {
        // Only takes the map marker off the map; the link and user data stay so a later pass can
        // show it again.
        adapter->setMapView(nullptr);
    }
}

void QVLIndoorMapMarkersView::letGoOfMarker(QVLIndoorMapsMarkerWrapper& marker) {
    if (const auto adapter = marker.mapImplementationMarker()) {
        adapter->setMapView(nullptr);
        // Unlike detachMarker, this also clears the user data and drops the link, so a tap on the
        // old map marker no longer finds the model.
        adapter->setUserData({});
    }
    marker.setMapImplementationMarker(nullptr);
}

void QVLIndoorMapMarkersView::letGoOfMarkers() {
    for (const auto& marker : allMarkers()) {
        letGoOfMarker(*marker);
    }
}

// --- permanent markers

void QVLIndoorMapMarkersView::addPermanentMarker(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    if (!marker) {
        return;
    }
    auto& list = permanentMarkersCreatingList();
    // A marker already listed (by isEqual) is not added twice, but it still goes through the level
    // check and is handled again; this is how the layer pass re-shows listed markers.
    if (std::none_of(list.begin(), list.end(),
                     [&](const auto& held) { return sameMarker(held, marker); })) {
        list.push_back(marker);
    }
    // A marker of another level stays listed but loses its map marker, and is shown once its level
    // is displayed.
    if (marker->markerLevelNumber() != currentLevelNumber()) {
        detachMarker(*marker);
        marker->setMapImplementationMarker(nullptr);
        return;
    }
    // Permanent markers are handed over one by one and are never clustered.
    clusterManager_->handleMarkerWrapper(marker);
}

void QVLIndoorMapMarkersView::removePermanentMarker(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    if (!marker) {
        return;
    }
    if (auto* list = permanentMarkers()) {
        // Removes every entry equal to the marker, not just the first.
        std::erase_if(*list, [&](const auto& held) { return sameMarker(held, marker); });
    }
    // The layer forgets the marker, so it lets go of its map marker too: the map marker
    // refers back to the model through its user data, and nothing would break that cycle.
    letGoOfMarker(*marker);
}

void QVLIndoorMapMarkersView::removeAllPermanentMarkers() {
    const auto* list = permanentMarkers();
    if (!list) {
        return;
    }
    // Iterates over a copy because removePermanentMarker erases from this same list.
    for (const auto& marker : std::vector<QVLIndoorMapsMarkerWrapperPtr>(*list)) {
        removePermanentMarker(marker);
    }
}

// --- reload and the layer pass

void QVLIndoorMapMarkersView::updateMarkersForCurrentLevel() {
    // Both entry points do nothing until the view is ready to animate camera updates.
    if (readyToAnimateCameraRotationAndViewingAngleUpdates()) {
        updateMarkersForCurrentLevelAndReloadDataSource();
    }
}

void QVLIndoorMapMarkersView::updateClusteringForMarkersForCurrentLevel() {
    if (readyToAnimateCameraRotationAndViewingAngleUpdates()) {
        updateMarkersForCurrentLevelFromUnclusteredMarkerWrapperDictionary();
    }
}

void QVLIndoorMapMarkersView::updateMarkersForCurrentLevelAndReloadDataSource() {
    const auto dataSource = mapMarkerDataSource();
    if (!dataSource) {
        // Without a data source nothing is reloaded; the held markers are shown again as they are.
        updateMarkersForCurrentLevelFromUnclusteredMarkerWrapperDictionary();
        return;
    }
    // The optional separates "no permanent group" from an empty one, so an empty list held by the
    // layer still replaces the host's.
    std::optional<std::vector<QVLIndoorMapsMarkerWrapperPtr>> permanent;
    if (auto* list = permanentMarkers()) {
        permanent = *list;
    }
    for (const auto& group : markerGroups_) {
        if (isPermanentGroup(group)) {
            continue;
        }
        // Non-permanent markers lose their map markers because the reloaded groups replace them;
        // permanent ones keep theirs.
        for (const auto& marker : group.second) {
            letGoOfMarker(*marker);
        }
    }

    auto groups = dataSource->mapMarkerWrappersForLevel(currentLevelNumber());
    // A host's null entries would fail every later step: they are dropped here.
    for (auto& group : groups) {
        std::erase(group.second, nullptr);
    }
    // When the layer holds a permanent list, any host group under the reserved key is dropped and
    // the list is appended last; otherwise a host group under that key becomes the permanent list.
    if (permanent) {
        std::erase_if(groups, isPermanentGroup);
        groups.emplace_back(kQVLWendmoorPermanentMarkers, std::move(*permanent));
    }
    markerGroups_ = std::move(groups);
    updateMarkersForCurrentLevelFromUnclusteredMarkerWrapperDictionary();
}

void QVLIndoorMapMarkersView::updateMarkersForCurrentLevelFromUnclusteredMarkerWrapperDictionary() {
    if (!clusterManager_) {
        return;
    }
    // Copies: a marker's own setters may run this pass again, and the host may change
    // the dictionary from its callbacks.
    const auto groups = markerGroups_;
    for (const auto& group : groups) {
        if (!isPermanentGroup(group)) {
            continue;
        }
        // Visible permanent markers count as a cluster of one and go through addPermanentMarker,
        // which rechecks the level; hidden ones are only detached.
        for (const auto& marker : group.second) {
            if (markerIsVisible(*marker)) {
                marker->setClusterCount(1);
                addPermanentMarker(marker);
            } else {
                detachMarker(*marker);
            }
        }
    }

    // Each pass starts from no cluster items, so markers not re-added below drop out of
    // clustering.
    clusterManager_->clearItems();
    const bool clustering = clusteringEnabledForHost();
    for (const auto& group : groups) {
        if (isPermanentGroup(group)) {
            continue;
        }
        for (const auto& marker : group.second) {
            if (!markerIsVisible(*marker)) {
                // With clustering on, a hidden marker is simply not added; with it off, the marker
                // is detached here directly.
                if (!clustering) {
                    detachMarker(*marker);
                }
                continue;
            }
            if (clustering) {
                clusterManager_->addMarker(marker);
            } else {
                marker->setClusterCount(1);
                clusterManager_->handleMarkerWrapper(marker);
            }
        }
    }
    if (clustering) {
        // Items are sorted by priority before clustering, so the order of the groups does not
        // decide the result.
        clusterManager_->algorithm().sortClusterItemsByPriority();
        clusterManager_->cluster();
    }
}

// --- visibility and selection

void QVLIndoorMapMarkersView::hideAllMarkersOnCurrentLevelExcept(
    const QVLIndoorMapsMarkerWrapperPtr& marker) {
    for (const auto& held : allMarkers()) {
        // With a null or unheld argument, every marker becomes hidden.
        held->setMarkerVisibility(sameMarker(held, marker) ? QVLIndoorMapMarkerVisibilityVisible
                                                           : QVLIndoorMapMarkerVisibilityHidden);
    }
    updateClusteringForMarkersForCurrentLevel();
}

void QVLIndoorMapMarkersView::setAllMarkersVisibleForCurrentLevel() {
    for (const auto& held : allMarkers()) {
        held->setMarkerVisibility(QVLIndoorMapMarkerVisibilityVisible);
    }
    updateClusteringForMarkersForCurrentLevel();
}

void QVLIndoorMapMarkersView::selectMarkerAtCurrentLevel(
    const QVLIndoorMapsMarkerWrapperPtr& marker) {
    // Example: A is selected and B is tapped while normal; A becomes Normal and B Selected, and
    // changed holds both in allMarkers order. A not-selectable target stays as it is, and a target
    // that is already selected is not reported again.
    std::vector<QVLIndoorMapsMarkerWrapperPtr> changed;
    for (const auto& held : allMarkers()) {
        const auto state = held->markerState();
        if (sameMarker(held, marker)) {
            if (state != QVLIndoorMapMarkerStateNotSelectable &&
                state != QVLIndoorMapMarkerStateSelected) {
                held->setMarkerState(QVLIndoorMapMarkerStateSelected);
                changed.push_back(held);
            }
        } else if (state == QVLIndoorMapMarkerStateSelected) {
            held->setMarkerState(QVLIndoorMapMarkerStateNormal);
            changed.push_back(held);
        }
    }
    const auto dataSource = mapMarkerDataSource();
    // The data source hears of the changes only after all states are set, so each callback sees
    // the final selection.
    if (dataSource && dataSource->respondsToDidChangeMarkerState()) {
        for (const auto& held : changed) {
            dataSource->didChangeMarkerState(held);
        }
    }
    // A pass follows so the markers are drawn again for their new states, even when nothing
    // changed.
    updateMarkersForCurrentLevelFromUnclusteredMarkerWrapperDictionary();
}

// --- map events

void QVLIndoorMapMarkersView::mapViewIdleAtCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) {
    QVLIndoorMapCoreView::mapViewIdleAtCamera(camera);
    // Reclustering at idle needs clustering on, a ready view and a manager; the base view always
    // hears of the idle first.
    if (clusteringEnabledForHost() && readyToAnimateCameraRotationAndViewingAngleUpdates() &&
        clusterManager_) {
        clusterManager_->mapViewIdleAtCamera(camera);
    }
}

std::optional<bool> QVLIndoorMapMarkersView::mapViewDidTapMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    const auto model =
        marker ? QVLIndoorMapsMarkerUserData::markerFromUserData(marker->userData()) : nullptr;
    if (model) {
        // A tap on a layer marker is answered only by the tap rule, and the base view does not
        // hear of it.
        return markerTapIsHandled(model);
    }
    if (marker && marker == positionMarker()) {
        // A tap on the position marker is reported as not handled and skips the base view.
        return false;
    }
    return QVLIndoorMapCoreView::mapViewDidTapMarker(marker);
}

void QVLIndoorMapMarkersView::mapViewDidEndDraggingMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    if (const auto model = marker
                               ? QVLIndoorMapsMarkerUserData::markerFromUserData(marker->userData())
                               : nullptr) {
        // The model takes the dragged position before the base view passes the event on, so the
        // host reads the new position.
        model->setMarkerPosition(marker->position());
    }
    QVLIndoorMapCoreView::mapViewDidEndDraggingMarker(marker);
}

bool QVLIndoorMapMarkersView::markerTapIsHandled(const QVLIndoorMapsMarkerWrapperPtr& model) {
    const auto state = model->markerState();
    // Example: with no data source, a Normal marker's tap counts as handled and a Selected
    // marker's does not. A not-selectable marker is always handled, whatever the data source says.
    if (state == QVLIndoorMapMarkerStateNotSelectable) {
        return true;
    }
    bool handled = state != QVLIndoorMapMarkerStateSelected;
    const auto dataSource = mapMarkerDataSource();
    if (dataSource && dataSource->respondsToShouldScrollToMarkerThatHasBeenTappedForWrapper()) {
        // A data source that wants the scroll makes the tap unhandled and pauses automatic camera
        // updates; one that declines makes it handled for any selectable state.
        if (dataSource->shouldScrollToMarkerThatHasBeenTappedForWrapper(model)) {
            suspendAutomaticCameraUpdatesTemporarily();
            handled = false;
        } else {
            handled = true;
        }
    }
    return handled;
}

void QVLIndoorMapMarkersView::centerMapAroundMarker(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    if (!marker) {
        return;
    }
    // The camera moves to every selected marker, shown or not (hidden, or held in another
    // marker's cluster).
    const auto map = mapViewWrapper();
    const auto current = map ? map->camera() : nullptr;
    if (current) {
        // Only the target changes; zoom, bearing and viewing angle come from the current camera.
        // Without a camera nothing moves, but the tap rule below still runs.
        map->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(
            marker->markerPosition(), current->zoom(), current->bearing(),
            current->viewingAngle()));
    }
    // Then the tap rule, as for a tap on the marker's map marker. It is applied to the
    // marker itself: a map marker off the map may no longer carry its marker (the engine
    // keeps it only while attached), and the host would hear of a tap on a foreign marker.
    // A marker that never got a map marker skips it, as a tap on no marker.
    if (marker->mapImplementationMarker()) {
        (void)markerTapIsHandled(marker);
    }
}

void QVLIndoorMapMarkersView::updateClusterManagerMapViewAndCluster() {
    // Needs a window and a valid level; otherwise neither a reload nor a recluster happens.
    if (!window() || currentLevelNumber() == kQVLWendmoorInvalidLevelNumber) {
        return;
    }
    updateMarkersForCurrentLevel();
    const auto map = mapViewWrapper();
    const auto camera = map ? map->camera() : nullptr;
    // The idle handling is replayed only for a camera with positive zoom.
    if (camera && camera->zoom() > 0.0) {
        mapViewIdleAtCamera(camera);
    }
}

void QVLIndoorMapMarkersView::createNewLevelSwitcher() {
    QVLIndoorMapCoreView::createNewLevelSwitcher();
    if (internalLevelSwitcher() && markerInfoBottomView_) {
        // Keeps the sheet above a newly created level switcher.
        bringSubviewToFront(markerInfoBottomView_);
    }
}

// --- the info sheet

void QVLIndoorMapMarkersView::addMarkerDetailBottomView(const std::shared_ptr<ui::View>& view,
                                                        double height) {
    if (!view) {
        return;
    }
    if (markerInfoBottomView_) {
        // Only one sheet is installed at a time.
        markerInfoBottomView_->removeFromSuperview();
    }
    // Only the built-in sheet gets a back reference to this layer.
    if (const auto builtIn = std::dynamic_pointer_cast<QVLIndoorMapMarkerInfoBottomView>(view)) {
        builtIn->setMapView(std::dynamic_pointer_cast<QVLIndoorMapMarkersView>(sharedCoreView()));
    }
    // A NaN height would poison the layout: it counts as none.
    const double sheetHeight = std::isfinite(height) ? std::fabs(height) : 0.0;
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(view);
    const ui::LayoutConstraint::Views views{{"markerInfoBottomView", view}};
    ui::LayoutConstraint::activateConstraints(
        ui::LayoutConstraint::constraintsWithVisualFormat("H:|[markerInfoBottomView]|", {}, views));
    ui::LayoutConstraint::activateConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "V:[markerInfoBottomView(==bottomViewHeight)]", {{"bottomViewHeight", sheetHeight}},
        views));
    const auto bottom =
        ui::LayoutConstraint::constraintsWithVisualFormat("V:[markerInfoBottomView]|", {}, views);
    for (const auto& constraint : bottom) {
        // A bottom constant of -height is the hidden position and 0 the shown one;
        // toggleMarkerInfoBottomView compares against exactly these values.
        constraint->setConstant(-sheetHeight);
    }
    ui::LayoutConstraint::activateConstraints(bottom);
    // Held weakly; when the format yields no constraint, the expired pointer makes toggling only
    // hide and show.
    markerInfoBottomViewBottomConstraint_ =
        bottom.empty() ? std::weak_ptr<ui::LayoutConstraint>{} : bottom.front();
    markerInfoBottomViewHeight_ = sheetHeight;
    view->setHidden(true);
    markerInfoBottomView_ = view;
}

void QVLIndoorMapMarkersView::toggleMarkerInfoBottomView(bool show) {
    // Without the outside platform's published class or an installed sheet, toggling does nothing.
    if (!TarnwickSDKController::publishedClass() || !markerInfoBottomView_) {
        return;
    }
    const auto sheet = markerInfoBottomView_;
    // A sheet that is not of the sheet type gets no will-toggle call and has no models cleared.
    auto* sheetType = dynamic_cast<QVLIndoorMapMarkerInfoBottomViewType*>(sheet.get());
    if (sheetType && sheetType->respondsToWillToggleMarkerInfoBottomView()) {
        sheetType->willToggleMarkerInfoBottomView(show);
    }
    const auto bottom = markerInfoBottomViewBottomConstraint_.lock();
    const double height = markerInfoBottomViewHeight_;
    const auto parent = parentView();
    const auto animationBlock =
        parent ? parent->markerInfoBottomViewAnimationBlock() : std::function<void(bool)>{};
    const auto clearModels = [sheetType] {
        if (sheetType) {
            sheetType->setVenueLocationModel(nullptr);
            sheetType->setVenueModel(nullptr);
        }
    };
    const auto map = mapViewWrapper();
    if (show) {
        sheet->setHidden(false);
        // Without a constraint, or when it is already at 0, the sheet is only unhidden, with no
        // animation and no padding change.
        if (!bottom || bottom->constant() == 0.0) {
            return;
        }
        bringSubviewToFront(sheet);
        layoutIfNeeded();
        ui::View::animate(0.5, [&] {
            bottom->setConstant(0.0);
            if (map) {
                // The map's bottom padding grows by the sheet height inside the same animation, so
                // map content is not hidden behind the sheet.
                map->setMapPadding({0, 0, height, 0});
            }
            if (animationBlock) {
                animationBlock(true);
            }
            layoutIfNeeded();
        });
        return;
    }
    // Already hidden, or no constraint: the sheet is hidden and its models cleared at once.
    if (!bottom || bottom->constant() == -height) {
        sheet->setHidden(true);
        clearModels();
        return;
    }
    layoutIfNeeded();
    ui::View::animate(
        0.5,
        [&] {
            bottom->setConstant(-height);
            if (map) {
                map->setMapPadding({0, 0, 0, 0});
            }
            if (animationBlock) {
                animationBlock(false);
            }
            layoutIfNeeded();
        },
        [sheet, clearModels, weakBottom = markerInfoBottomViewBottomConstraint_, height](bool) {
            // A show that came while the sheet slid out keeps it shown with its venue.
            const auto current = weakBottom.lock();
            if (current && current->constant() != -height) {
                return;
            }
            // Models are cleared only after the slide-out ends, so the sheet keeps showing its
            // venue while it moves.
            sheet->setHidden(true);
            clearModels();
        });
}

void QVLIndoorMapMarkersView::markerInfoBottomViewTapped() {
    const auto parent = parentView();
    // The host delegate is found through the settings and probed before the call; without a parent
    // nothing happens.
    const auto delegate = parent ? parent->hostDelegateAs<QVLIndoorMapMarkersDelegate>() : nullptr;
    if (delegate && delegate->respondsToMapMarkerInfoViewReceivedTap()) {
        delegate->mapMarkerInfoViewReceivedTap();
    }
}

void QVLIndoorMapMarkersView::didMoveToWindow() {
    QVLIndoorMapCoreView::didMoveToWindow();
    // Reclusters only once the view is in a superview and a window and is ready.
    if (superview() && window() && readyToAnimateCameraRotationAndViewingAngleUpdates()) {
        updateClusterManagerMapViewAndCluster();
    }
}

void QVLIndoorMapMarkersView::setLevelPlanWithLevelPlanChangeModel(
    const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model,
    std::function<void()> completion) {
    // Deselecting everything first tells the data source of each marker that loses its selection
    // before the level changes.
    selectMarkerAtCurrentLevel(nullptr);
    // The completion captures the view weakly so a pending level change does not keep it alive;
    // the caller's completion runs even when the view is gone.
    const std::weak_ptr<QVLIndoorMapMarkersView> weakSelf =
        std::dynamic_pointer_cast<QVLIndoorMapMarkersView>(sharedCoreView());
    QVLIndoorMapCoreView::setLevelPlanWithLevelPlanChangeModel(
        model, [weakSelf, completion = std::move(completion)] {
            if (const auto self = weakSelf.lock()) {
                // The manager gets the layer's services again after the plan change, before any
                // recluster.
                self->clusterManager_->setMapView(self->sharedServices());
                if (self->readyToAnimateCameraRotationAndViewingAngleUpdates()) {
                    self->updateClusterManagerMapViewAndCluster();
                }
                // Each marker still selected by then is centred in turn, so the last selected one
                // in group order decides the final camera, and each also goes through the tap
                // rule.
                for (const auto& marker : self->allMarkers()) {
                    if (marker->markerState() == QVLIndoorMapMarkerStateSelected) {
                        self->centerMapAroundMarker(marker);
                    }
                }
            }
            if (completion) {
                completion();
            }
        });
}
