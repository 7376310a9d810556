/*
 * The built-in level switcher: it copies its look from the map view once at set-up, maps level
 * numbers to row indices, and keeps the selected row plus two mark rows (user position, navigation
 * target). Every draw removes the previous sublayers except the selection highlight, then rebuilds
 * each row from a separator, a title and up to two edge marks. For each side, the system marks are
 * filled in first and a custom icon may then replace them. A touch picks a row by splitting the
 * bounds height evenly, and only that path reports the change.
 */
#include "QuorvelWendmoor/core/EMVerticalSegmentedControl.h"

#include <algorithm>
#include <cmath>

#include "Platform/gfx/TextMeasurer.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/TextLayer.h"
#include "Platform/ui/Touch.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/core/QVLLevelSwitcherItemLevel.h"

namespace {

// These values are also indices into the two-entry MarkSlot arrays, so every position must pass
// isSide before it is used as an index.
constexpr int64_t kLeftSide = 0;
constexpr int64_t kRightSide = 1;

// An empty optional stands for a look that is absent or gives no colour; the conversion is left to
// QVLWendmoorHex.
cg::Color colourOf(const std::optional<std::string>& hex) {
    return QVLWendmoorHex::colorWithQvlHexString(hex);
}

// For example, the textAlignment_ of 1 set in initialiseSegmentedControl falls to the default
// branch and centres the title.
gfx::TextAlignment titleAlignment(int64_t alignment) {
    switch (alignment) {
        case 0:
            return gfx::TextAlignment::Left;
        case 2:
            return gfx::TextAlignment::Right;
        default:
            return gfx::TextAlignment::Center;
    }
}

bool isSide(int64_t position) {
    return position == kLeftSide || position == kRightSide;
}

}  // namespace

std::shared_ptr<EMVerticalSegmentedControl> EMVerticalSegmentedControl::initWithFrame(
    const cg::Rect& frame, const std::shared_ptr<QVLLevelSwitcherLookSource>& mapView) {
    return make<EMVerticalSegmentedControl>(frame, mapView);
}

std::shared_ptr<EMVerticalSegmentedControl> EMVerticalSegmentedControl::initWithFrame(
    const cg::Rect& frame) {
    return make<EMVerticalSegmentedControl>(frame);
}

// mapView_ must be stored before the plain set-up runs, because initialiseSegmentedControl reads
// mapView(). Reversing the two steps would copy no look.
void EMVerticalSegmentedControl::initialise(
    const cg::Rect& frame, const std::shared_ptr<QVLLevelSwitcherLookSource>& mapView) {
    mapView_ = mapView;
    initialise(frame);
}

// The base control is set up first so that layer() exists before the highlight layer is added to
// it.
void EMVerticalSegmentedControl::initialise(const cg::Rect& frame) {
    ui::Control::initialise(frame);
    initialiseSegmentedControl();
}

void EMVerticalSegmentedControl::initialiseSegmentedControl() {
    // The look is copied once: a change of the map view's look needs a new control.
    auto look = mapView();
    std::optional<std::string> none;
    textAlignment_ = 1;
    titleFont_ = look ? std::optional(look->levelSwitcherTitleFontAttribute()) : std::nullopt;
    selectedTextColor_ = colourOf(look ? look->levelSwitcherOnSelectionTextColor() : none);
    textColor_ = colourOf(look ? look->levelSwitcherOffSelectionTextColor() : none);
    auto separation = look ? look->levelSwitcherSegmentSeparationColor() : none;
    // Both an absent colour and the appearance's "none" value become clear rather than empty. draw
    // therefore still adds separator layers, but they are transparent.
    lineSeparationColor_ = !separation || *separation == kQVLWendmoorAppearanceColorNone
                               ? cg::Color::clear()
                               : colourOf(separation);
    // The highlight is created once and stays across redraws, because removeDrawnLayers spares it.
    // It must exist before setSelectedSegmentColor below, which styles it.
    selectedLayer_ = ui::Layer::create();
    selectedLayer_->setHidden(true);  // nothing selected yet
    layer()->addSublayer(selectedLayer_);
    setSegmentColor(colourOf(look ? look->levelSwitcherOffSelectionColor() : none));
    setSelectedSegmentColor(colourOf(look ? look->levelSwitcherOnSelectionColor() : none));
    selectedSegmentIndex_ = kInvalidLevelNumber;
    userPositionSegmentIndex_ = kInvalidLevelNumber;
    navigationTargetSegmentIndex_ = kInvalidLevelNumber;
    customIcons_.clear();
}

