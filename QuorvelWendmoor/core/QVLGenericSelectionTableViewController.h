#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/cg/Color.h"
#include "Platform/gfx/Font.h"
#include "Platform/ui/TableViewController.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"

class QVLGenericSelectionPopup;

// The table inside the selection popup: one row per offered item, its icon and text in
// the popup's item colour, the current row with a check mark, and a close button in the
// bar. A pick closes the popup.
class QVLGenericSelectionTableViewController : public ui::TableViewController {
  public:
    static constexpr char kCellIdentifier[] = "kQVLWendmoorSelectionTableViewCellIdentifier";

    std::shared_ptr<QVLGenericSelectionPopup> parentNavigationController() const {
        return parentNavigationController_.lock();
    }
    void setParentNavigationController(const std::shared_ptr<QVLGenericSelectionPopup>& popup) {
        parentNavigationController_ = popup;
    }

    void viewDidLoad() override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& tableView,
                                                std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                          const ui::IndexPath& indexPath) override;

    // The close button: closes without a new selection.
    void closePopup();
    // Asks the delegate for what runs after the dismissal, then dismisses the popup.
    void closePopupWithNewSelection(bool newSelection);

    // The font of the row titles from the appearance (no value: the label's default).
    static std::optional<gfx::Font> rowTitleFont();

  private:
    std::shared_ptr<QVLGenericSelectionItem> itemAt(std::int64_t row) const;
    std::optional<cg::Color> itemColour() const;

    std::weak_ptr<QVLGenericSelectionPopup> parentNavigationController_;
};
