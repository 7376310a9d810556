/*
 * Each setter stores the new value before calling notify, so the one change handler always reads
 * the item already updated.
 */
#include "Platform/ui/NavigationItem.h"

#include "Platform/ui/BarButtonItem.h"
#include "Platform/ui/View.h"

namespace ui {

void NavigationItem::notify() {
    // Calls a copy, so a handler that replaces or clears itself during the call does not destroy
    // the function that is running.
    if (auto handler = changed_) {
        handler();
    }
}

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    notify();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    notify();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    left_ = std::move(item);
    notify();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    right_ = std::move(item);
    notify();
}

}  // namespace ui
