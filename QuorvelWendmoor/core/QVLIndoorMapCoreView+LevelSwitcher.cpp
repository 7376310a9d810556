// The level switcher of the core view: the built-in switcher (a vertical segmented control
// in a bordered, rounded, scrolling frame at the right edge, with arrow buttons), or the
// host's own; the rows, the selected level, the position and target marks, and a pick
// becoming a level change.
#include <algorithm>
#include <cmath>

#include "Platform/dispatch/Queue.h"
#include "Platform/ui/Button.h"
#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/ScrollView.h"
#include "Platform/ui/ShapeLayer.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/core/EMVerticalSegmentedControl.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLLevelSwitcherItemLevel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

namespace {

// At most this many rows show; more scroll.
constexpr double kLevelSwitcherVisibleRows = 5.0;
// A centred switcher sits this far below the middle of the map.
constexpr double kLevelSwitcherCentreOffset = 20.0;
// The arrows are this much narrower than the switcher, which keeps them inside its width.
constexpr double kLevelSwitcherArrowInset = 10.0;
// Opacity of an arrow while it is shown; a hidden arrow has opacity 0.
constexpr double kLevelSwitcherArrowAlpha = 0.8;
// Length of the arrow fade in updateArrowViews.
constexpr double kLevelSwitcherArrowFadeDuration = 0.1;
// How far the list must go on past the window for an arrow to show.
constexpr double kLevelSwitcherArrowThreshold = 5.0;
// Wait passed to dispatch::afterMain before a pick in the built-in switcher becomes a level
// change.
constexpr double kLevelSwitcherPickDelay = 0.2;

// The level a location stands for: its altitude truncated toward zero; none for a
// missing location or an altitude no level number holds.
std::int64_t levelSwitcherLevelOfLocation(const cl::LocationPtr& location) {
    if (!location) {
        return kQVLWendmoorInvalidLevelNumber;
    }
    // Truncation goes toward zero, so an altitude of -1.7 gives level -1 and 2.9 gives level 2.
    const double altitude = std::trunc(location->altitude());
    // 9.0e18 stays below 2^63 (about 9.22e18), so the cast below cannot overflow. NaN and
    // infinities are turned away as well.
    if (!std::isfinite(altitude) || std::abs(altitude) > 9.0e18) {
        return kQVLWendmoorInvalidLevelNumber;
    }
    return static_cast<std::int64_t>(altitude);
}

// Tolerates a part that was never built, so teardown can run on a half-built or already empty
// switcher.
void removeLevelSwitcherPart(const std::shared_ptr<ui::View>& view) {
    if (view) {
        view->removeFromSuperview();
    }
}

// The host is told only when there is a parent, a delegate, and the delegate says it responds;
// otherwise the pick goes unreported.
void tellHostOfPickedLevel(const std::shared_ptr<QVLWendmoorSettings>& parent, std::int64_t level) {
    const auto delegate = parent ? parent->quorvelMapViewDelegate() : nullptr;
    if (delegate && delegate->respondsToUserDidSelectLevelViaLevelSwitcher()) {
        delegate->userDidSelectLevelViaLevelSwitcher(level);
    }
}

}  // namespace

// --- Settings with hooks --------------------------------------------------------------------

void QVLIndoorMapCoreView::setLevels(std::vector<std::shared_ptr<QVLGenericSelectionItem>> levels) {
    // Stores the rows first, because the hook reads levels_ both to feed a host switcher and to
    // rebuild the built-in one.
    levels_ = std::move(levels);
    didSetLevels();
}

void QVLIndoorMapCoreView::setLevelSwitcher(
    const std::shared_ptr<QVLWendmoorLevelSwitcher>& levelSwitcher) {
    levelSwitcher_ = levelSwitcher;
    didSetLevelSwitcher();
}

void QVLIndoorMapCoreView::setEnableLevelSwitcher(bool enable) {
    enableLevelSwitcher_ = enable;
    didSetEnableLevelSwitcher();
}

// A host switcher gets the new rows directly. The rebuild then replaces the built-in switcher, or
// does nothing more when a host switcher is set.
void QVLIndoorMapCoreView::didSetLevels() {
    if (const auto switcher = levelSwitcher()) {
        switcher->setLevelItems(levels_);
    }
    createNewLevelSwitcher();
}

