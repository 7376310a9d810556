// The route of the displayed level on the map: the overlay sets, the route lines per level
// in their look, the cut at the next turn, level-change and target markers, and the turn
// arrow. The 3D engine shows the route uncut and without arrow; the flat map cuts it.
#include <gtest/gtest.h>

#include <algorithm>

#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/support/AppearanceGlobalsGuard.h"
#include "QuorvelWendmoor/support/NavigationFixture.h"

namespace navigationtest {
namespace {

using RouteSteps = QVLIndoorMapNavigationView::RouteSteps;

bool isEngine(std::int64_t backend) {
    return backend == QVLUsedMapEngineQuorvelMapEngine;
}

double metresBetween(const cl::Location& a, const cl::Location& b) {
    return a.distanceFromLocation(b);
}

double biggerSide(const gfx::ImagePtr& image) {
    return image ? std::max(image->size().width, image->size().height) : 0.0;
}

class RouteDisplayTest : public NavigationFixture {
  protected:
    // Hands a result to the view as the route task would, with its current direction.
    void showResult(const RouteSteps& steps,
                    TWSDKNavigationTurnByTurnDirectionsModelPtr directions = nullptr) {
        wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStateNavigation);
        view->setLastCalculatedTurnByTurnDirections(std::move(directions));
        view->calculatedNavigationRouteHasApproachedNavigationTarget(steps, false);
    }

    std::vector<std::size_t> lineLengths() const {
        std::vector<std::size_t> lengths;
        for (const auto& line : routeLines()) {
            lengths.push_back(line->locations().size());
        }
        return lengths;
    }

    AppearanceGlobalsGuard appearance;
};

TEST_P(RouteDisplayTest, OverlaySetsTakeTheirMembersOffTheMapTogether) {
    const std::vector<cl::LocationPtr> vertices{
        std::make_shared<const cl::Location>(buildingLocation(10, 30, 0)),
        std::make_shared<const cl::Location>(buildingLocation(20, 30, 0))};
    auto first = view->addOverlayLineWithWorldLocations(vertices, "", 5, {}, 1.0f);
    auto second = view->addOverlayLineWithWorldLocations(vertices, "", 5, {}, 1.0f);
    EXPECT_EQ(view->overlaysInSet(kQVLNavigationRouteOverlaysSet).size(), 2u);
    EXPECT_EQ(first->mapView(), view->mapViewWrapper());
    EXPECT_EQ(first->locations().size(), 2u);

    view->removeAllOverlaysInSet(kQVLNavigationRouteOverlaysSet);
    EXPECT_EQ(first->mapView(), nullptr);
    EXPECT_EQ(second->mapView(), nullptr);
    EXPECT_TRUE(view->savedOverlays().contains(kQVLNavigationRouteOverlaysSet));  // stays

    view->removeAllOverlaysInSet("neverUsed");
    EXPECT_FALSE(view->savedOverlays().contains("neverUsed"));
}

TEST_P(RouteDisplayTest, RouteLinesOfTheDisplayedLevelCurrentLegLastAndOpaque) {
    // Level 0, then 1, back to 0, to 1 and back to 0: three stretches on level 0.
    const RouteSteps steps{stepAt(10, 30, 0), stepAt(20, 30, 0), stepAt(25, 30, 1),
                           stepAt(30, 30, 0), stepAt(35, 30, 0), stepAt(40, 30, 1),
                           stepAt(45, 30, 0), stepAt(50, 30, 0)};
    showResult(steps);
    const auto lines = routeLines();
    ASSERT_EQ(lines.size(), 3u);
    struct Expected {
        double firstX;
        std::int64_t z;
        double alpha;
    };
    const Expected expected[] = {{45, 26, 0.3}, {30, 26, 0.3}, {10, 27, 1.0}};  // index 2, 1, 0
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(metresBetween(*lines[i]->locations().front(),
                                buildingLocation(expected[i].firstX, 30, 0)),
                  0.01);
        EXPECT_EQ(lines[i]->zIndex(), expected[i].z);
        ASSERT_TRUE(lines[i]->strokeColor());
        EXPECT_FLOAT_EQ(lines[i]->strokeColor()->alpha, expected[i].alpha);
        EXPECT_DOUBLE_EQ(lines[i]->strokeColor()->red, 0.0);  // the general colour, black
        EXPECT_DOUBLE_EQ(lines[i]->strokeWidth(), 10.0);
        EXPECT_EQ(lines[i]->mapView(), view->mapViewWrapper());
    }

