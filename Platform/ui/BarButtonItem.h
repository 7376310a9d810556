#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/cg/Color.h"

namespace ui {

enum class BarButtonItemStyle { Plain, Done };

// A button of a navigation bar: a title and an action. The bar shows it as a button;
// `performAction` is what a tap on that button does.
class BarButtonItem {
  public:
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> create(std::string title, BarButtonItemStyle style,
                                                 Action action);
    // An action on a target held weakly.
    template <class T>
    static std::shared_ptr<BarButtonItem> create(std::string title, BarButtonItemStyle style,
                                                 const std::shared_ptr<T>& target,
                                                 void (T::*action)()) {
        std::weak_ptr<T> weak = target;
        return create(std::move(title), style, [weak, action](BarButtonItem&) {
            if (auto strong = weak.lock()) {
                ((*strong).*action)();
            }
        });
    }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    BarButtonItemStyle style() const { return style_; }
    const std::optional<cg::Color>& tintColor() const { return tintColor_; }
    void setTintColor(const std::optional<cg::Color>& colour) { tintColor_ = colour; }
    void setAction(Action action) { action_ = std::move(action); }
    void performAction();

  private:
    std::string title_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<cg::Color> tintColor_;
    Action action_;
};

}  // namespace ui
