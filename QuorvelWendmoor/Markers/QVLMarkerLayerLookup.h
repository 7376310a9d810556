#pragma once

#include <cstdint>
#include <memory>

#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerLayerServices.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"

// Finds the marker layer that shows a map: the map's event delegate when that is a marker
// layer. A clustering run asks it for every root it shows, all on one map, so a run can
// have the answer for its map found once (RunScope). Main thread only.
class QVLMarkerLayerLookup {
  public:
    QVLMarkerLayerLookup() = delete;

    // The marker layer of `map`; null for a null map and for a map whose event delegate
    // is none or no marker layer.
    static std::shared_ptr<QVLIndoorMapMarkerLayerServices> layerOf(
        const QVLIndoorMapSDKWrapper* map);

    // While it lives, layerOf answers `map` with the layer found when the scope began,
    // as long as no map adapter's event delegate has been set since; any other map is
    // looked up as usual. Scopes nest: the inner one holds until it ends.
    class RunScope {
      public:
        explicit RunScope(const QVLIndoorMapSDKWrapperPtr& map);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

      private:
        friend class QVLMarkerLayerLookup;
        QVLIndoorMapSDKWrapperPtr map_;
        std::uint64_t eventDelegateChanges_;
        std::shared_ptr<QVLIndoorMapMarkerLayerServices> layer_;
        RunScope* outer_;
    };

  private:
    static std::shared_ptr<QVLIndoorMapMarkerLayerServices> lookUp(
        const QVLIndoorMapSDKWrapper* map);
};
