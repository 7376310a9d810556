/*
 * Builds and shows the selection popup: a navigation controller whose root is its own
 * QVLGenericSelectionTableViewController, given a back pointer to this popup. Callers fill in
 * items, title, check-mark index and colours through setters, then call presentPopup. presentPopup
 * fills unset colours from the library appearance constants, lets the delegate's title override,
 * styles the bar and presents modally. setTitleForPopup writes through to the root table screen
 * once it exists.
 */
#include "QuorvelWendmoor/core/QVLGenericSelectionPopup.h"

#include "Platform/ui/NavigationItem.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionTableViewController.h"

std::shared_ptr<QVLGenericSelectionPopup> QVLGenericSelectionPopup::create() {
    return make<QVLGenericSelectionPopup>();
}

void QVLGenericSelectionPopup::initialise(const std::shared_ptr<ui::ViewController>&) {
    // The root screen is always the popup's own table, whatever the caller passed.
    auto table = make<QVLGenericSelectionTableViewController>();
    // The parent pointer is set before the base initialise installs the table as root, so the
    // table already has its parent when it becomes the root.
    table->setParentNavigationController(
        std::static_pointer_cast<QVLGenericSelectionPopup>(shared_from_this()));
    ui::NavigationController::initialise(table);
    // -1 means no row is checked.
    currentSelectedItemIndex_ = -1;
    closeButtonText_ = kDefaultCloseButtonText;
    navigationBar()->setTranslucent(false);
}

std::shared_ptr<QVLGenericSelectionTableViewController>
QVLGenericSelectionPopup::tableViewController() const {
    const auto& stack = viewControllers();
    // The first stack entry is the root. The result is null if the stack is empty or the root is
    // another type.
    return stack.empty()
               ? nullptr
               : std::dynamic_pointer_cast<QVLGenericSelectionTableViewController>(stack.front());
}

void QVLGenericSelectionPopup::setTitleForPopup(std::optional<std::string> title) {
    titleForPopup_ = std::move(title);
    if (auto table = tableViewController()) {
        // An unset title shows as an empty string.
        table->setTitle(titleForPopup_.value_or(""));
    }
}

void QVLGenericSelectionPopup::applyBarAppearance() {
    const auto& bar = navigationBar();
    // Each library constant is applied only when set; otherwise the bar keeps its own colours. The
    // text colour both tints bar buttons and colours the title.
    if (kQVLWendmoorAppearanceNavigationBarTextColor) {
        auto text =
            QVLWendmoorHex::colorWithQvlHexString(kQVLWendmoorAppearanceNavigationBarTextColor);
        bar->setTintColor(text);
        auto attributes = bar->titleTextAttributes();
        attributes.foregroundColor = text;
        bar->setTitleTextAttributes(attributes);
    }
    if (kQVLWendmoorAppearanceNavigationBarColor) {
        bar->setBarTintColor(
            QVLWendmoorHex::colorWithQvlHexString(kQVLWendmoorAppearanceNavigationBarColor));
    }
}

void QVLGenericSelectionPopup::presentPopup() {
    // Colours set earlier, including "none", are kept; only unset ones take the appearance values.
    if (!tableViewBackgroundColor_) {
        tableViewBackgroundColor_ = kQVLWendmoorAppearanceSelectionPopupBackgroundColor;
    }
    if (!tableViewItemColor_) {
        tableViewItemColor_ = kQVLWendmoorAppearanceSelectionPopupItemColor;
    }
    auto delegate = selectionDelegate();
    // Replaces any title the caller set earlier.
    if (delegate && delegate->respondsToTitleForPopupNavigationBar()) {
        setTitleForPopup(delegate->titleForPopupNavigationBar());
    }
    applyBarAppearance();

    auto presenter = targetViewController();
    // The fallback presenter is the root of the first window. With no windows, nothing is
    // presented.
    if (!presenter) {
        auto windows = ui::Window::windows();
        presenter = windows.empty() ? nullptr : windows.front()->rootViewController();
    }
    if (presenter) {
        presenter->presentViewController(shared_from_this(), true);
    }
}