void QVLIndoorMapCoreView::didSetLevelSwitcher() {
    // Any switcher but the built-in one replaces it: the built-in one leaves the map at
    // once instead of staying there, unfed, until the next rebuild.
    const auto switcher = levelSwitcher();
    if (!switcher ||
        switcher != std::static_pointer_cast<QVLWendmoorLevelSwitcher>(internalLevelSwitcher_)) {
        createNewLevelSwitcher();
    }
    updateLevelSwitcher();
}

// Rebuilding also removes every built-in part when the switcher is disabled. Selection is only
// pushed while it is enabled.
void QVLIndoorMapCoreView::didSetEnableLevelSwitcher() {
    createNewLevelSwitcher();
    if (enableLevelSwitcher_) {
        updateLevelSwitcher();
    }
}

// Re-selects the row on whatever switcher is set and scrolls the built-in one to it.
void QVLIndoorMapCoreView::didSetCurrentLevelNumber() {
    updateLevelSwitcher();
}

void QVLIndoorMapCoreView::initialiseLevelSwitcherProperties() {
    // Colours that follow the general colour take its value now.
    levelSwitcherLook_ = QVLLevelSwitcherLook();
    levelSwitcherLook_.setSystemIconPosition(0);
}

// Returns nullopt when no delegate answers this question, which lets QVLLevelSwitcherItemLevel
// fall back to its own reading of the item.
std::optional<std::int64_t> QVLIndoorMapCoreView::hostLevelNumberForLevelSwitcherItem(
    const QVLGenericSelectionItem& item) const {
    const auto parent = parentView();
    const auto delegate = parent ? parent->quorvelMapViewDelegate() : nullptr;
    if (!delegate || !delegate->respondsToLevelNumberForLevelSwitcherItem()) {
        return std::nullopt;
    }
    // The host's interface takes a shared item; hand it the row itself when it is one of
    // ours, so the host can compare identities.
    for (const auto& row : levels_) {
        if (row.get() == &item) {
            return delegate->levelNumberForLevelSwitcherItem(row);
        }
    }
    // The item is not one of our rows, so the host gets a fresh copy; an identity comparison on
    // its side will not match it.
    return delegate->levelNumberForLevelSwitcherItem(
        std::make_shared<QVLGenericSelectionItem>(item));
}

std::int64_t QVLIndoorMapCoreView::levelNumberForLevelSwitcherItem(
    const QVLGenericSelectionItem& item) const {
    // The platform controller class name and the host callback go to the shared helper, which
    // decides how an item maps to a level number.
    return QVLLevelSwitcherItemLevel::levelNumberForItem(
        item, QVLLevelSwitcherItemLevel::kPlatformControllerClassName,
        [this](const QVLGenericSelectionItem& row) {
            return hostLevelNumberForLevelSwitcherItem(row);
        });
}

// --- Building the built-in switcher ----------------------------------------------------------

std::shared_ptr<ui::ShapeLayer> QVLIndoorMapCoreView::getShapeLayerForLevelSwitcherWithHeight(
    double height) const {
    // Builds a closed outline of width levelSwitcherWidth and the given height, each corner
    // rounded by its own radius with a quadratic curve. For example, with w 50 and ur 10 the top
    // edge stops at x 40 and curves through (50, 0) to (50, 10). The same shape serves as the clip
    // mask and as the stroked border.
    const auto w = static_cast<double>(levelSwitcherWidth());
    const auto h = height;
    const auto ul = static_cast<double>(levelSwitcherBorderRadiusUpperLeft());
    const auto ur = static_cast<double>(levelSwitcherBorderRadiusUpperRight());
    const auto lr = static_cast<double>(levelSwitcherBorderRadiusLowerRight());
    const auto ll = static_cast<double>(levelSwitcherBorderRadiusLowerLeft());
    cg::Path path;
    path.moveTo({ul, 0});
    path.lineTo({w - ur, 0});
    path.quadCurveTo({w, 0}, {w, ur});
    path.lineTo({w, h - lr});
    path.quadCurveTo({w, h}, {w - lr, h});
    path.lineTo({ll, h});
    path.quadCurveTo({0, h}, {0, h - ll});
    path.lineTo({0, ul});
    path.quadCurveTo({0, 0}, {ul, 0});
    path.close();
    auto shape = ui::ShapeLayer::create();
    shape->setFrame({0, 0, w, h});
    shape->setPath(std::move(path));
    return shape;
}

