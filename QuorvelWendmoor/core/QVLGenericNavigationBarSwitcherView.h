#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/gfx/Font.h"
#include "Platform/gfx/Image.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/NavigationController.h"
#include "Platform/ui/View.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionDelegate.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"

// A navigation bar title that shows the active item's text with a small down arrow and
// opens the selection popup when tapped. It does not change its active item after a
// pick: the host does that through the selection delegate.
class QVLGenericNavigationBarSwitcherView : public ui::View {
  public:
    // The title area the label and arrow are centred in, and the layout metrics.
    static constexpr float kTitleAreaWidth = 152.0f;
    static constexpr double kArrowPadding = 8.0;
    static constexpr double kArrowWidth = 17.0;
    static constexpr double kArrowHeight = 15.0;
    static constexpr double kFallbackFontSize = 19.0;

    static std::shared_ptr<QVLGenericNavigationBarSwitcherView> initWithFrame(
        const cg::Rect& frame, std::vector<std::shared_ptr<QVLGenericSelectionItem>> items,
        std::shared_ptr<QVLGenericSelectionItem> activeItem);
    virtual void initialise(const cg::Rect& frame,
                            std::vector<std::shared_ptr<QVLGenericSelectionItem>> items,
                            std::shared_ptr<QVLGenericSelectionItem> activeItem);
    using ui::View::initialise;

    std::shared_ptr<QVLGenericSelectionDelegate> selectionDelegate() const {
        return selectionDelegate_.lock();
    }
    void setSelectionDelegate(const std::shared_ptr<QVLGenericSelectionDelegate>& delegate) {
        selectionDelegate_ = delegate;
    }
    const std::vector<std::shared_ptr<QVLGenericSelectionItem>>& itemsToBeOfferedForSelection()
        const {
        return items_;
    }
    void setItemsToBeOfferedForSelection(
        std::vector<std::shared_ptr<QVLGenericSelectionItem>> items) {
        items_ = std::move(items);
    }
    const std::shared_ptr<QVLGenericSelectionItem>& activeItem() const { return activeItem_; }
    // Ignores null; otherwise shows the item.
    void setActiveItem(const std::shared_ptr<QVLGenericSelectionItem>& item);
    const std::string& closeButtonText() const { return closeButtonText_; }
    void setCloseButtonText(std::string text) { closeButtonText_ = std::move(text); }
    std::shared_ptr<ui::Label> navigationBarTitleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::LayoutConstraint> navigationBarTitleLabelLeftPaddingConstraint() const {
        return labelLeftPadding_.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> arrowIconImageViewRightPaddingConstraint() const {
        return arrowRightPadding_.lock();
    }
    std::shared_ptr<ui::ImageView> arrowIconImageView() const { return arrowView_.lock(); }
    std::shared_ptr<ui::NavigationController> containingNavigationController() const {
        return containingNavigationController_.lock();
    }

    // Becomes the title view of the controller's navigation item (a navigation
    // controller: of its top controller; none: nothing happens).
    void addToNavigationBarOfViewController(const std::shared_ptr<ui::ViewController>& controller);
    // Makes the first item whose payload is `userInfo` (the same object) active; none:
    // nothing changes.
    void updateNavigationBarTitleLabelTextAndSetActiveItemWithUserInfo(
        const std::shared_ptr<void>& userInfo);
    // Stores the item as active and shows its text.
    void updateNavigationBarTitleLabelTextFrom(
        const std::shared_ptr<QVLGenericSelectionItem>& item);
    // Shows the text, label and arrow centred in the title area.
    void updateNavigationBarTitleLabelText(const std::string& text);
    void prepareNavigationBarTitleLabel();
    // Opens the popup with the items, the active one checked.
    void navigationBarItemTapped();
    gfx::Font fontToBeUsedInNavigationBar() const;
    // No value: the platform's default colours.
    std::optional<cg::Color> colorToBeUsedInNavigationBar() const;

    // The library's down arrow (a template image).
    static gfx::ImagePtr arrowDownImage();

  private:
    std::weak_ptr<QVLGenericSelectionDelegate> selectionDelegate_;
    std::vector<std::shared_ptr<QVLGenericSelectionItem>> items_;
    std::shared_ptr<QVLGenericSelectionItem> activeItem_;
    std::string closeButtonText_ = "Close";
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::ImageView> arrowView_;
    std::weak_ptr<ui::LayoutConstraint> labelLeftPadding_;
    std::weak_ptr<ui::LayoutConstraint> arrowRightPadding_;
    std::weak_ptr<ui::NavigationController> containingNavigationController_;
};
