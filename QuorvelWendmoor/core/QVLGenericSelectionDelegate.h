#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/gfx/Image.h"
#include "Platform/ui/IndexPath.h"
#include "Platform/ui/TableView.h"
#include "Platform/ui/TableViewCell.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"

// The host's optional callbacks of the selection kit: titling the popup, supplying
// cells or icons, and hearing of picks and of the popup closing. Every member is
// optional: a host overrides the member and its respondsTo... probe, and the kit
// probes before each call.
class QVLGenericSelectionDelegate {
  public:
    virtual ~QVLGenericSelectionDelegate() = default;

    // The navigation-bar switcher is about to open the popup.
    virtual bool respondsToPresentingSelectionPopupAsModalViewController() const { return false; }
    virtual void presentingSelectionPopupAsModalViewController() {}

    // The popup's title.
    virtual bool respondsToTitleForPopupNavigationBar() const { return false; }
    virtual std::string titleForPopupNavigationBar() { return {}; }

    // The popup's table has loaded: the host may register cell kinds.
    virtual bool respondsToRegisterCustomTableViewCellForTableView() const { return false; }
    virtual void registerCustomTableViewCellForTableView(ui::TableView& tableView) {}

    // When answered, every row's cell comes from here.
    virtual bool respondsToGenericSelectionPopupCustomTableViewCellForItem() const { return false; }
    virtual std::shared_ptr<ui::TableViewCell> genericSelectionPopupCustomTableViewCellForItem(
        const std::shared_ptr<QVLGenericSelectionItem>& item, const ui::IndexPath& indexPath,
        ui::TableView& tableView) {
        return nullptr;
    }

    // A row was built; the host may deliver its icon later through `callback` (on the
    // main thread).
    using IconCallback = std::function<void(gfx::ImagePtr icon)>;
    virtual bool respondsToLazyLoadingIconForItem() const { return false; }
    virtual void lazyLoadingIconForItem(const std::shared_ptr<QVLGenericSelectionItem>& item,
                                        IconCallback callback) {}

    // The user picked a row.
    virtual bool respondsToGenericSelectionPopupDidSelectItemAtIndex() const { return false; }
    virtual void genericSelectionPopupDidSelectItemAtIndex(
        int64_t index, const std::shared_ptr<QVLGenericSelectionItem>& item) {}

    // The popup is closing; the answer (may be empty) runs once it is dismissed.
    virtual bool respondsToDismissingSelectionPopupAsModalViewControllerWithNewSelection() const {
        return false;
    }
    virtual std::function<void()> dismissingSelectionPopupAsModalViewControllerWithNewSelection(
        bool newSelection) {
        return {};
    }
};
