#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/cl/Location.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKOverlayWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKPolylineWrapper.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapPositioningView.h"

// The set that holds the drawn route of the displayed level: its lines, the turn arrow and
// the level-change markers.
extern const char kQVLCurrentNavigationRoutesSet[];  // "currentNavigationRoutes"
// Where a route line goes when its caller names no set.
extern const char kQVLNavigationRouteOverlaysSet[];  // "navigationRouteOverlays"

// The route drawing layer of the internal map-view chain. It keeps the map elements that
// navigation draws in named sets, so that everything of one kind leaves the map in one
// step, and it makes route lines in the route look (width, colour and z-order read from the
// appearance globals at each line, so a change applies to lines drawn afterwards).
//
// A set, once made, stays for the life of the view, also when empty; within a set every
// element appears once, in the order it was added. Main thread only.
class QVLIndoorMapNavigationPathDrawingView : public QVLIndoorMapPositioningView {
  public:
    using OverlaySet = std::vector<QVLIndoorMapSDKOverlayWrapperPtr>;

    using QVLIndoorMapPositioningView::initialise;
    void initialise(const cg::Rect& frame,
                    const std::shared_ptr<QVLWendmoorSettings>& parentView) override;

    // A new route line on the map (the current adapter; none while there is none) and in
    // the set (kQVLNavigationRouteOverlaysSet when `setName` is empty). The vertices are set
    // after the line is on the map. `payload` is accepted and not used.
    QVLIndoorMapSDKPolylineWrapperPtr addOverlayLineWithWorldLocations(
        const std::vector<cl::LocationPtr>& locations, const std::string& setName,
        std::int64_t zIndex, const std::any& payload, float alpha);
    // Puts an existing element into the set and on the map. A null element is ignored.
    void addOverlay(const QVLIndoorMapSDKOverlayWrapperPtr& overlay, const std::string& setName);
    // Takes every element of the set off the map and empties the set; a name that was never
    // used does nothing and makes no set.
    void removeAllOverlaysInSet(const std::string& setName);

    // Set name -> its elements.
    const std::map<std::string, OverlaySet>& savedOverlays() const { return savedOverlays_; }
    // The elements of a set; empty for a name that was never used.
    OverlaySet overlaysInSet(const std::string& setName) const;

  private:
    OverlaySet& overlaySetCreatingIfNeeded(const std::string& setName);

    std::map<std::string, OverlaySet> savedOverlays_;
};
