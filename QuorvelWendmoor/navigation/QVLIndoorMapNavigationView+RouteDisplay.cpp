// The route of the displayed level: the cut that makes the leg up to the next turn stand
// out, the markers where the route arrives, leaves or ends, the turn arrow, and their
// pictures (the host's or the bundle's, in the appearance colours).
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationDelegate.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"

namespace {

// Route direction codes compared with turnByTurnRouteDirection(); only these four values are told
// apart in this file.
constexpr std::int64_t kDirectionNone = 0;
constexpr std::int64_t kDirectionStraightAhead = 1;
constexpr std::int64_t kDirectionLevelUp = 7;
constexpr std::int64_t kDirectionLevelDown = 8;

// Points closer than this are the same route point.
constexpr double kSameRoutePointDistance = 0.1;
// An arrow or marker closer than this to another is left out.
constexpr double kMarkerClearance = 1.0;
// Length of the stub that shows where the route goes after the turn.
constexpr double kTurnStubLength = 0.5;

// A direction gets turn marks (waypoint cut, stub and arrow) unless it is none or a level change.
// Straight ahead (1) counts as having them: the arrow is drawn for it, but
// getRoutesForCurrentLevel skips the stub.
bool directionHasTurnMarks(std::int64_t direction) {
    return direction != kDirectionNone && direction != kDirectionLevelUp &&
           direction != kDirectionLevelDown;
}

// The first colour of the rule: the preferred string ("none" in any case: no colour), else
// the path colour, else the general colour.
std::optional<cg::Color> routeDisplayColor(const std::optional<std::string>& preferred) {
    // The preferred string is lower-cased only for the "none" test, so "NONE" or "None" also give
    // no colour. Any other value is parsed as the original, unlowered string.
    if (preferred) {
        std::string lowered = *preferred;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lowered == kQVLWendmoorAppearanceColorNone) {
            return std::nullopt;
        }
        return QVLWendmoorHex::colorWithQvlHexString(preferred);
    }
    // Without a preferred string, the path colour is used when its constant tests true; otherwise
    // the general colour is used.
    return QVLWendmoorHex::colorWithQvlHexString(kQVLWendmoorAppearanceNavigationPathColor
                                                     ? kQVLWendmoorAppearanceNavigationPathColor
                                                     : kQVLWendmoorAppearanceGeneralColor);
}

// Both the level-change pin background and the arrival pin tint come from this rule.
std::optional<cg::Color> levelChangeIconColor() {
    return routeDisplayColor(kQVLWendmoorAppearanceNavigationLevelChangeIconColor);
}

std::optional<cg::Color> turnArrowColor() {
    return routeDisplayColor(kQVLWendmoorAppearanceNavigationTurnByTurnArrowColor);
}

// The direction only chooses between down and up, and every code except level-down gives "up". For
// example, (8, "elevator") gives "elevator_down", (1, "escalator") gives "escalator_up" and (7,
// "ramp") gives "stairs_up". "target" ignores the direction.
std::string levelSwitchIconName(std::int64_t direction, const std::string& neighbourType) {
    if (neighbourType == "target") {
        return "target";
    }
    const std::string word =
        neighbourType == "elevator" || neighbourType == "escalator" ? neighbourType : "stairs";
    return word + "_" + (direction == kDirectionLevelDown ? "down" : "up");
}

// Wraps a bare coordinate so it can be measured with distanceFromLocation. Only the coordinate
// matters to the caller; the other fields are fixed values.
cl::Location locationAtCoordinate(cl::LocationCoordinate2D coordinate) {
    return cl::Location(coordinate, 0.0, 0.0, 0.0, -1.0, -1.0, 0.0);
}

}  // namespace

bool QVLIndoorMapNavigationView::locationIsOnDisplayedLevel(const cl::Location& location) const {
    // Exact: a level is a whole number, and NaN or a fraction is on no level.
    return location.altitude() == static_cast<double>(currentLevelNumber());
}