    // The look is read at each line: a new width and a colour with its own alpha apply to
    // the next result only, and the alpha of the line still wins.
    kQVLWendmoorAppearanceNavigationPathStrokeWith = 4.0f;
    kQVLWendmoorAppearanceNavigationPathColor = "FF000080";
    showResult(steps);
    for (const auto& line : lines) {
        EXPECT_DOUBLE_EQ(line->strokeWidth(), 10.0);
        EXPECT_EQ(line->mapView(), nullptr);
    }
    const auto redrawn = routeLines();
    ASSERT_EQ(redrawn.size(), 3u);
    EXPECT_DOUBLE_EQ(redrawn[0]->strokeWidth(), 4.0);
    EXPECT_DOUBLE_EQ(redrawn[0]->strokeColor()->red, 1.0);
    EXPECT_FLOAT_EQ(redrawn[0]->strokeColor()->alpha, 0.3);
    EXPECT_DOUBLE_EQ(redrawn[2]->strokeColor()->alpha, 1.0);
}

// A route on one level, A B C, with the next turn at B.
TEST_P(RouteDisplayTest, TheCurrentLegEndsAtTheNextTurnOnTheFlatMap) {
    const auto a = buildingLocation(10, 30, 0);
    const auto b = buildingLocation(20, 30, 0);
    const auto c = buildingLocation(20, 40, 0);
    const RouteSteps steps{stepAt(10, 30, 0), stepAt(20, 30, 0), stepAt(20, 40, 0)};
    struct Case {
        std::int64_t direction;
        std::vector<std::size_t> flatLines;  // in the order added; the engine always shows {3}
        bool flatArrow;                      // the engine never shows the arrow
    };
    const Case cases[] = {{2, {2, 3}, true}, {1, {2, 2}, true}, {7, {3}, false}, {0, {3}, false}};
    for (const auto& c_ : cases) {
        SCOPED_TRACE(c_.direction);
        showResult(steps, std::make_shared<ScriptedDirections>(c_.direction, b, b, 30.0));
        const bool engine = isEngine(GetParam());
        EXPECT_EQ(lineLengths(), engine ? std::vector<std::size_t>{3} : c_.flatLines);
        const auto lines = routeLines();
        ASSERT_FALSE(lines.empty());
        const auto& currentLeg = lines.back()->locations();  // index 0, added last
        EXPECT_LT(metresBetween(*currentLeg.front(), a), 0.01);
        if (!engine && c_.direction == 2) {
            // The stub: 0.5 m from the turn towards C.
            EXPECT_NEAR(metresBetween(*currentLeg.back(), b), 0.5, 0.01);
            EXPECT_NEAR(metresBetween(*currentLeg.back(), c), 9.5, 0.01);
        }

        // The target marker at C, the arrow at B (flat, turned, standing on its foot).
        const auto markers = routeMarkers();
        ASSERT_TRUE(view->levelChangeMarker());
        EXPECT_LT(metresBetween(
                      cl::Location(view->levelChangeMarker()->position(), 0, 0, 0, -1, -1, 0), c),
                  0.01);
        const bool arrow = !engine && c_.flatArrow;
        ASSERT_EQ(markers.size(), arrow ? 2u : 1u);
        if (arrow) {
            const auto& arrowMarker = markers.back();
            EXPECT_TRUE(arrowMarker->flat());
            EXPECT_DOUBLE_EQ(arrowMarker->rotation(), 30.0);
            EXPECT_EQ(arrowMarker->zIndex(), 27);
            EXPECT_EQ(arrowMarker->groundAnchor(), (cg::Point{0.5, 1.0}));
            EXPECT_TRUE(arrowMarker->icon());
        }
    }
}

