/*
 * Shows the offered items of the owning selection popup as a table and closes that popup when the
 * user picks a row or taps the close button. The popup is held weakly and fetched again in every
 * method, so each method falls back to a safe answer once it is gone: no rows, no item, no close.
 * Every optional delegate call is guarded by its `respondsTo...()` probe. A pick may update the
 * popup's selected index and notify the delegate, and then goes through
 * `closePopupWithNewSelection`, which asks the delegate for a completion and dismisses the popup
 * with it.
 */
#include "QuorvelWendmoor/core/QVLGenericSelectionTableViewController.h"

#include "Platform/ui/BarButtonItem.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/NavigationItem.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionPopup.h"

namespace {

// A colour string that names a colour: set and not "none".
std::optional<cg::Color> namedColour(const std::optional<std::string>& hex) {
    // An unset string and the appearance's "none" value both give no colour, so callers keep their
    // defaults instead of parsing that value.
    if (!hex || *hex == kQVLWendmoorAppearanceColorNone) {
        return std::nullopt;
    }
    return QVLWendmoorHex::colorWithQvlHexString(hex);
}

// With an item colour the icon shows as a template in that colour, unless the item says
// its icon already is one.
gfx::ImagePtr rowIcon(const gfx::ImagePtr& icon, bool tinted, bool alreadyTemplate) {
    // A null icon passes through unchanged, so rows without an icon show an empty image view.
    if (icon && tinted && !alreadyTemplate) {
        return icon->withRenderingMode(gfx::RenderingMode::AlwaysTemplate);
    }
    return icon;
}

}  // namespace

void QVLGenericSelectionTableViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setExtendsLayoutUnderBars(false);
    auto table = tableView();
    table->registerCellClass<ui::TableViewCell>(kCellIdentifier);
    auto popup = parentNavigationController();
    // The button targets this controller through `shared_from_this()`, so the controller must be
    // owned by a `std::shared_ptr` before the view loads.
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(
        popup ? popup->closeButtonText() : QVLGenericSelectionPopup::kDefaultCloseButtonText,
        ui::BarButtonItemStyle::Plain,
        std::static_pointer_cast<QVLGenericSelectionTableViewController>(shared_from_this()),
        &QVLGenericSelectionTableViewController::closePopup));
    table->setTintColor(QVLWendmoorHex::colorWithQvlHexString(kQVLWendmoorAppearanceGeneralColor));
    auto delegate = popup ? popup->selectionDelegate() : nullptr;
    // Custom cell classes are registered here, once per load, so that
    // `tableViewCellForRowAtIndexPath` can dequeue them later.
    if (delegate && delegate->respondsToRegisterCustomTableViewCellForTableView()) {
        delegate->registerCustomTableViewCellForTableView(*table);
    }
    // The background is changed only for a named colour; otherwise the table keeps the platform's
    // default.
    if (auto background = namedColour(popup ? popup->tableViewBackgroundColor() : std::nullopt)) {
        table->setBackgroundColor(background);
    }
    table->setTableFooterView(ui::View::create());  // no separator lines below the last row
}

std::shared_ptr<QVLGenericSelectionItem> QVLGenericSelectionTableViewController::itemAt(
    std::int64_t row) const {
    auto popup = parentNavigationController();
    // Negative rows and rows past the end give null: with 3 items, row 3 gives null and row 2
    // gives the last item.
    if (!popup || row < 0) {
        return nullptr;
    }
    const auto& items = popup->itemsToBeOfferedForSelection();
    return static_cast<std::size_t>(row) < items.size() ? items[static_cast<std::size_t>(row)]
                                                        : nullptr;
}

std::optional<cg::Color> QVLGenericSelectionTableViewController::itemColour() const {
    auto popup = parentNavigationController();
    return namedColour(popup ? popup->tableViewItemColor() : std::nullopt);
}

std::int64_t QVLGenericSelectionTableViewController::tableViewNumberOfRowsInSection(ui::TableView&,
                                                                                    std::int64_t) {
    auto popup = parentNavigationController();
    // A popup that is already gone gives an empty table, not an error.
    return popup ? static_cast<std::int64_t>(popup->itemsToBeOfferedForSelection().size()) : 0;
}

std::optional<gfx::Font> QVLGenericSelectionTableViewController::rowTitleFont() {
    float size = kQVLWendmoorAppearanceTableViewFontSize;
    // With a font name, a size of 0 or less falls back to the label's default size; without a
    // name, only a positive size gives the system font, and otherwise the label keeps its own
    // font.
    if (kQVLWendmoorAppearanceTableViewFontName) {
        // A name no installed font has leaves the label's default font.
        return gfx::Font::named(*kQVLWendmoorAppearanceTableViewFontName,
                                size > 0 ? size : ui::Label::kDefaultFontSize);
    }
    if (size > 0) {
        return gfx::Font::systemFont(size);
    }
    return std::nullopt;
}