// A dynamic cast to the 3D engine adapter decides this. When it is true, the route is not cut and
// no turn arrow is drawn.
bool QVLIndoorMapNavigationView::mapAdapterIsQuorvelMapEngine() const {
    return std::dynamic_pointer_cast<QVLMapEngineMapWrapper>(mapViewWrapper()) != nullptr;
}

// Missing directions count as kDirectionNone, which turns off the waypoint cut and the arrow.
std::int64_t QVLIndoorMapNavigationView::currentTurnByTurnDirection() const {
    return lastCalculatedTurnByTurnDirections_
               ? lastCalculatedTurnByTurnDirections_->turnByTurnRouteDirection()
               : kDirectionNone;
}

// Walks the step start points and collects those on the displayed level into polylines. Leaving
// the level closes a polyline, and so does the first point near the next-turn waypoint or arrow.
// result[0] is the current leg, which drawRouteLines draws opaque. As a side effect, level-change
// markers are added for each step.
std::vector<QVLIndoorMapNavigationView::Polyline>
QVLIndoorMapNavigationView::getRoutesForCurrentLevel(const RouteSteps& givenSteps) {
    // A copy, so null steps can be dropped without changing the caller's vector; the neighbours
    // given to the level-change markers come from this filtered list.
    RouteSteps routeSteps = givenSteps;
    std::erase(routeSteps, nullptr);
    if (routeSteps.empty()) {
        return {};
    }
    const auto directions = lastCalculatedTurnByTurnDirections_;
    const auto direction = currentTurnByTurnDirection();
    std::optional<cl::Location> waypoint;
    std::optional<cl::Location> arrow;
    // The waypoint and the arrow are set together, and only when the route starts on the displayed
    // level with a direction that has turn marks. Otherwise nothing is cut, and each stay on the
    // level becomes one polyline.
    if (directions && directionHasTurnMarks(direction) &&
        locationIsOnDisplayedLevel(routeSteps.front()->routeStepStartLocation())) {
        waypoint = directions->waypointInRouteForNextTurnDirection();
        arrow = directions->directionsArrowDisplayLocation();
    }
    // Gives 0 without an arrow. Since arrow and waypoint are set together, the checks that use it
    // are guarded by waypoint or arrow.
    const auto distanceToArrow = [&arrow](const cl::Location& location) {
        return arrow ? arrow->distanceFromLocation(location) : 0.0;
    };
    // The last step's start is the route's end; the stub is skipped when the arrow lies within
    // kMarkerClearance of it.
    const cl::Location routeEnd = routeSteps.back()->routeStepStartLocation();

    // The 3D engine shows the whole route in one look: no cut there.
    bool cutting = !mapAdapterIsQuorvelMapEngine();
    std::vector<Polyline> result;
    Polyline current;
    // splitPoint holds where the last closed polyline ended, either at the cut or at the last
    // point before the route left the level. stepsAfterCut counts the points pushed after the cut.
    std::optional<cl::Location> splitPoint;
    int stepsAfterCut = 0;
    for (std::size_t index = 0; index < routeSteps.size(); ++index) {
        const auto& step = routeSteps[index];
        const cl::Location start = step->routeStepStartLocation();
        const auto startPointer = std::make_shared<const cl::Location>(start);
        if (locationIsOnDisplayedLevel(start)) {
            bool continuesAfterCut = !cutting;
            if (cutting) {
                current.push_back(startPointer);
                // The first point within 0.1 of the waypoint or arrow ends the first leg. Through
                // continuesAfterCut, the same point is pushed again to start the next polyline, so
                // the lines meet. Cutting then stops, so only one cut happens.
                if (waypoint && (start.distanceFromLocation(*waypoint) < kSameRoutePointDistance ||
                                 distanceToArrow(start) < kSameRoutePointDistance)) {
                    splitPoint = start;
                    result.push_back(std::move(current));
                    current = {};
                    cutting = false;
                    continuesAfterCut = true;
                }
            }
            if (continuesAfterCut) {
                current.push_back(startPointer);
                ++stepsAfterCut;
                // On the second point after the cut (the first is the cut point itself), with only
                // the first leg closed, a point kTurnStubLength from the split point is appended
                // to that leg. It lies along the bearing between this point and the split point.
                if (splitPoint && distanceToArrow(routeEnd) > kMarkerClearance && arrow &&
                    locationIsOnDisplayedLevel(*arrow) && stepsAfterCut == 2 &&
                    direction != kDirectionStraightAhead && result.size() == 1) {
                    const double bearing = QVLLudrinHelpers::bearingToLocation(start, *splitPoint);
                    result.front().push_back(QVLLudrinHelpers::location(
                        *splitPoint, bearing, kTurnStubLength, *splitPoint));
                }
            }
        } else if (!current.empty()) {
            splitPoint = *current.back();
            result.push_back(std::move(current));
            current = {};
        }
        // Called for every step; off-level steps return early inside. The neighbours are null at
        // either end of the route.
        drawLevelChangeIconIfNeccessary(
            index > 0 ? routeSteps[index - 1] : nullptr, step,
            index + 1 < routeSteps.size() ? routeSteps[index + 1] : nullptr);
    }
    // A route that ends on the displayed level leaves its last polyline open until here.
    if (!current.empty()) {
        result.push_back(std::move(current));
    }
    return result;
}

