#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/gfx/Font.h"
#include "Platform/ui/Control.h"
#include "Platform/ui/Layer.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"
#include "QuorvelWendmoor/core/QVLLevelSwitcherCustomIcon.h"
#include "QuorvelWendmoor/core/QVLLevelSwitcherLookSource.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelSwitcher.h"

// The built-in level switcher: one row per level, top row first, the selected row
// highlighted, and marks at the row edges for the level of the user's position, the
// level of the navigation target and the host's custom icons. It draws everything with
// layers, rebuilt at every redraw. Its look comes from the map view it is given
// (`mapView`): the row colours and the title font are copied when it is made, the
// marks are read at every redraw.
//
// A pick by touch (when the finger comes down) sends the value-changed event and calls
// `indexChangeBlock`; selections made through the setters report nothing.
class EMVerticalSegmentedControl : public ui::Control, public QVLWendmoorLevelSwitcher {
  public:
    // The level number that means "none"; also the initial "no row" value of the
    // selection and the marks.
    static constexpr int64_t kInvalidLevelNumber = kQVLWendmoorInvalidLevelNumber;
    static constexpr double kMarkSide = 15.0;
    static constexpr double kSelectionAnimationDuration = 0.3;

    using IndexChangeBlock = std::function<void(int64_t index)>;

    // initWithFrame:andMapView: (the look is copied from `mapView`).
    static std::shared_ptr<EMVerticalSegmentedControl> initWithFrame(
        const cg::Rect& frame, const std::shared_ptr<QVLLevelSwitcherLookSource>& mapView);
    // initWithFrame: (no map view: the look colours are opaque black, no title font).
    static std::shared_ptr<EMVerticalSegmentedControl> initWithFrame(const cg::Rect& frame);

    // Sets the map view, then runs the plain set-up.
    virtual void initialise(const cg::Rect& frame,
                            const std::shared_ptr<QVLLevelSwitcherLookSource>& mapView);
    void initialise(const cg::Rect& frame) override;

    // --- Properties
    int64_t systemIconPosition() const { return systemIconPosition_; }
    // Redraws while in a superview.
    void setSystemIconPosition(int64_t position);
    std::shared_ptr<QVLLevelSwitcherLookSource> mapView() const { return mapView_.lock(); }
    const std::vector<std::shared_ptr<QVLGenericSelectionItem>>& levelItems() const {
        return levelItems_;
    }
    // 0 left, 1 centre, 2 right, any other value centre.
    int64_t textAlignment() const { return textAlignment_; }
    void setTextAlignment(int64_t alignment) { textAlignment_ = alignment; }
    // No font: the text layers' own default font; sizes measure in the default font.
    const std::optional<gfx::Font>& titleFont() const { return titleFont_; }
    void setTitleFont(std::optional<gfx::Font> font) { titleFont_ = std::move(font); }
    const cg::Color& selectedTextColor() const { return selectedTextColor_; }
    void setSelectedTextColor(const cg::Color& colour) { selectedTextColor_ = colour; }
    const cg::Color& textColor() const { return textColor_; }
    void setTextColor(const cg::Color& colour) { textColor_ = colour; }
    // No colour: no lines between the rows.
    const std::optional<cg::Color>& lineSeparationColor() const { return lineSeparationColor_; }
    void setLineSeparationColor(std::optional<cg::Color> colour) { lineSeparationColor_ = colour; }
    const cg::Color& segmentColor() const { return segmentColor_; }
    // Also the control's background colour.
    void setSegmentColor(const cg::Color& colour);
    const cg::Color& selectedSegmentColor() const { return selectedSegmentColor_; }
    // Also the highlight layer's background.
    void setSelectedSegmentColor(const cg::Color& colour);
    // Any value that is no row index means none.
    int64_t selectedSegmentIndex() const { return selectedSegmentIndex_; }
    const IndexChangeBlock& indexChangeBlock() const { return indexChangeBlock_; }
    void setIndexChangeBlock(IndexChangeBlock block) { indexChangeBlock_ = std::move(block); }
    // The highlight behind the selected row; it moves only to a selected row.
    const std::shared_ptr<ui::Layer>& selectedLayer() const { return selectedLayer_; }
    int64_t userPositionSegmentIndex() const { return userPositionSegmentIndex_; }
    int64_t navigationTargetSegmentIndex() const { return navigationTargetSegmentIndex_; }
    // In the order they were added.
    const std::vector<QVLLevelSwitcherCustomIconPtr>& customIcons() const { return customIcons_; }

