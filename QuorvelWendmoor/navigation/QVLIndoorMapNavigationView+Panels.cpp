// The navigation view's panels: the two turn-by-turn banners stacked at the top-left
// corner and the summary bar across the bottom, created parked outside the view's edges,
// sliding in and out together with the map's padding, and the rule that keeps the venue
// info sheet away while the banner shows.

#include <array>
#include <memory>

#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/NibRegistry.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationBottomView.h"
#include "QuorvelWendmoor/navigation/QVLWendmoorNavigationTopView.h"

namespace {

constexpr double kFirstBannerHeight = 64.0;
constexpr double kSecondBannerHeight = 54.0;
constexpr double kSummaryBarHeight = 44.0;
// Parked: the banner's top edge one banner height above the view, the bar's bottom edge
// one bar height below it.
constexpr double kBannerParkedConstant = -kFirstBannerHeight;
constexpr double kBarParkedConstant = -kSummaryBarHeight;
constexpr double kPanelSlideDuration = 0.5;

std::vector<ui::LayoutConstraintPtr> panelConstraints(const std::string& format,
                                                      const ui::LayoutConstraint::Metrics& metrics,
                                                      const ui::LayoutConstraint::Views& views) {
    return ui::LayoutConstraint::constraintsWithVisualFormat(format, metrics, views);
}

// Where a panel goes: its name in the formats, its width relation, its height and the
// relation of the edge it is parked behind.
struct PanelPlacement {
    const char* name;
    const char* horizontal;
    double height;
    const char* edge;
    double parkedConstant;
};

// Adds the panel hidden and parked: width and height as placed, the edge relation with its
// parked constant. Answers that edge relation (null if the format made none).
ui::LayoutConstraintPtr addParkedPanel(ui::View& host, const std::shared_ptr<ui::View>& panel,
                                       const PanelPlacement& placement) {
    panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    host.addSubview(panel);
    const ui::LayoutConstraint::Views views{{placement.name, panel}};
    host.addConstraints(panelConstraints(placement.horizontal, {}, views));
    host.addConstraints(panelConstraints(std::string("V:[") + placement.name + "(==height)]",
                                         {{"height", placement.height}}, views));
    const auto edge = panelConstraints(placement.edge, {}, views);
    for (const auto& constraint : edge) {
        constraint->setConstant(placement.parkedConstant);
    }
    host.addConstraints(edge);
    panel->setHidden(true);
    return edge.empty() ? nullptr : edge.front();
}

}  // namespace

std::shared_ptr<QVLWendmoorNavigationTopView> QVLIndoorMapNavigationView::turnByTurnTopView()
    const {
    return turnByTurnTopView_.lock();
}

std::shared_ptr<QVLWendmoorNavigationTopView> QVLIndoorMapNavigationView::nextTurnByTurnTopView()
    const {
    return nextTurnByTurnTopView_.lock();
}

std::shared_ptr<QVLWendmoorNavigationBottomView> QVLIndoorMapNavigationView::navigationBottomView()
    const {
    return navigationBottomView_.lock();
}

std::shared_ptr<ui::LayoutConstraint> QVLIndoorMapNavigationView::navigationTopViewTopConstraint()
    const {
    return navigationTopViewTopConstraint_.lock();
}

std::shared_ptr<ui::LayoutConstraint>
QVLIndoorMapNavigationView::navigationBottomViewBottomConstraint() const {
    return navigationBottomViewBottomConstraint_.lock();
}

// --- Creation --------------------------------------------------------------------------------