// Outside a view hierarchy no redraw is requested; the new state is drawn when the control is next
// displayed.
void EMVerticalSegmentedControl::redrawIfInSuperview() {
    if (superview()) {
        setNeedsDisplay();
    }
}

void EMVerticalSegmentedControl::setSystemIconPosition(int64_t position) {
    systemIconPosition_ = position;
    redrawIfInSuperview();
}

void EMVerticalSegmentedControl::setSegmentColor(const cg::Color& colour) {
    segmentColor_ = colour;
    setBackgroundColor(colour);
}

void EMVerticalSegmentedControl::setSelectedSegmentColor(const cg::Color& colour) {
    selectedSegmentColor_ = colour;
    selectedLayer_->setBackgroundColor(colour);
}

// --- Levels and rows ---------------------------------------------------------------

void EMVerticalSegmentedControl::setLevelItems(
    const std::vector<std::shared_ptr<QVLGenericSelectionItem>>& items) {
    levelItems_ = items;
    redrawIfInSuperview();
}

// The invalid level maps straight to -1 without scanning, so it never matches a row even if some
// row reports that number.
int64_t EMVerticalSegmentedControl::indexForLevelOrNone(int64_t level) const {
    return level == kInvalidLevelNumber ? -1 : indexForLevelNumber(level);
}

// Animated, and no report: the value-changed event and indexChangeBlock are not triggered.
void EMVerticalSegmentedControl::setSelectedLevelNumber(int64_t level) {
    setSelectedSegmentIndex(indexForLevelOrNone(level), true);
}

void EMVerticalSegmentedControl::setUserPositionLevelNumber(int64_t level) {
    setUserPositionSegmentIndex(indexForLevelOrNone(level));
}

void EMVerticalSegmentedControl::setNavigationTargetLevelNumber(int64_t level) {
    setNavigationTargetSegmentIndex(indexForLevelOrNone(level));
}

// A host answer is passed only while the map view is alive; otherwise the HostAnswer stays empty.
// The lambda captures the local `look` by reference, which is valid only for this call.
int64_t EMVerticalSegmentedControl::levelNumberForItem(const QVLGenericSelectionItem& item) const {
    auto look = mapView();
    QVLLevelSwitcherItemLevel::HostAnswer host;
    if (look) {
        host = [&look](const QVLGenericSelectionItem& row) {
            return look->hostLevelNumberForLevelSwitcherItem(row);
        };
    }
    return QVLLevelSwitcherItemLevel::levelNumberForItem(
        item, QVLLevelSwitcherItemLevel::kPlatformLevelPlanModelClassName, host);
}

// A linear scan in which null rows are skipped and the first match wins, so duplicate levels
// resolve to the topmost row. Each row re-resolves its level through levelNumberForItem.
int64_t EMVerticalSegmentedControl::indexForLevelNumber(int64_t level) const {
    for (std::size_t i = 0; i < levelItems_.size(); ++i) {
        if (levelItems_[i] && levelNumberForItem(*levelItems_[i]) == level) {
            return static_cast<int64_t>(i);
        }
    }
    return -1;
}

// --- Selection and marks -------------------------------------------------------------

void EMVerticalSegmentedControl::setSelectedSegmentIndex(int64_t index) {
    setSelectedSegmentIndex(index, false, false);
}

void EMVerticalSegmentedControl::setSelectedSegmentIndex(int64_t index, bool animated) {
    setSelectedSegmentIndex(index, animated, false);
}

