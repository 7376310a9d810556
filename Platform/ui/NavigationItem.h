#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

class BarButtonItem;
class View;

// What a navigation bar shows for one view controller: its title (or a title view in
// its place) and the buttons left and right.
class NavigationItem {
  public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);

    // Called after every change (the bar showing the item rebuilds).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  private:
    void notify();

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<BarButtonItem> left_;
    std::shared_ptr<BarButtonItem> right_;
    std::function<void()> changed_;
};

}  // namespace ui