// Always tears down the previous built-in switcher. It builds a new one only when the switcher is
// enabled and no host switcher is set, so it is safe to call after any change to rows, look or
// settings.
void QVLIndoorMapCoreView::createNewLevelSwitcher() {
    const auto builtIn = std::static_pointer_cast<QVLWendmoorLevelSwitcher>(internalLevelSwitcher_);
    // Clears the reference only when it points to the built-in switcher. The check at the early
    // return below then sees only a host's switcher.
    if (builtIn && levelSwitcher() == builtIn) {
        levelSwitcher_.reset();
    }
    removeLevelSwitcherPart(internalLevelSwitcher_);
    removeLevelSwitcherPart(levelSwitcherScrollView_);
    removeLevelSwitcherPart(levelSwitcherBorderView_);
    removeLevelSwitcherPart(upperArrowView_);
    removeLevelSwitcherPart(lowerArrowView_);
    internalLevelSwitcher_.reset();
    levelSwitcherScrollView_.reset();
    levelSwitcherBorderView_.reset();
    upperArrowView_.reset();
    lowerArrowView_.reset();

    // A host switcher, or a disabled switcher, leaves the map with no built-in parts.
    if (!enableLevelSwitcher_ || levelSwitcher()) {
        return;
    }
    const auto self = sharedCoreView();
    const auto w = static_cast<double>(levelSwitcherWidth());
    const auto rowHeight = static_cast<double>(levelSwitcherSegmentHeight());
    // Content height covers every row, while the window shows at most five. For example, 8 rows of
    // 40 give a content height of 320 and a window of 200; 3 rows give 120 for both.
    const double contentHeight = static_cast<double>(levels_.size()) * rowHeight;
    const double visibleHeight = std::min(contentHeight, kLevelSwitcherVisibleRows * rowHeight);

    // The bordered frame, pinned to the right edge.
    auto border = ui::View::create();
    border->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(border);
    const ui::LayoutConstraint::Views borderViews{{"borderView", border}};
    addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "H:[borderView(width)]-margin-|",
        {{"width", w}, {"margin", static_cast<double>(levelSwitcherRightMargin())}}, borderViews));
    addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "V:[borderView(height)]", {{"height", visibleHeight}}, borderViews));
    // The default top margin centres the frame 20 points below the map's middle; any other margin
    // pins its top that far from the view's top.
    if (levelSwitcherTopMargin() == levelSwitcherMarginDefaultValue()) {
        addConstraint(ui::LayoutConstraint::create(
            border, ui::LayoutAttribute::CenterY, ui::LayoutRelation::Equal, self,
            ui::LayoutAttribute::CenterY, 1.0, kLevelSwitcherCentreOffset));
    } else {
        addConstraint(ui::LayoutConstraint::create(
            border, ui::LayoutAttribute::Top, ui::LayoutRelation::Equal, self,
            ui::LayoutAttribute::Top, 1.0, static_cast<double>(levelSwitcherTopMargin())));
    }
    layoutIfNeeded();

    // The rounded clip, the scroll view and the switcher inside.
    auto clip = ui::View::create({0, 0, w, visibleHeight});
    clip->setClipsToBounds(true);
    clip->layer()->setMask(getShapeLayerForLevelSwitcherWithHeight(visibleHeight));

    // The segmented control is as tall as all the rows and reads its colours and sizes from the
    // core view.
    internalLevelSwitcher_ = EMVerticalSegmentedControl::initWithFrame(
        {0, 0, w, contentHeight}, std::static_pointer_cast<QVLLevelSwitcherLookSource>(self));
    internalLevelSwitcher_->setLevelItems(levels_);
    // Picks arrive through ValueChanged at levelSwitcherDidChangeSelection.
    internalLevelSwitcher_->addTarget(self, &QVLIndoorMapCoreView::levelSwitcherDidChangeSelection,
                                      ui::ControlEvents::ValueChanged);

    levelSwitcherScrollView_ = ui::ScrollView::create({0, 0, w, visibleHeight});
    levelSwitcherScrollView_->setShowsVerticalScrollIndicator(false);
    levelSwitcherScrollView_->setDelaysContentTouches(true);
    levelSwitcherScrollView_->setCanCancelContentTouches(false);
    // Without bounce, the offset stays within the 0 to (content minus window) range that the arrow
    // arithmetic assumes.
    levelSwitcherScrollView_->setBounces(false);
    // The core view is the delegate, so the scroll callbacks below keep the arrows up to date.
    levelSwitcherScrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
    levelSwitcherScrollView_->setContentSize({w, contentHeight});
    levelSwitcherScrollView_->addSubview(internalLevelSwitcher_);
    clip->addSubview(levelSwitcherScrollView_);
    border->addSubview(clip);

    // A second copy of the shape, stroked and unfilled, draws the border on top of the frame.
    auto outline = getShapeLayerForLevelSwitcherWithHeight(visibleHeight);
    outline->setFillColor(std::nullopt);
    outline->setStrokeColor(QVLWendmoorHex::colorWithQvlHexString(levelSwitcherBorderColor()));
    outline->setLineWidth(static_cast<double>(levelSwitcherBorderWidth()));
    border->layer()->addSublayer(outline);
    levelSwitcherBorderView_ = border;

    // Both arrows start hidden and inert; updateArrowViews shows them when rows lie beyond the
    // window.
    lowerArrowView_ = makeLevelSwitcherArrow("ArrowDown", &QVLIndoorMapCoreView::lowerArrowTapped);
    upperArrowView_ = makeLevelSwitcherArrow("ArrowUp", &QVLIndoorMapCoreView::upperArrowTapped);
    // The lower arrow sits directly below the frame and the upper one directly above it. Both are
    // centred on the frame horizontally.
    const ui::LayoutConstraint::Views arrowViews{{"borderView", border},
                                                 {"lowerArrowView", lowerArrowView_},
                                                 {"upperArrowView", upperArrowView_}};
    const ui::LayoutConstraint::Metrics arrowMetrics{{"arrowWidth", w - kLevelSwitcherArrowInset}};
    for (const char* format :
         {"H:[lowerArrowView(arrowWidth)]", "H:[upperArrowView(arrowWidth)]",
          "V:[borderView][lowerArrowView]", "V:[upperArrowView][borderView]"}) {
        addConstraints(
            ui::LayoutConstraint::constraintsWithVisualFormat(format, arrowMetrics, arrowViews));
    }
    for (const auto& arrow : {lowerArrowView_, upperArrowView_}) {
        addConstraint(ui::LayoutConstraint::create(arrow, ui::LayoutAttribute::CenterX,
                                                   ui::LayoutRelation::Equal, border,
                                                   ui::LayoutAttribute::CenterX, 1.0, 0.0));
    }

    // Stored directly: the setter would rebuild again.
    levelSwitcher_ = internalLevelSwitcher_;
    // Selection and marks are applied only after levelSwitcher_ points to the new control; the
    // setters they call forward to levelSwitcher().
    layoutIfNeeded();
    updateLevelSwitcher();
    restoreLevelSwitcherMarks();
}

