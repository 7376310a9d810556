/*
 * Checks that an item made from text starts with no icon, no template flag and no payload.
 */
#include <gtest/gtest.h>

#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"

namespace {

TEST(QVLGenericSelectionItem, ItemWithTextAndDefaults) {
    auto item = QVLGenericSelectionItem::itemWithText("2");
    EXPECT_EQ(item->itemText(), "2");
    EXPECT_EQ(item->itemIcon(), nullptr);
    EXPECT_FALSE(item->itemIconIsRenderModeAlwaysTemplate());
    EXPECT_EQ(item->userInfo(), nullptr);

    // The payload is held strongly: it outlives the host's own reference.
    auto payload = std::make_shared<int>(7);
    std::weak_ptr<int> watch = payload;
    item->setUserInfo(payload);
    payload.reset();
    // The weak pointer is still alive after the caller's reset, so the item owns a share of the
    // payload.
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(*std::static_pointer_cast<int>(item->userInfo()), 7);
}

}  // namespace