// The index is stored before notifying, so indexChangeBlock and action targets already read the
// new selection. The redraw comes last.
void EMVerticalSegmentedControl::setSelectedSegmentIndex(int64_t index, bool animated,
                                                         bool notify) {
    selectedSegmentIndex_ = index;
    if (notify) {
        notifyForSegmentChangeToIndex(index);
    }
    if (animated) {
        // A weak reference keeps the animation block from holding the control alive; if the
        // control is gone, the block does nothing.
        std::weak_ptr<View> weak = weak_from_this();
        ui::View::animate(kSelectionAnimationDuration, 0, ui::AnimationOptions{}, [weak] {
            if (auto self = weak.lock()) {
                self->setNeedsDisplay();
            }
        });
    } else {
        setNeedsDisplay();
    }
}

// The value-changed event is sent only within a superview, but the block is called either way.
void EMVerticalSegmentedControl::notifyForSegmentChangeToIndex(int64_t index) {
    if (superview()) {
        sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
    }
    if (indexChangeBlock_) {
        indexChangeBlock_(index);
    }
}

// Unlike setLevelItems, this always requests a redraw, whether or not the control is in a
// superview.
void EMVerticalSegmentedControl::setUserPositionSegmentIndex(int64_t index) {
    userPositionSegmentIndex_ = index;
    setNeedsDisplay();
}

void EMVerticalSegmentedControl::setNavigationTargetSegmentIndex(int64_t index) {
    navigationTargetSegmentIndex_ = index;
    setNeedsDisplay();
}

// --- Custom icons ------------------------------------------------------------------

void EMVerticalSegmentedControl::setIcon(gfx::ImagePtr icon, int64_t levelNumber, int64_t position,
                                         bool prioritisingSystemIcon) {
    // Earlier icons for the same level and side are removed first, so this setter leaves at most
    // one icon per pair. An empty icon simply removes them.
    std::erase_if(customIcons_, [&](const QVLLevelSwitcherCustomIconPtr& custom) {
        return custom->levelNumber() == levelNumber && custom->position() == position;
    });
    if (icon) {
        customIcons_.push_back(QVLLevelSwitcherCustomIcon::initWithLevelNumber(
            levelNumber, std::move(icon), position, prioritisingSystemIcon));
    }
    redrawIfInSuperview();
}

// This overload appends without removing, so duplicates can build up; drawing uses only the last
// one added for a level.
void EMVerticalSegmentedControl::setIcon(const QVLLevelSwitcherCustomIconPtr& icon) {
    if (icon) {
        customIcons_.push_back(icon);
    }
}

void EMVerticalSegmentedControl::removeIconWithLevelNumber(int64_t levelNumber, int64_t position) {
    std::erase_if(customIcons_, [&](const QVLLevelSwitcherCustomIconPtr& custom) {
        return custom->levelNumber() == levelNumber && custom->position() == position;
    });
    redrawIfInSuperview();
}

// --- Touches -----------------------------------------------------------------------

void EMVerticalSegmentedControl::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    // Only the first touch counts, and it must fall inside the bounds.
    if (touches.empty() || levelItems_.empty()) {
        return;  // no rows: nothing to pick
    }
    cg::Point location = touches.front()->locationInView(this);
    cg::Rect area = bounds();
    if (!area.contains(location)) {
        return;
    }
    auto count = static_cast<int64_t>(levelItems_.size());
    // For example, a bounds height of 120 with 4 rows gives a row height of 30. A touch at y 75
    // picks row 2; a touch at y 120 computes row 4, which the min clamps to 3.
    double rowHeight = area.height() / static_cast<double>(count);
    // Rounding may put a touch on the bottom edge one row too far.
    auto row = std::min(count - 1, static_cast<int64_t>(location.y / rowHeight));
    // Touching the row that is already selected sends no report.
    if (row != selectedSegmentIndex_) {
        setSelectedSegmentIndex(row, true, true);
    }
}

// --- Drawing -----------------------------------------------------------------------

cg::Size EMVerticalSegmentedControl::getTextSize(const std::string& text) const {
    gfx::TextLayoutOptions options;
    options.maxLines = 1;
    options.lineBreakMode = gfx::LineBreakMode::TruncateTail;
    // Without a title font, text is measured in a default-constructed gfx::Font.
    return gfx::TextMeasurer::current()->measure(text, titleFont_.value_or(gfx::Font()), options);
}