std::shared_ptr<ui::Button> QVLIndoorMapCoreView::makeLevelSwitcherArrow(
    const std::string& imageName, void (QVLIndoorMapCoreView::*action)()) {
    auto arrow = ui::Button::create();
    arrow->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Drawn as a template so the tint (the selection colour) shows.
    auto image = QVLWendmoorAppearance::imageInWendmoorBundleWithName(imageName);
    // A missing bundle image leaves the button without an image rather than failing.
    arrow->setImage(image ? image->withRenderingMode(gfx::RenderingMode::AlwaysTemplate) : nullptr,
                    ui::ControlState::Normal);
    arrow->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    arrow->setTintColor(QVLWendmoorHex::colorWithQvlHexString(levelSwitcherOnSelectionColor()));
    arrow->setAlpha(0.0);
    arrow->setUserInteractionEnabled(false);
    // Taps go to the core view's arrow handler, which scrolls by one row.
    arrow->addTarget(sharedCoreView(), action, ui::ControlEvents::TouchUpInside);
    addSubview(arrow);
    return arrow;
}

void QVLIndoorMapCoreView::restoreLevelSwitcherMarks() {
    // A new switcher starts without marks: it gets back the levels the layers above
    // marked last, exactly as they gave them, instead of waiting for the next position or
    // route result.
    setCurrentPositionLevelForLevelSwitcher(levelSwitcherPositionMarkLevel_);
    setNavigationTargetLevelForLevelSwitcher(levelSwitcherTargetMarkLevel_);
}

// --- Showing the level and the marks -------------------------------------------------------

void QVLIndoorMapCoreView::updateLevelSwitcher() {
    // The selection goes to any switcher, whether the host's or the built-in one; only the
    // built-in one is scrolled.
    if (const auto switcher = levelSwitcher()) {
        switcher->setSelectedLevelNumber(currentLevelNumber_);
    }
    scrollInternalLevelSwitchToLevel(currentLevelNumber_);
}