// A step gets a marker when the route arrives on the displayed level from another level, leaves
// it, or ends there. Each new marker overwrites levelChangeMarker_, which drawTurnArrowIfNecessary
// then measures against.
void QVLIndoorMapNavigationView::drawLevelChangeIconIfNeccessary(
    const TWSDKNavigationRouteStepPtr& previousStep, const TWSDKNavigationRouteStepPtr& step,
    const TWSDKNavigationRouteStepPtr& nextStep) {
    if (!drawLevelSwitchIcons_ || !step) {
        return;
    }
    const cl::Location start = step->routeStepStartLocation();
    if (!locationIsOnDisplayedLevel(start)) {
        return;
    }
    // For steps on levels 1, 2, 2, 3 with level 2 shown, the second step arrives and gets the pin,
    // and the third leaves and gets an "up" icon. The first step has no previous step, so it never
    // counts as arriving. A step that both arrives and leaves shows the arrival pin.
    const bool arrivesHere =
        previousStep && !locationIsOnDisplayedLevel(previousStep->routeStepStartLocation());
    const bool leavesOrEndsHere =
        !nextStep || !locationIsOnDisplayedLevel(nextStep->routeStepStartLocation());
    if (!arrivesHere && !leavesOrEndsHere) {
        return;
    }
    auto marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    if (!marker) {
        return;
    }
    levelChangeMarker_ = marker;
    marker->setPosition(start.coordinate());
    marker->setTappable(false);
    marker->setDraggable(false);
    marker->setGroundAnchor({0.5, 0.5});
    marker->setZIndex(kQVLWendmoorZIndexTurnByTurnMarkers);

    const auto delegate = hostDelegate();
    if (arrivesHere) {
        marker->setIcon(QVLWendmoorAppearance::colouriseMonochromeImage(
            QVLWendmoorAppearance::imageWithImage(
                QVLWendmoorAppearance::imageInWendmoorBundleWithName("venue-marker-pin"), 16),
            levelChangeIconColor()));
    } else if (!nextStep) {
        marker->setIcon(
            levelSwitchIconForDirection(kDirectionStraightAhead, "target", delegate, true));
    } else {
        // The next step is on another level here. A lower next altitude gives down, otherwise up,
        // and this step's neighbourType picks the kind of icon.
        const double nextLevel = nextStep->routeStepStartLocation().altitude();
        const auto direction =
            start.altitude() > nextLevel ? kDirectionLevelDown : kDirectionLevelUp;
        marker->setIcon(
            levelSwitchIconForDirection(direction, step->neighbourType(), delegate, true));
    }
    addOverlay(marker, kQVLCurrentNavigationRoutesSet);
}

