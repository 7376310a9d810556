#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationPathDrawingView.h"

#include <algorithm>

#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"

const char kQVLCurrentNavigationRoutesSet[] = "currentNavigationRoutes";
const char kQVLNavigationRouteOverlaysSet[] = "navigationRouteOverlays";

namespace {

// The route colour: the path colour, else the general colour, converted as any hex string
// ("none" included; an absent string reads as black).
cg::Color navigationPathColor() {
    const auto& hex = kQVLWendmoorAppearanceNavigationPathColor
                          ? kQVLWendmoorAppearanceNavigationPathColor
                          : kQVLWendmoorAppearanceGeneralColor;
    return QVLWendmoorHex::colorWithQvlHexString(hex);
}

}  // namespace

void QVLIndoorMapNavigationPathDrawingView::initialise(
    const cg::Rect& frame, const std::shared_ptr<QVLWendmoorSettings>& parentView) {
    QVLIndoorMapPositioningView::initialise(frame, parentView);
    savedOverlays_.clear();
}

QVLIndoorMapSDKPolylineWrapperPtr
QVLIndoorMapNavigationPathDrawingView::addOverlayLineWithWorldLocations(
    const std::vector<cl::LocationPtr>& locations, const std::string& setName, std::int64_t zIndex,
    const std::any& /*payload*/, float alpha) {
    auto& set =
        overlaySetCreatingIfNeeded(setName.empty() ? kQVLNavigationRouteOverlaysSet : setName);
    auto polyline = QVLIndoorMapSDKWrapperHelper::createPolyline();
    if (!polyline) {
        return nullptr;
    }
    polyline->setZIndex(zIndex);
    polyline->setStrokeWidth(static_cast<double>(kQVLWendmoorAppearanceNavigationPathStrokeWith));
    // The given alpha replaces the colour's own: the current leg is exactly opaque, the rest
    // exactly 30 %, whatever alpha the host's colour string carries.
    polyline->setStrokeColor(navigationPathColor().withAlpha(static_cast<double>(alpha)));
    polyline->setMapView(mapViewWrapper());
    polyline->setLocations(locations);
    set.push_back(polyline);
    return polyline;
}

void QVLIndoorMapNavigationPathDrawingView::addOverlay(
    const QVLIndoorMapSDKOverlayWrapperPtr& overlay, const std::string& setName) {
    if (!overlay) {
        return;
    }
    auto& set = overlaySetCreatingIfNeeded(setName);
    if (std::find(set.begin(), set.end(), overlay) == set.end()) {
        set.push_back(overlay);
    }
    overlay->setMapView(mapViewWrapper());
}

void QVLIndoorMapNavigationPathDrawingView::removeAllOverlaysInSet(const std::string& setName) {
    const auto found = savedOverlays_.find(setName);
    if (found == savedOverlays_.end()) {
        return;
    }
    // Taken out first: taking an element off the map must not find it still listed.
    OverlaySet members;
    members.swap(found->second);
    for (const auto& overlay : members) {
        overlay->setMapView(nullptr);
    }
}

QVLIndoorMapNavigationPathDrawingView::OverlaySet
QVLIndoorMapNavigationPathDrawingView::overlaysInSet(const std::string& setName) const {
    const auto found = savedOverlays_.find(setName);
    return found == savedOverlays_.end() ? OverlaySet{} : found->second;
}

QVLIndoorMapNavigationPathDrawingView::OverlaySet&
QVLIndoorMapNavigationPathDrawingView::overlaySetCreatingIfNeeded(const std::string& setName) {
    return savedOverlays_[setName];
}