TEST_P(RouteDisplayTest, LevelChangeMarkersWhereTheRouteLeavesArrivesAndEnds) {
    // A, B on level 1 (stairs up from B); C, D on level 2.
    const RouteSteps steps{stepAt(10, 30, 1), stepAt(20, 30, 1, "stairs"), stepAt(20, 32, 2),
                           stepAt(30, 32, 2, "target")};
    const auto directions = std::make_shared<ScriptedDirections>(7, buildingLocation(20, 30, 1),
                                                                 buildingLocation(20, 30, 1));

    view->setCurrentLevelNumber(1);
    showResult(steps, directions);
    EXPECT_EQ(lineLengths(), std::vector<std::size_t>{2});
    auto markers = routeMarkers();
    ASSERT_EQ(markers.size(), 1u);  // leaving at B; nothing at A
    EXPECT_LT(metresBetween(cl::Location(markers[0]->position(), 1, 0, 0, -1, -1, 0),
                            buildingLocation(20, 30, 1)),
              0.01);
    EXPECT_EQ(markers[0]->zIndex(), kQVLWendmoorZIndexTurnByTurnMarkers);
    EXPECT_FALSE(markers[0]->tappable());
    EXPECT_EQ(markers[0]->groundAnchor(), (cg::Point{0.5, 0.5}));
    EXPECT_EQ(biggerSide(markers[0]->icon()), 44.0);  // the pin with the stairs icon

    view->setCurrentLevelNumber(2);
    showResult(steps, directions);
    EXPECT_EQ(lineLengths(), std::vector<std::size_t>{2});
    markers = routeMarkers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(biggerSide(markers[0]->icon()), 16.0);  // arriving at C: the small pin
    EXPECT_EQ(biggerSide(markers[1]->icon()), 44.0);  // the target at D
    EXPECT_EQ(view->levelChangeMarker(), markers[1]);

    // Not drawn on request; a level without route steps gets nothing.
    view->setDrawLevelSwitchIcons(false);
    showResult(steps, directions);
    EXPECT_TRUE(routeMarkers().empty());
    view->setDrawLevelSwitchIcons(true);
    view->setCurrentLevelNumber(0);
    showResult(steps, directions);
    EXPECT_TRUE(routeLines().empty());
    EXPECT_TRUE(routeMarkers().empty());
}

// The host's level-change icon wins; its absence falls back to the bundle's icon of the
// neighbour word (unknown words: stairs); for the banner it is a template image.
TEST_P(RouteDisplayTest, LevelChangeIconsFromTheHostOrTheBundle) {
    class IconHost : public QVLWendmoorDelegate {
      public:
        bool respondsToMapViewNavigationLevelChangeIconForDirection() const override {
            return true;
        }
        gfx::ImagePtr mapViewNavigationLevelChangeIconForDirection(
            std::int64_t direction, const std::string& type) override {
            asked.push_back(std::to_string(direction) + " " + type);
            return type == "elevator"
                       ? QVLWendmoorAppearance::imageInWendmoorBundleWithName("target")
                       : nullptr;
        }
        std::vector<std::string> asked;
    };
    const auto iconHost = std::make_shared<IconHost>();
    for (const auto& type : {"elevator", "ramp", "target"}) {
        const auto bannerIcon =
            QVLIndoorMapNavigationView::levelSwitchIconForDirection(8, type, iconHost, false);
        ASSERT_TRUE(bannerIcon) << type;
        EXPECT_EQ(bannerIcon->renderingMode(), gfx::RenderingMode::AlwaysTemplate);
        EXPECT_TRUE(
            QVLIndoorMapNavigationView::levelSwitchIconForDirection(8, type, iconHost, true));
    }
    EXPECT_EQ(iconHost->asked.front(), "8 elevator");
    const auto stairsDown = QVLWendmoorAppearance::imageInWendmoorBundleWithName("stairs_down");
    const auto ramp =
        QVLIndoorMapNavigationView::levelSwitchIconForDirection(8, "ramp", nullptr, false);
    ASSERT_TRUE(stairsDown && ramp);
    EXPECT_EQ(ramp->size(), stairsDown->size());
}

std::size_t flatMarkers(const std::vector<QVLIndoorMapSDKMarkerWrapperPtr>& markers) {
    return static_cast<std::size_t>(
        std::count_if(markers.begin(), markers.end(), [](const auto& m) { return m->flat(); }));
}

