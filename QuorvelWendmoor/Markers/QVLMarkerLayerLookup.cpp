/*
 * Finds the marker layer for a map through its event delegate. A RunScope can hold that answer for
 * one map during a run. Each scope links itself into a per-thread chain when built and restores
 * its outer scope when destroyed, so scopes must end in reverse order. Only the innermost scope is
 * consulted.
 */
#include "QuorvelWendmoor/Markers/QVLMarkerLayerLookup.h"

namespace {

// The innermost scope of the thread.
thread_local QVLMarkerLayerLookup::RunScope* currentMarkerLayerRunScope = nullptr;

}  // namespace

std::shared_ptr<QVLIndoorMapMarkerLayerServices> QVLMarkerLayerLookup::layerOf(
    const QVLIndoorMapSDKWrapper* map) {
    const RunScope* scope = currentMarkerLayerRunScope;
    // The held layer is used only when the global event-delegate change count still matches the
    // count taken when the scope began; otherwise the delegate is looked up afresh.
    if (map != nullptr && scope != nullptr && scope->map_.get() == map &&
        scope->eventDelegateChanges_ == QVLIndoorMapSDKWrapper::eventDelegateChanges()) {
        return scope->layer_;
    }
    return lookUp(map);
}

std::shared_ptr<QVLIndoorMapMarkerLayerServices> QVLMarkerLayerLookup::lookUp(
    const QVLIndoorMapSDKWrapper* map) {
    auto delegate = map ? map->eventDelegate() : nullptr;
    return std::dynamic_pointer_cast<QVLIndoorMapMarkerLayerServices>(delegate);
}

QVLMarkerLayerLookup::RunScope::RunScope(const QVLIndoorMapSDKWrapperPtr& map)
    : map_(map),
      // Read before the delegate, so a change in between shows as a change.
      eventDelegateChanges_(QVLIndoorMapSDKWrapper::eventDelegateChanges()),
      layer_(lookUp(map.get())),
      outer_(currentMarkerLayerRunScope) {
    currentMarkerLayerRunScope = this;
}

QVLMarkerLayerLookup::RunScope::~RunScope() {
    currentMarkerLayerRunScope = outer_;
}
