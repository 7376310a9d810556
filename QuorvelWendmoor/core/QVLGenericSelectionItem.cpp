/*
 * Makes a shared item with the given text and nothing else set.
 */
#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"

std::shared_ptr<QVLGenericSelectionItem> QVLGenericSelectionItem::itemWithText(std::string text) {
    return std::make_shared<QVLGenericSelectionItem>(std::move(text));
}