    // --- QVLWendmoorLevelSwitcher
    // Redraws while in a superview.
    void setLevelItems(const std::vector<std::shared_ptr<QVLGenericSelectionItem>>& items) override;
    // Selects the level's row (animated, no report); the invalid level clears.
    void setSelectedLevelNumber(int64_t level) override;
    void setUserPositionLevelNumber(int64_t level) override;
    void setNavigationTargetLevelNumber(int64_t level) override;

    // The first row whose level (QVLLevelSwitcherItemLevel) is `level`; -1 when none.
    int64_t indexForLevelNumber(int64_t level) const;
    // The level of a row by the shared rule, with this control's platform test and the
    // map view's host answer.
    int64_t levelNumberForItem(const QVLGenericSelectionItem& item) const;

    void setSelectedSegmentIndex(int64_t index);
    void setSelectedSegmentIndex(int64_t index, bool animated);
    // Stores the row; reports it when `notify`; redraws, inside a 0.3 s view animation
    // when `animated`.
    void setSelectedSegmentIndex(int64_t index, bool animated, bool notify);
    // In a superview: the value-changed event; then `indexChangeBlock`.
    void notifyForSegmentChangeToIndex(int64_t index);
    void setUserPositionSegmentIndex(int64_t index);
    void setNavigationTargetSegmentIndex(int64_t index);

    // Replaces the custom icons of that level and side with `icon` (none: removes them);
    // redraws while in a superview.
    void setIcon(gfx::ImagePtr icon, int64_t levelNumber, int64_t position,
                 bool prioritisingSystemIcon);
    // Appends; no redraw.
    void setIcon(const QVLLevelSwitcherCustomIconPtr& icon);
    // Removes every custom icon of that level and side; redraws while in a superview.
    void removeIconWithLevelNumber(int64_t levelNumber, int64_t position);

    // Size of `text` in the title font on one line, truncated at the tail.
    cg::Size getTextSize(const std::string& text) const;
    // Adds one mark layer of kMarkSide points, centred in the row at `y` of height
    // `segmentHeight`, in the band of `position` placed by the map view's alignment.
    void addIcon(const gfx::ImagePtr& icon, const std::optional<cg::Color>& colour,
                 int64_t position, double y, double segmentHeight);

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void draw(gfx::GraphicsContext& context, const cg::Rect& rect) override;

  private:
    struct MarkSlot {
        gfx::ImagePtr image;
        std::optional<cg::Color> colour;
    };

    void initialiseSegmentedControl();
    void redrawIfInSuperview();
    int64_t indexForLevelOrNone(int64_t level) const;
    void removeDrawnLayers();
    // Whether the selected index names a row that is drawn.
    bool hasSelectedRow() const;
    void addSeparator(double y, double w, double h);
    void addTitle(const QVLGenericSelectionItem& item, double y, double w, double h, bool selected);
    void collectSystemMarks(int64_t index, bool selected, MarkSlot (&slots)[2]) const;
    void collectCustomIcon(const QVLGenericSelectionItem& item, bool selected,
                           MarkSlot (&slots)[2]) const;
    double markX(int64_t position) const;

    int64_t systemIconPosition_ = 0;
    std::weak_ptr<QVLLevelSwitcherLookSource> mapView_;
    std::vector<std::shared_ptr<QVLGenericSelectionItem>> levelItems_;
    int64_t textAlignment_ = 1;
    std::optional<gfx::Font> titleFont_;
    cg::Color selectedTextColor_ = cg::Color::black();
    cg::Color textColor_ = cg::Color::black();
    std::optional<cg::Color> lineSeparationColor_;
    cg::Color segmentColor_ = cg::Color::black();
    cg::Color selectedSegmentColor_ = cg::Color::black();
    int64_t selectedSegmentIndex_ = kInvalidLevelNumber;
    IndexChangeBlock indexChangeBlock_;
    std::shared_ptr<ui::Layer> selectedLayer_;
    int64_t userPositionSegmentIndex_ = kInvalidLevelNumber;
    int64_t navigationTargetSegmentIndex_ = kInvalidLevelNumber;
    std::vector<QVLLevelSwitcherCustomIconPtr> customIcons_;
};
