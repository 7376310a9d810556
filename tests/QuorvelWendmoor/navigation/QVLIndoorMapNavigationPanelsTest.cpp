/*
 * Checks how the indoor map view places, shows and slides its three navigation panels: the first
 * turn banner, the second banner and the summary bar. Each test runs once for every backend in
 * kCoreViewBackends. The fixture builds the view and the panels; a test starts a navigation,
 * delivers a result, then reads hidden flags, frames, constraint constants and, where the backend
 * reports it, the map padding. Time moves only when a test runs the main run loop or calls settle,
 * so checks made right after a call see the target constants while presentation frames are still
 * moving.
 */
#include <gtest/gtest.h>

#include "Platform/ui/Label.h"
#include "Platform/ui/LayoutConstraint.h"
#include "QuorvelWendmoor/support/NavigationPanelsFixture.h"

namespace {

using panelstest::direction;
using panelstest::NavigationPanelsFixture;

using PanelsTest = NavigationPanelsFixture;

// Resting frames once slid in: the first banner 64 high at the top, the second directly below it
// at y 64, and the bar 44 high at y 436, so its bottom meets the 480 edge where it parks.
const cg::Rect kFirstBannerShown{{0, 0}, {220, 64}};
const cg::Rect kSecondBannerShown{{0, 64}, {180, 54}};
const cg::Rect kBarShown{{0, 436}, {320, 44}};

// Before any navigation each panel is hidden, a subview of the map view, and pushed off-screen by
// its own height. The constraint constants carry the same -64 and -44, and clipping keeps the
// parked panels from drawing outside the view.
TEST_P(PanelsTest, CreatedHiddenAndParkedOutsideTheEdges) {
    EXPECT_TRUE(view->clipsToBounds());
    for (const auto& panel : {std::static_pointer_cast<ui::View>(banner),
                              std::static_pointer_cast<ui::View>(nextBanner),
                              std::static_pointer_cast<ui::View>(bar)}) {
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(panel->superview(), view);
    }
    EXPECT_EQ(banner->frame(), (cg::Rect{{0, -64}, {220, 64}}));
    // The second banner parks at y 0 inside the view, so only its hidden flag keeps it out of
    // sight.
    EXPECT_EQ(nextBanner->frame(), (cg::Rect{{0, 0}, {180, 54}}));
    EXPECT_EQ(bar->frame(), (cg::Rect{{0, 480}, {320, 44}}));
    EXPECT_EQ(view->navigationTopViewTopConstraint()->constant(), -64.0);
    EXPECT_EQ(view->navigationBottomViewBottomConstraint()->constant(), -44.0);
    // Index 0 marks the banner that shows the current direction.
    EXPECT_EQ(banner->turnByTurnIndex(), 0);
    EXPECT_EQ(banner->mapView(), view);
    EXPECT_EQ(nextBanner->mapView(), view);
    EXPECT_EQ(bar->mapView(), view);
    // The first banner lies above the second.
    const auto& subviews = view->subviews();
    // Index in the subview list; a later index draws on top.
    const auto at = [&](const std::shared_ptr<ui::View>& v) {
        return std::find(subviews.begin(), subviews.end(), v) - subviews.begin();
    };
    EXPECT_GT(at(banner), at(nextBanner));
    // The host's accessors hand out the same panel objects the view holds.
    EXPECT_EQ(wendmoor->turnByTurnTopView(), banner);
    EXPECT_EQ(wendmoor->navigationBottomView(), bar);
}

TEST_P(PanelsTest, PanelsSlideInAndOutWithTheMapPadding) {
    // Padding checks run only for backends whose fixture reports a padding value.
    const bool google = backendPadding().has_value();
    // Two directions, so both banners have something to show.
    auto task = startNavigation({direction(2, 23.6), direction(3, 10.0)});
    task->deliver(panelstest::route({20, 10}));
    // The slide starts at once: constants and padding take their new values, the panels
    // are shown moving there over 0.5 s.
    EXPECT_FALSE(banner->isHidden());
    EXPECT_FALSE(nextBanner->isHidden());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(view->navigationTopViewTopConstraint()->constant(), 0.0);
    EXPECT_EQ(view->navigationBottomViewBottomConstraint()->constant(), 0.0);
    if (google) {
        // Top and bottom padding equal the banner's 64 and the bar's 44.
        EXPECT_EQ(*backendPadding(), (cg::EdgeInsets{64, 0, 44, 0}));
    }
    // At 0.25 s into the 0.5 s slide each presentation frame must lie strictly between its parked
    // and shown position: the banner's y in (-64, 0), the bar's in (436, 480).
    dispatch::RunLoop::main().runFor(0.25);
    const double bannerHalfway = banner->presentationFrame().origin.y;
    EXPECT_GT(bannerHalfway, -64.0);
    EXPECT_LT(bannerHalfway, 0.0);
    const double barHalfway = bar->presentationFrame().origin.y;
    EXPECT_GT(barHalfway, 436.0);
    EXPECT_LT(barHalfway, 480.0);
    // 0.25 + 0.3 = 0.55 s passes the end of the slide, so the presentation frames reach the
    // resting frames.
    dispatch::RunLoop::main().runFor(0.3);
    EXPECT_EQ(banner->presentationFrame(), kFirstBannerShown);
    EXPECT_EQ(nextBanner->frame(), kSecondBannerShown);
    EXPECT_EQ(bar->presentationFrame(), kBarShown);

    // Ending moves the constants and padding back at once, while the panels take 0.5 s to slide
    // out.
    view->endNavigationMode();
    EXPECT_EQ(view->navigationTopViewTopConstraint()->constant(), -64.0);
    if (google) {
        EXPECT_EQ(*backendPadding(), (cg::EdgeInsets{0, 0, 0, 0}));
    }
    dispatch::RunLoop::main().runFor(0.25);
    // Still visible while sliding out; hidden once the slide ends.
    EXPECT_FALSE(banner->isHidden());
    EXPECT_FALSE(bar->isHidden());
    dispatch::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(nextBanner->isHidden());
    EXPECT_TRUE(bar->isHidden());
    // After the slide-out the model frames return to the parked positions checked at creation.
    EXPECT_EQ(banner->frame(), (cg::Rect{{0, -64}, {220, 64}}));
    EXPECT_EQ(bar->frame(), (cg::Rect{{0, 480}, {320, 44}}));
}

// Each case sets both host switches and expects only the allowed panels to show, with the
// constants and padding following the same choice.
TEST_P(PanelsTest, HostSettingsChooseThePanels) {
    struct Case {
        const char* what;
        bool banner, bar;
        cg::EdgeInsets padding;
    };
    const Case cases[] = {
        {"banner only", true, false, {64, 0, 0, 0}},
        {"bar only", false, true, {0, 0, 44, 0}},
        {"neither: the hide path", false, false, {0, 0, 0, 0}},
        {"both", true, true, {64, 0, 44, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wendmoor->setDisplayTurnByTurnDisplay(c.banner);
        wendmoor->setDisplayNavigationDisplay(c.bar);
        deliver(startNavigation());
        EXPECT_EQ(banner->isHidden(), !c.banner);
        EXPECT_EQ(bar->isHidden(), !c.bar);
        EXPECT_EQ(view->navigationTopViewTopConstraint()->constant(), c.banner ? 0.0 : -64.0);
        EXPECT_EQ(view->navigationBottomViewBottomConstraint()->constant(), c.bar ? 0.0 : -44.0);
        if (const auto padding = backendPadding()) {
            EXPECT_EQ(*padding, c.padding);
        }
        // Ending and settling before the next case lets each case start from the parked state.
        view->endNavigationMode();
        settle();
    }
}

// Ending at 0 s and delivering at 0.2 s puts the new result inside the earlier 0.5 s slide-out.
TEST_P(PanelsTest, AResultWithinTheSlideOutOfAnEndIsHiddenUntilTheNextResult) {
    deliver(startNavigation());
    view->endNavigationMode();
    dispatch::RunLoop::main().runFor(0.2);
    // The new result shows the panels; the earlier slide-out ends 0.3 s later and hides
    // all three again, though they stay in place.
    auto task = startNavigation({direction(2, 23.6), direction(3, 10.0)});
    task->deliver(panelstest::route({20, 10}));
    EXPECT_FALSE(banner->isHidden());
    EXPECT_FALSE(nextBanner->isHidden());
    EXPECT_FALSE(bar->isHidden());
    settle();
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(nextBanner->isHidden());
    EXPECT_TRUE(bar->isHidden());
    // Only the hidden flags are reset by the late slide-out end; constants and frames keep their
    // shown values.
    EXPECT_EQ(view->navigationTopViewTopConstraint()->constant(), 0.0);
    EXPECT_EQ(view->navigationBottomViewBottomConstraint()->constant(), 0.0);
    EXPECT_EQ(banner->frame(), kFirstBannerShown);
    EXPECT_EQ(bar->frame(), kBarShown);

    // The next result shows them again.
    deliver(task);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_FALSE(nextBanner->isHidden());
    EXPECT_FALSE(bar->isHidden());
}

// The sheet is added with height 100 and starts hidden; the tests then see whether show and hide
// requests reach it during navigation.
TEST_P(PanelsTest, TheInfoSheetWaitsWhileTheBannerShows) {
    const auto sheet = ui::View::create();
    view->addMarkerDetailBottomView(sheet, 100.0);
    settle();
    ASSERT_TRUE(sheet->isHidden());

    deliver(startNavigation());
    // A show request made while the banner is up leaves the sheet hidden.
    view->toggleMarkerInfoBottomView(true);
    settle();
    EXPECT_TRUE(sheet->isHidden()) << "dropped while the banner shows";

    // Hiding passes while the banner shows: a sheet shown before navigation slides out.
    view->endNavigationMode();
    settle();
    view->toggleMarkerInfoBottomView(true);
    settle();
    ASSERT_FALSE(sheet->isHidden());
    // A sheet already visible stays visible when the banner slides in; only showing is held back.
    deliver(startNavigation());
    ASSERT_EQ(view->navigationTopViewTopConstraint()->constant(), 0.0);
    ASSERT_FALSE(sheet->isHidden());
    view->toggleMarkerInfoBottomView(false);
    settle();
    EXPECT_TRUE(sheet->isHidden());

    view->endNavigationMode();
    settle();
    view->toggleMarkerInfoBottomView(true);
    settle();
    EXPECT_FALSE(sheet->isHidden());
    view->toggleMarkerInfoBottomView(false);
    settle();
    EXPECT_TRUE(sheet->isHidden());

    // With the banner not allowed the sheet is never held back.
    wendmoor->setDisplayTurnByTurnDisplay(false);
    deliver(startNavigation());
    view->toggleMarkerInfoBottomView(true);
    settle();
    EXPECT_FALSE(sheet->isHidden());
}

TEST_P(PanelsTest, WithoutThePlatformThePanelsStayParked) {
    // With the platform controller class overridden to null, a request to show both panels leaves
    // them hidden and the top constant parked.
    ScopedClassOverride absent(TarnwickSDKController::kClassName, nullptr);
    view->toggleNavigationViewsWithBottomVisibility(true, true);
    settle();
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(view->navigationTopViewTopConstraint()->constant(), -64.0);
}

// Runs every test above once per core view backend, naming each run with backendName.
INSTANTIATE_TEST_SUITE_P(Backends, PanelsTest, testing::ValuesIn(coretest::kCoreViewBackends),
                         coretest::backendName);

}  // namespace