void QVLIndoorMapCoreView::setCurrentPositionLevelForLevelSwitcher(std::int64_t level) {
    // The level is kept even without a switcher, so a later rebuild can restore it.
    levelSwitcherPositionMarkLevel_ = level;
    if (const auto switcher = levelSwitcher()) {
        switcher->setUserPositionLevelNumber(level);
    }
}

void QVLIndoorMapCoreView::setNavigationTargetLevelForLevelSwitcher(std::int64_t level) {
    // Stored for the same reason as the position mark.
    levelSwitcherTargetMarkLevel_ = level;
    if (const auto switcher = levelSwitcher()) {
        switcher->setNavigationTargetLevelNumber(level);
    }
}

// --- Scrolling and arrows --------------------------------------------------------------------

double QVLIndoorMapCoreView::builtLevelSwitcherRowHeight() const {
    // The geometry the switcher was built with (later look changes wait for a rebuild).
    if (!levelSwitcherScrollView_ || !internalLevelSwitcher_ ||
        internalLevelSwitcher_->levelItems().empty()) {
        // Returns zero when there is no built switcher or it has no rows; this avoids dividing by
        // zero.
        return 0.0;
    }
    // Content height divided by row count, for example 320 / 8 = 40.
    return levelSwitcherScrollView_->contentSize().height /
           static_cast<double>(internalLevelSwitcher_->levelItems().size());
}

void QVLIndoorMapCoreView::scrollInternalLevelSwitchToLevel(std::int64_t level) {
    if (!enableLevelSwitcher_ || !internalLevelSwitcher_ || !levelSwitcherScrollView_) {
        return;
    }
    const auto& rows = internalLevelSwitcher_->levelItems();
    // The first row whose level matches wins. A level that is not in the list leaves the scroll
    // position unchanged.
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
        return row && levelNumberForLevelSwitcherItem(*row) == level;
    });
    if (found == rows.end()) {
        return;
    }
    const double rowHeight = builtLevelSwitcherRowHeight();
    const double windowHeight = levelSwitcherScrollView_->bounds().height();
    const double contentHeight = levelSwitcherScrollView_->contentSize().height;
    const auto index = static_cast<double>(found - rows.begin());
    // Puts the row's bottom edge at the window's bottom, clamped between the top and the last full
    // window. With rows of 40, a window of 200 and content of 320, index 6 gives 280 - 200 = 80
    // and index 1 gives -120, which becomes 0.
    double y = rowHeight * (index + 1) - windowHeight;
    y = std::min(std::max(y, 0.0), contentHeight - windowHeight);
    levelSwitcherScrollView_->setContentOffset({0, y}, true);
    updateArrowViews();
}

// Moves down one row while at least six rows' worth of content lies from the offset onward.
// Otherwise it jumps to the last full window.
void QVLIndoorMapCoreView::lowerArrowTapped() {
    if (!levelSwitcherScrollView_) {
        return;
    }
    const double h = builtLevelSwitcherRowHeight();
    const double c = levelSwitcherScrollView_->contentSize().height;
    const double y = levelSwitcherScrollView_->contentOffset().y;
    // With h 40 and c 320, y 80 gives 80 + 240 = 320, which is not more than c, so the offset
    // becomes 120. y 100 gives 340, which is more than c, so the offset becomes 320 - 200 = 120,
    // the bottom.
    const double target = c >= y + 6 * h ? y + h : c - kLevelSwitcherVisibleRows * h;
    levelSwitcherScrollView_->setContentOffset({0, target}, true);
}

void QVLIndoorMapCoreView::upperArrowTapped() {
    if (!levelSwitcherScrollView_) {
        return;
    }
    const double h = builtLevelSwitcherRowHeight();
    const double y = levelSwitcherScrollView_->contentOffset().y;
    // One row up, stopping at 0; for example, y 30 with h 40 goes to 0.
    levelSwitcherScrollView_->setContentOffset({0, y - h >= 0 ? y - h : 0.0}, true);
}