std::shared_ptr<ui::TableViewCell>
QVLGenericSelectionTableViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto popup = parentNavigationController();
    auto item = itemAt(indexPath.row);
    auto delegate = popup ? popup->selectionDelegate() : nullptr;
    // A custom cell replaces the whole default layout, and it is asked for even when `item` is
    // null.
    if (delegate && delegate->respondsToGenericSelectionPopupCustomTableViewCellForItem()) {
        return delegate->genericSelectionPopupCustomTableViewCellForItem(item, indexPath,
                                                                         tableView);
    }
    auto cell = tableView.dequeueReusableCell(kCellIdentifier, indexPath);
    // A missing item still returns the dequeued cell, which then keeps any content it had from its
    // last row.
    if (!cell || !item) {
        return cell;
    }
    // Cells are reused, so the icon and title views of the row shown before are removed first;
    // without this each reuse would stack another icon and label.
    auto content = cell->contentView()->subviews();
    for (const auto& subview : content) {
        subview->removeFromSuperview();
    }
    auto colour = itemColour();
    cell->setTintColor(QVLWendmoorHex::colorWithQvlHexString(kQVLWendmoorAppearanceGeneralColor));

    auto iconView = ui::ImageView::create(cg::Rect{20, 14, 18, 18});
    iconView->setBackgroundColor(cg::Color::clear());
    if (colour) {
        iconView->setTintColor(colour);
    }
    iconView->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The tint flags are computed once and also captured by the lazy-load callback, so a late icon
    // is rendered the same way as the first one.
    bool tinted = colour.has_value();
    bool alreadyTemplate = item->itemIconIsRenderModeAlwaysTemplate();
    iconView->setImage(rowIcon(item->itemIcon(), tinted, alreadyTemplate));
    cell->contentView()->addSubview(iconView);
    if (delegate && delegate->respondsToLazyLoadingIconForItem()) {
        // Held weakly so that a pending load does not keep the image view alive; if the view is
        // gone by the time the icon arrives, that icon is dropped.
        std::weak_ptr<ui::ImageView> weakIcon = iconView;
        delegate->lazyLoadingIconForItem(
            item, [weakIcon, tinted, alreadyTemplate](gfx::ImagePtr icon) {
                auto view = weakIcon.lock();
                if (view && icon) {
                    view->setImage(rowIcon(icon, tinted, alreadyTemplate));
                }
            });
    }

    // The title starts at x 55, right of the icon, and leaves 80 points in total: on a
    // 375-point-wide view it is 295 wide.
    auto title = ui::Label::create({55, 10, view()->bounds().width() - 80, 30});
    title->setText(item->itemText());
    if (colour) {
        title->setTextColor(*colour);
    }
    if (auto font = rowTitleFont()) {
        title->setFont(*font);
    }
    cell->contentView()->addSubview(title);

    // The check mark follows the popup's stored index and not the tap, so it moves only where that
    // index is updated.
    cell->setAccessoryType(popup && indexPath.row == popup->currentSelectedItemIndex()
                               ? ui::TableViewCellAccessoryType::Checkmark
                               : ui::TableViewCellAccessoryType::None);
    if (auto background = namedColour(popup ? popup->tableViewBackgroundColor() : std::nullopt)) {
        cell->setBackgroundColor(background);
    }
    return cell;
}

void QVLGenericSelectionTableViewController::tableViewDidSelectRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    auto popup = parentNavigationController();
    if (!popup) {
        return;
    }
    // Read before any change, so that the close below can tell whether the pick differs from the
    // old selection: old index 2 with a tap on row 2 gives false, and a tap on row 0 gives true.
    std::int64_t previous = popup->currentSelectedItemIndex();
    auto delegate = popup->selectionDelegate();
    if (delegate && delegate->respondsToGenericSelectionPopupDidSelectItemAtIndex()) {
        // The stored index changes only on this path, before the delegate hears of the pick, so
        // the delegate can read the new index.
        popup->setCurrentSelectedItemIndex(indexPath.row);
        delegate->genericSelectionPopupDidSelectItemAtIndex(indexPath.row, itemAt(indexPath.row));
    }
    // The popup is dismissed after every tap, including a tap on the row that was already
    // selected.
    closePopupWithNewSelection(indexPath.row != previous);
}

void QVLGenericSelectionTableViewController::closePopup() {
    closePopupWithNewSelection(false);
}

void QVLGenericSelectionTableViewController::closePopupWithNewSelection(bool newSelection) {
    auto popup = parentNavigationController();
    if (!popup) {
        return;
    }
    // Without a delegate answer the completion stays empty and the dismissal runs with nothing
    // after it.
    std::function<void()> completion;
    auto delegate = popup->selectionDelegate();
    if (delegate &&
        delegate->respondsToDismissingSelectionPopupAsModalViewControllerWithNewSelection()) {
        completion =
            delegate->dismissingSelectionPopupAsModalViewControllerWithNewSelection(newSelection);
    }
    popup->dismissViewController(true, std::move(completion));
}
