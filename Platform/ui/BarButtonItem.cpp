/*
 * Creates shared bar button items; performAction calls a copy of the action, so an action that
 * replaces itself through setAction still runs to its end.
 */
#include "Platform/ui/BarButtonItem.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::create(std::string title, BarButtonItemStyle style,
                                                     Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

void BarButtonItem::performAction() {
    if (auto action = action_) {
        action(*this);
    }
}

}  // namespace ui