// The turn arrow is left out over the target, off the displayed level and on a level-change
// marker (within 1 m each); elsewhere the flat map shows it. The engine never does.
TEST_P(RouteDisplayTest, TheTurnArrowStaysClearOfTheTargetOtherLevelsAndLevelChanges) {
    const RouteSteps onOneLevel{stepAt(10, 30, 0), stepAt(20, 30, 0), stepAt(20, 40, 0)};
    const RouteSteps leavingAtC{stepAt(10, 30, 0), stepAt(20, 30, 0), stepAt(20, 40, 0),
                                stepAt(20, 42, 1)};
    const auto b = buildingLocation(20, 30, 0);
    struct Case {
        const char* what;
        RouteSteps steps;
        cl::Location arrow;
        bool levelChangeIcons;
        bool flatArrow;
    };
    const Case cases[] = {
        {"at the turn, clear of everything", onOneLevel, b, true, true},
        {"over the target", onOneLevel, buildingLocation(20, 40.5, 0), false, false},
        {"on another level", onOneLevel, buildingLocation(20, 30, 1), true, false},
        {"on the marker where the route leaves the level", leavingAtC,
         buildingLocation(20, 40.5, 0), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A level-change marker of an earlier result would count too: none is left.
        view->removeAllNavigationPaths();
        view->setDrawLevelSwitchIcons(c.levelChangeIcons);
        showResult(c.steps, std::make_shared<ScriptedDirections>(2, b, c.arrow, 30.0));
        EXPECT_EQ(flatMarkers(routeMarkers()), !isEngine(GetParam()) && c.flatArrow ? 1u : 0u);
    }
}

// Which level-change icon a step gets, as asked of the host (direction, neighbour type),
// and whether it is the small arrival pin instead.
TEST_P(RouteDisplayTest, ARouteStartingWithALevelChangeOrOfOneStepGetsItsIcons) {
    class IconHost : public QVLWendmoorDelegate {
      public:
        bool respondsToMapViewNavigationLevelChangeIconForDirection() const override {
            return true;
        }
        gfx::ImagePtr mapViewNavigationLevelChangeIconForDirection(
            std::int64_t direction, const std::string& type) override {
            asked.push_back(std::to_string(direction) + " " + type);
            return nullptr;
        }
        std::vector<std::string> asked;
    };
    const auto iconHost = std::make_shared<IconHost>();
    wendmoor->setQuorvelMapViewDelegate(iconHost);
    struct Case {
        const char* what;
        std::int64_t displayedLevel;
        RouteSteps steps;
        std::vector<std::string> asked;
        std::vector<double> iconSides;
    };
    const Case cases[] = {
        // Starting on the level it leaves at once counts as arriving on the same level:
        // the up icon, not the arrival pin, whatever the level numbers.
        {"first step a level change up",
         3,
         {stepAt(10, 30, 3, "elevator"), stepAt(10, 30, 4)},
         {"7 elevator"},
         {44}},
        {"first step a level change down",
         -1,
         {stepAt(10, 30, -1, "escalator"), stepAt(10, 30, -2)},
         {"8 escalator"},
         {44}},
        {"one step", 0, {stepAt(10, 30, 0)}, {"1 target"}, {44}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        iconHost->asked.clear();
        view->setCurrentLevelNumber(c.displayedLevel);
        showResult(c.steps);
        EXPECT_EQ(iconHost->asked, c.asked);
        std::vector<double> sides;
        for (const auto& marker : routeMarkers()) {
            sides.push_back(biggerSide(marker->icon()));
        }
        EXPECT_EQ(sides, c.iconSides);
    }
}

// "none" in any case leaves the arrow's picture as it is; a colour paints it.
TEST_P(RouteDisplayTest, TheArrowColourNoneInAnyCaseLeavesTheArrowUntinted) {
    const auto bundleArrow =
        QVLWendmoorAppearance::imageInWendmoorBundleWithName("direction_arrow");
    ASSERT_TRUE(bundleArrow);
    const auto samePixels = [](const gfx::ImagePtr& a, const gfx::ImagePtr& b) {
        return a && b && a->pixelWidth() == b->pixelWidth() &&
               a->pixelHeight() == b->pixelHeight() && a->pixels() == b->pixels();
    };
    struct Case {
        const char* colour;
        bool untinted;
    };
    const Case cases[] = {{"none", true}, {"NONE", true}, {"NoNe", true}, {"FF0000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        kQVLWendmoorAppearanceNavigationTurnByTurnArrowColor = c.colour;
        EXPECT_EQ(samePixels(view->directionsArrowMarkerIcon(), bundleArrow), c.untinted);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RouteDisplayTest, testing::ValuesIn(coretest::kCoreViewBackends),
                         coretest::backendName);

}  // namespace
}  // namespace navigationtest