// Must run after getRoutesForCurrentLevel, which sets levelChangeMarker_; drawRouteForResult keeps
// this order. The arrow is skipped for the 3D engine, for missing directions and for none or
// level-change directions.
void QVLIndoorMapNavigationView::drawTurnArrowIfNecessary(const RouteSteps& routeSteps) {
    const auto directions = lastCalculatedTurnByTurnDirections_;
    if (!directions || routeSteps.empty() || !routeSteps.back() ||
        !directionHasTurnMarks(currentTurnByTurnDirection()) || mapAdapterIsQuorvelMapEngine()) {
        return;
    }
    const cl::Location arrow = directions->directionsArrowDisplayLocation();
    // No arrow over the target, none off this level, none on a level-change marker.
    if (!(arrow.distanceFromLocation(routeSteps.back()->routeStepStartLocation()) >
          kMarkerClearance) ||
        !locationIsOnDisplayedLevel(arrow)) {
        return;
    }
    // This measures against the most recently created level-change marker only.
    if (levelChangeMarker_ && !(arrow.distanceFromLocation(locationAtCoordinate(
                                    levelChangeMarker_->position())) > kMarkerClearance)) {
        return;
    }
    auto marker = QVLIndoorMapSDKWrapperHelper::createMarker();
    if (!marker) {
        return;
    }
    marker->setPosition(arrow.coordinate());
    marker->setIcon(directionsArrowMarkerIcon());
    marker->setTappable(false);
    marker->setDraggable(false);
    // The arrow lies flat, rotated to the heading and anchored at its bottom centre. It sits one
    // z-level above the path, as high as the current leg.
    marker->setFlat(true);
    marker->setZIndex(kQVLWendmoorZIndexNavigationPath + 1);
    marker->setRotation(directions->headingForDirectionsArrow());
    marker->setGroundAnchor({0.5, 1.0});
    addOverlay(marker, kQVLCurrentNavigationRoutesSet);
}

// The host's image is used first, then the bundle's "direction_arrow". The image is tinted only
// when the colour rule yields a colour, so "none" keeps its own colours.
gfx::ImagePtr QVLIndoorMapNavigationView::directionsArrowMarkerIcon() const {
    gfx::ImagePtr image;
    if (const auto delegate = hostDelegate();
        delegate && delegate->respondsToMapViewNavigationTurnByTurnDirectionsArrow()) {
        image = delegate->mapViewNavigationTurnByTurnDirectionsArrow();
    }
    if (!image) {
        image = QVLWendmoorAppearance::imageInWendmoorBundleWithName("direction_arrow");
    }
    const auto color = turnArrowColor();
    return color ? QVLWendmoorAppearance::colouriseMonochromeImage(image, color) : image;
}

// Host icon first, then the bundle icon named by levelSwitchIconName. Without forMapMarker, the
// icon is returned as a template image, or null. With it, the icon is set on the pin and shadow in
// a contrast colour to the pin colour; if no pin colour is set, both colours stay empty.
gfx::ImagePtr QVLIndoorMapNavigationView::levelSwitchIconForDirection(
    std::int64_t direction, const std::string& neighbourType,
    const std::shared_ptr<QVLIndoorMapNavigationDelegate>& delegate, bool forMapMarker) {
    gfx::ImagePtr icon;
    if (delegate && delegate->respondsToMapViewNavigationLevelChangeIconForDirection()) {
        icon = delegate->mapViewNavigationLevelChangeIconForDirection(direction, neighbourType);
    }
    if (!icon) {
        icon = QVLWendmoorAppearance::imageInWendmoorBundleWithName(
            levelSwitchIconName(direction, neighbourType));
    }
    if (!forMapMarker) {
        return icon ? icon->withRenderingMode(gfx::RenderingMode::AlwaysTemplate) : nullptr;
    }
    const auto background = levelChangeIconColor();
    const std::optional<cg::Color> iconColor =
        background ? std::optional<cg::Color>(QVLWendmoorAppearance::contrastColorFor(background))
                   : std::nullopt;
    return QVLWendmoorAppearance::combineIconsWithBackground(
        QVLWendmoorAppearance::imageInWendmoorBundleWithName("venue-marker-pin"),
        QVLWendmoorAppearance::imageInWendmoorBundleWithName("venue-marker-pin-shadow"), icon, 40,
        44, 37, 11, iconColor, background);
}