void QVLIndoorMapNavigationView::createNavigationPanels() {
    const auto self = std::static_pointer_cast<QVLIndoorMapNavigationView>(shared_from_this());
    auto& nibs = ui::NibRegistry::shared();

    const auto first = std::dynamic_pointer_cast<QVLWendmoorNavigationTopView>(
        nibs.instantiateFirst(QVLWendmoorNavigationTopView::kNibName));
    if (first) {
        navigationTopViewTopConstraint_ =
            addParkedPanel(*this, first,
                           {"turnByTurnTopView", "H:|[turnByTurnTopView(==220)]",
                            kFirstBannerHeight, "V:|[turnByTurnTopView]", kBannerParkedConstant});
        turnByTurnTopView_ = first;
        first->setMapView(self);
    }

    const auto second = std::dynamic_pointer_cast<QVLWendmoorNavigationTopView>(
        nibs.instantiateFirst(QVLWendmoorNavigationTopView::kNibName));
    if (second) {
        if (first) {
            second->setTranslatesAutoresizingMaskIntoConstraints(false);
            addSubview(second);
            const ui::LayoutConstraint::Views views{{"turnByTurnTopView", first},
                                                    {"nextTurnByTurnTopView", second}};
            addConstraints(panelConstraints("H:|[nextTurnByTurnTopView(==180)]", {}, views));
            addConstraints(
                panelConstraints("V:[turnByTurnTopView]-0-[nextTurnByTurnTopView(==topHeight)]",
                                 {{"topHeight", kSecondBannerHeight}}, views));
            second->setHidden(true);
        } else {
            // Without the first banner the second stays parked above the view.
            addParkedPanel(
                *this, second,
                {"nextTurnByTurnTopView", "H:|[nextTurnByTurnTopView(==180)]", kSecondBannerHeight,
                 "V:|[nextTurnByTurnTopView]", -kSecondBannerHeight});
        }
        second->setTurnByTurnIndex(1);
        second->setMapView(self);
        second->prepareView();
        nextTurnByTurnTopView_ = second;
    }
    if (first) {
        bringSubviewToFront(first);
    }

    const auto bar = std::dynamic_pointer_cast<QVLWendmoorNavigationBottomView>(
        nibs.instantiateFirst(QVLWendmoorNavigationBottomView::kNibName));
    if (bar) {
        navigationBottomViewBottomConstraint_ =
            addParkedPanel(*this, bar,
                           {"bottomView", "H:|[bottomView]|", kSummaryBarHeight, "V:[bottomView]|",
                            kBarParkedConstant});
        navigationBottomView_ = bar;
        bar->setMapView(self);
    }

    if (const auto& sheet = markerInfoBottomView()) {
        bringSubviewToFront(sheet);
    }
}

// --- Showing and hiding ----------------------------------------------------------------------

void QVLIndoorMapNavigationView::toggleNavigationViewsWithBottomVisibility(bool bottomVisible,
                                                                           bool topVisible) {
    if (!TarnwickSDKController::publishedClass()) {
        return;
    }
    const auto host = parentView();
    const bool bannerShown = host && host->displayTurnByTurnDisplay() && topVisible;
    const bool barShown = host && host->displayNavigationDisplay() && bottomVisible;
    const auto topConstraint = navigationTopViewTopConstraint();
    const auto bottomConstraint = navigationBottomViewBottomConstraint();
    const auto first = turnByTurnTopView();
    const auto second = nextTurnByTurnTopView();
    const auto bar = navigationBottomView();
    const auto map = mapViewWrapper();

    if (!bannerShown && !barShown) {
        layoutIfNeeded();
        ui::View::animate(
            kPanelSlideDuration,
            [&] {
                if (topConstraint) {
                    topConstraint->setConstant(kBannerParkedConstant);
                }
                if (bottomConstraint) {
                    bottomConstraint->setConstant(kBarParkedConstant);
                }
                if (map) {
                    map->setMapPadding({0, 0, 0, 0});
                }
                layoutIfNeeded();
            },
            [panels = std::array<std::weak_ptr<ui::View>, 3>{first, bar, second}](bool) {
                // All three are hidden when the slide ends, whether or not it finished: a
                // route result that slid them in again meanwhile loses them until the next
                // result shows them again.
                for (const auto& weakPanel : panels) {
                    if (const auto panel = weakPanel.lock()) {
                        panel->setHidden(true);
                    }
                }
            });
        return;
    }

    double bottomConstant = kBarParkedConstant;
    double bottomPadding = 0.0;
    if (barShown) {
        if (bar) {
            bar->setupColors();
            bar->setHidden(false);
        }
        bottomConstant = 0.0;
        bottomPadding = kSummaryBarHeight;
    }
    double topConstant = kBannerParkedConstant;
    double topPadding = 0.0;
    if (bannerShown) {
        if (first) {
            first->setupColors();
        }
        if (second) {
            second->setupColors();
        }
        if (first) {
            first->setHidden(false);
        }
        topConstant = 0.0;
        topPadding = kFirstBannerHeight;
    }
    layoutIfNeeded();
    ui::View::animate(kPanelSlideDuration, [&] {
        if (topConstraint) {
            topConstraint->setConstant(topConstant);
        }
        if (bottomConstraint) {
            bottomConstraint->setConstant(bottomConstant);
        }
        if (map) {
            map->setMapPadding({topPadding, 0, bottomPadding, 0});
        }
        layoutIfNeeded();
    });
}

// --- The info sheet --------------------------------------------------------------------------

void QVLIndoorMapNavigationView::toggleMarkerInfoBottomView(bool show) {
    const auto topConstraint = navigationTopViewTopConstraint();
    // Without a banner there is nothing to keep the sheet away from.
    const bool bannerParked = !topConstraint || topConstraint->constant() == kBannerParkedConstant;
    if (show && !bannerParked) {
        return;
    }
    QVLIndoorMapNavigationPathDrawingView::toggleMarkerInfoBottomView(show);
}
