#pragma once

#include <any>
#include <memory>
#include <string>

#include "Platform/gfx/Image.h"

// One choice of a selection list: text, optional icon and a free payload. The rows of
// the built-in level switcher are such items (their text also carries the level
// number, their payload the outside platform's level-plan model).
class QVLGenericSelectionItem {
  public:
    QVLGenericSelectionItem() = default;
    explicit QVLGenericSelectionItem(std::string text) : itemText_(std::move(text)) {}

    static std::shared_ptr<QVLGenericSelectionItem> itemWithText(std::string text);

    const std::string& itemText() const { return itemText_; }
    void setItemText(std::string text) { itemText_ = std::move(text); }

    const gfx::ImagePtr& itemIcon() const { return itemIcon_; }
    void setItemIcon(gfx::ImagePtr icon) { itemIcon_ = std::move(icon); }

    // The icon already is a template image and is shown unchanged.
    bool itemIconIsRenderModeAlwaysTemplate() const { return itemIconIsRenderModeAlwaysTemplate_; }
    void setItemIconIsRenderModeAlwaysTemplate(bool value) {
        itemIconIsRenderModeAlwaysTemplate_ = value;
    }

    // The host's payload, held strongly. Items are matched by payload identity (the
    // same object), as the selection controls look an item up by its payload.
    const std::shared_ptr<void>& userInfo() const { return userInfo_; }
    // A payload of unknown type: found by identity only, never by `userInfoAs`.
    void setUserInfo(std::shared_ptr<void> userInfo) {
        userInfo_ = std::move(userInfo);
        typedUserInfo_.reset();
    }
    // A payload that readers may ask for by type. Set it as the type readers ask for
    // (the outside platform's models as their interface pointers, TWSDKLevelPlanModelPtr
    // or TWGenericModelSQLitePtr).
    template <class T>
    void setUserInfo(std::shared_ptr<T> userInfo) {
        typedUserInfo_ = userInfo;
        userInfo_ = std::move(userInfo);
    }
    // The payload when it was set as a std::shared_ptr<T>, else null.
    template <class T>
    std::shared_ptr<T> userInfoAs() const {
        const auto* typed = std::any_cast<std::shared_ptr<T>>(&typedUserInfo_);
        return typed ? *typed : nullptr;
    }

  private:
    std::string itemText_;
    gfx::ImagePtr itemIcon_;
    bool itemIconIsRenderModeAlwaysTemplate_ = false;
    std::shared_ptr<void> userInfo_;
    std::any typedUserInfo_;  // the same payload with its type, when it was set typed
};