void QVLIndoorMapCoreView::updateArrowViews() {
    if (!levelSwitcherScrollView_ || !upperArrowView_ || !lowerArrowView_) {
        return;
    }
    const double h = builtLevelSwitcherRowHeight();
    const double c = levelSwitcherScrollView_->contentSize().height;
    const double y = levelSwitcherScrollView_->contentOffset().y;
    const double windowHeight = levelSwitcherScrollView_->bounds().height();
    auto show = [](const std::shared_ptr<ui::Button>& arrow, bool shown) {
        arrow->setAlpha(shown ? kLevelSwitcherArrowAlpha : 0.0);
        arrow->setUserInteractionEnabled(shown);
    };
    // When every row fits in the five-row window, both arrows stay hidden and inert.
    if (c <= kLevelSwitcherVisibleRows * h) {
        show(upperArrowView_, false);
        show(lowerArrowView_, false);
        return;
    }
    // An arrow shows only when at least 5 points of content lie beyond that edge. For example, c
    // 320, window 200 and y 118 leave 2 points below, so the lower arrow hides.
    const bool upper = y >= kLevelSwitcherArrowThreshold;
    const bool lower = c - (y + windowHeight) >= kLevelSwitcherArrowThreshold;
    // Weak references let a rebuild drop the arrows while a fade is still queued.
    std::weak_ptr<ui::Button> weakUpper = upperArrowView_;
    std::weak_ptr<ui::Button> weakLower = lowerArrowView_;
    ui::View::animate(kLevelSwitcherArrowFadeDuration, [weakUpper, weakLower, upper, lower, show] {
        if (auto arrow = weakUpper.lock()) {
            show(arrow, upper);
        }
        if (auto arrow = weakLower.lock()) {
            show(arrow, lower);
        }
    });
}

void QVLIndoorMapCoreView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Only the switcher's own scroll view moves the arrows.
    if (&scrollView == levelSwitcherScrollView_.get()) {
        updateArrowViews();
    }
}

void QVLIndoorMapCoreView::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    if (&scrollView == levelSwitcherScrollView_.get()) {
        updateArrowViews();
    }
}

void QVLIndoorMapCoreView::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (&scrollView == levelSwitcherScrollView_.get()) {
        updateArrowViews();
    }
}

// --- A pick ---------------------------------------------------------------------------------

void QVLIndoorMapCoreView::levelSwitcherDidChangeSelection(
    EMVerticalSegmentedControl& levelSwitcher) {
    const auto index = levelSwitcher.selectedSegmentIndex();
    const auto& rows = levelSwitcher.levelItems();
    // An out-of-range index or an empty row is ignored.
    if (index < 0 || index >= static_cast<std::int64_t>(rows.size()) || !rows[index]) {
        return;
    }
    const auto level = levelNumberForLevelSwitcherItem(*rows[index]);
    // Picking the level already shown starts nothing.
    if (level == currentLevelNumber_) {
        return;
    }
    // The pending step keeps the view alive.
    dispatch::afterMain(kLevelSwitcherPickDelay, [self = sharedCoreView(), level] {
        self->performPickedLevelChange(level);
    });
}

void QVLIndoorMapCoreView::performPickedLevelChange(std::int64_t level) {
    auto model = QVLWendmoorLevelPlanChangeModel::create();
    // The plan is fitted to the screen only when there is no camera.
    model->setLevelPlanFittingBehaviour(QVLLevelPlanFittingBehaviourFitIfNoCamera);
    const auto parent = parentView();
    // When the parent is follow-locked, the model's scrolling state is left untouched. Otherwise,
    // a pick of the user's own level keeps follow mode, and any other level frees the map as a
    // gesture would.
    if (!parent || parent->mapViewScrollingState() != QVLWendmoorScrollingStateFollowLocked) {
        if (levelSwitcherLevelOfLocation(lastCalculatedIndoorLocation()) == level) {
            // The user's own level: follow mode stays.
            model->setScrollingStateAfterLevelChange(QVLWendmoorScrollingStateFollow);
        } else {
            mapViewWillMoveFromGesture(true);
            model->setScrollingStateAfterLevelChange(QVLWendmoorScrollingStateFree);
        }
    }
    std::weak_ptr<QVLIndoorMapCoreView> weakSelf = sharedCoreView();
    // The host hears of the pick once the platform switch completes. The weak reference keeps the
    // pending switch from holding the view.
    const bool started = tryToPerformTarnwickLevelSwitch(level, model, [weakSelf, level] {
        if (const auto self = weakSelf.lock()) {
            tellHostOfPickedLevel(self->parentView(), level);
        }
    });
    // The parent here is the one read before the switch was tried.
    if (!started) {
        // No platform level: the host shows the picked level itself.
        tellHostOfPickedLevel(parent, level);
    }
}