// Iterates over a copy of the sublayer list, so removing layers does not disturb the loop. Only
// the highlight layer survives.
void EMVerticalSegmentedControl::removeDrawnLayers() {
    auto sublayers = layer()->sublayers();
    for (auto it = sublayers.rbegin(); it != sublayers.rend(); ++it) {
        if (*it != selectedLayer_) {
            (*it)->removeFromSuperlayer();
        }
    }
}

void EMVerticalSegmentedControl::addSeparator(double y, double w, double h) {
    auto line = ui::Layer::create();
    line->setBackgroundColor(lineSeparationColor_);
    // A 1-point line along the bottom of the row. For example, y 30 and h 30 put it at y 59.
    line->setFrame({0, y + h - 1, w, 1});
    layer()->addSublayer(line);
}

void EMVerticalSegmentedControl::addTitle(const QVLGenericSelectionItem& item, double y, double w,
                                          double h, bool selected) {
    // The title layer is as tall as the measured text and centred in the row. For example, h 30
    // and t 14 place it at y + 8.
    double t = getTextSize(item.itemText()).height;
    auto title = ui::TextLayer::create();
    title->setFrame({0, y + h / 2 - t / 2, w, t});
    if (titleFont_) {
        title->setFont(*titleFont_);
        title->setFontSize(titleFont_->pointSize());
    }
    title->setAlignmentMode(titleAlignment(textAlignment_));
    title->setString(item.itemText());
    title->setForegroundColor(selected ? selectedTextColor_ : textColor_);
    title->setContentsScale(ui::Screen::main().scale());
    layer()->addSublayer(title);
}

// The user-position mark is written first and the navigation-target mark second. When both fall on
// the same row and side, the target mark wins.
void EMVerticalSegmentedControl::collectSystemMarks(int64_t index, bool selected,
                                                    MarkSlot (&slots)[2]) const {
    auto look = mapView();
    if (!look) {
        return;
    }
    if (userPositionSegmentIndex_ == index) {
        int64_t side = look->levelSwitcherCurrentLevelIndicatorPosition();
        if (isSide(side)) {
            slots[side] = {
                look->levelSwitcherCurrentLevelIndicatorIcon(),
                colourOf(selected ? look->levelSwitcherOnSelectionCurrentLevelIndicatorColor()
                                  : look->levelSwitcherOffSelectionCurrentLevelIndicatorColor())};
        }
    }
    if (navigationTargetSegmentIndex_ == index) {
        int64_t side = look->levelSwitcherTargetIconPosition();
        if (isSide(side)) {
            slots[side] = {look->levelSwitcherTargetIcon(),
                           colourOf(selected ? look->levelSwitcherOnSelectionTargetIconColor()
                                             : look->levelSwitcherOffSelectionTargetIconColor())};
        }
    }
}

// Only rows whose level comes from the platform level-plan model can carry a custom icon.
void EMVerticalSegmentedControl::collectCustomIcon(const QVLGenericSelectionItem& item,
                                                   bool selected, MarkSlot (&slots)[2]) const {
    // Custom icons attach to rows that carry the platform's level-plan model only.
    auto level = QVLLevelSwitcherItemLevel::levelPlanModelLevelNumber(
        item, QVLLevelSwitcherItemLevel::kPlatformLevelPlanModelClassName);
    if (!level) {
        return;
    }
    // Takes the most recently added icon for this level, whatever its side. A newer icon on one
    // side therefore hides an older icon on the other side.
    auto last = std::find_if(customIcons_.rbegin(), customIcons_.rend(),
                             [&](const QVLLevelSwitcherCustomIconPtr& custom) {
                                 return custom->levelNumber() == *level;
                             });
    if (last == customIcons_.rend()) {
        return;
    }
    const auto& custom = **last;
    int64_t side = custom.position();
    if (!custom.icon() || !isSide(side)) {
        return;
    }
    // A prioritising icon yields only when a system mark already fills that side; otherwise it
    // replaces that mark.
    if (custom.isSystemIconPrioritised() && slots[side].image) {
        return;
    }
    slots[side] = {custom.icon(),
                   colourOf(selected ? custom.onSelectionColor() : custom.offSelectionColor())};
}

