#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/NavigationController.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionDelegate.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"

class QVLGenericSelectionTableViewController;

// A modal navigation screen with a close button over a table of the items, the current
// one with a check mark. The root screen is always a new
// QVLGenericSelectionTableViewController, which reads this popup's properties each time
// it builds a row.
class QVLGenericSelectionPopup : public ui::NavigationController {
  public:
    static constexpr char kDefaultCloseButtonText[] = "Close";

    // init / initWithRootViewController: (the given root is not used).
    static std::shared_ptr<QVLGenericSelectionPopup> create();
    void initialise(const std::shared_ptr<ui::ViewController>& root) override;
    using ui::NavigationController::initialise;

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
    const std::optional<std::string>& titleForPopup() const { return titleForPopup_; }
    // Also the title of the table screen.
    void setTitleForPopup(std::optional<std::string> title);
    const std::string& closeButtonText() const { return closeButtonText_; }
    void setCloseButtonText(std::string text) { closeButtonText_ = std::move(text); }
    // The row with the check mark; -1 (or any value that is no row) for none.
    int64_t currentSelectedItemIndex() const { return currentSelectedItemIndex_; }
    void setCurrentSelectedItemIndex(int64_t index) { currentSelectedItemIndex_ = index; }
    // Colour strings; "none" or no value: the platform's default.
    const std::optional<std::string>& tableViewBackgroundColor() const {
        return tableViewBackgroundColor_;
    }
    void setTableViewBackgroundColor(std::optional<std::string> colour) {
        tableViewBackgroundColor_ = std::move(colour);
    }
    const std::optional<std::string>& tableViewItemColor() const { return tableViewItemColor_; }
    void setTableViewItemColor(std::optional<std::string> colour) {
        tableViewItemColor_ = std::move(colour);
    }
    std::shared_ptr<ui::ViewController> targetViewController() const {
        return targetViewController_.lock();
    }
    void setTargetViewController(const std::shared_ptr<ui::ViewController>& controller) {
        targetViewController_ = controller;
    }

    std::shared_ptr<QVLGenericSelectionTableViewController> tableViewController() const;

    // Fills unset colours from the appearance, titles and colours the bar, and presents
    // the popup modally (animated) from the target view controller, else from the root
    // view controller of the first window; with neither, nothing is shown.
    void presentPopup();

  private:
    void applyBarAppearance();

    std::weak_ptr<QVLGenericSelectionDelegate> selectionDelegate_;
    std::vector<std::shared_ptr<QVLGenericSelectionItem>> items_;
    std::optional<std::string> titleForPopup_;
    std::string closeButtonText_ = kDefaultCloseButtonText;
    int64_t currentSelectedItemIndex_ = -1;
    std::optional<std::string> tableViewBackgroundColor_;
    std::optional<std::string> tableViewItemColor_;
    std::weak_ptr<ui::ViewController> targetViewController_;
};