// A null row is skipped by draw, so a selection pointing at one hides the highlight.
bool EMVerticalSegmentedControl::hasSelectedRow() const {
    return selectedSegmentIndex_ >= 0 &&
           selectedSegmentIndex_ < static_cast<int64_t>(levelItems_.size()) &&
           levelItems_[static_cast<std::size_t>(selectedSegmentIndex_)] != nullptr;
}

void EMVerticalSegmentedControl::draw(gfx::GraphicsContext& context, const cg::Rect& rect) {
    if (auto background = backgroundColor()) {
        context.setFillColor(*background);
        context.fillRect(rect);
    }
    removeDrawnLayers();
    // With no row selected no row looks selected: the highlight hides (every title is
    // then drawn in the off-selection text colour) until a row is selected again.
    selectedLayer_->setHidden(!hasSelectedRow());
    if (levelItems_.empty()) {
        return;
    }
    // Rows split the drawn rect evenly. For example, a rect height of 90 with 3 rows gives h 30
    // and row tops at 0, 30 and 60.
    double h = rect.height() / static_cast<double>(levelItems_.size());
    double w = rect.width();
    for (std::size_t i = 0; i < levelItems_.size(); ++i) {
        if (!levelItems_[i]) {
            continue;
        }
        const auto& item = *levelItems_[i];
        auto index = static_cast<int64_t>(i);
        double y = static_cast<double>(i) * h;
        bool selected = index == selectedSegmentIndex_;
        // The highlight frame moves only for the selected row. If no row is selected, it keeps its
        // old frame while hidden.
        if (selected) {
            selectedLayer_->setFrame({0, y, w, h});
        }
        if (lineSeparationColor_) {
            addSeparator(y, w, h);
        }
        addTitle(item, y, w, h, selected);
        MarkSlot slots[2];
        collectSystemMarks(index, selected, slots);
        collectCustomIcon(item, selected, slots);
        for (int64_t side : {kLeftSide, kRightSide}) {
            if (slots[side].image) {
                addIcon(slots[side].image, slots[side].colour, side, y, h);
            }
        }
    }
}

// Gives the left edge of a mark from the map view's alignment, measured on the frame width. For a
// width of 100: on the right, the default gives 72.5, 1 gives 84 and 2 gives 60. On the left, the
// default gives 12.5, 1 gives 1 and 2 gives 25.
double EMVerticalSegmentedControl::markX(int64_t position) const {
    double width = frame().width();
    auto look = mapView();
    if (position == kRightSide) {
        switch (look ? look->levelSwitcherRightIconAlignment() : 0) {
            case 1:
                return width - 16;
            case 2:
                return 3 * width / 5;
            default:
                return 4 * width / 5 - kMarkSide / 2;
        }
    }
    switch (look ? look->levelSwitcherLeftIconAlignment() : 0) {
        case 1:
            return 1;
        case 2:
            return 2 * width / 5 - kMarkSide;
        default:
            return width / 5 - kMarkSide / 2;
    }
}

void EMVerticalSegmentedControl::addIcon(const gfx::ImagePtr& icon,
                                         const std::optional<cg::Color>& colour, int64_t position,
                                         double y, double segmentHeight) {
    // The image is tinted with the slot colour, which may be empty, before being placed.
    auto coloured = QVLWendmoorAppearance::colouriseMonochromeImage(icon, colour);
    auto mark = ui::Layer::create();
    mark->setContentsScale(ui::Screen::main().scale());
    mark->setContents(coloured);
    mark->setContentsGravity(ui::ContentsGravity::ResizeAspect);
    // The mark is a square of kMarkSide centred vertically. For example, y 30 and h 30 put its top
    // at 37.5.
    mark->setFrame({markX(position), y + segmentHeight / 2 - kMarkSide / 2, kMarkSide, kMarkSide});
    layer()->addSublayer(mark);
}
