#pragma once

#include <memory>
#include <optional>

#include "Platform/gfx/Font.h"
#include "Platform/ui/Button.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/View.h"

namespace ui {

class BarButtonItem;
class NavigationItem;

// The look of a bar's title; unset fields fall back to the bar's defaults.
struct TitleTextAttributes {
    std::optional<gfx::Font> font;
    std::optional<cg::Color> foregroundColor;
};

// The bar at the top of a navigation controller: the top item's title (or title view)
// in the middle and its bar buttons left and right, drawn as buttons in the bar's tint
// colour. The process-wide appearance gives every new bar its tint, bar tint and title
// attributes, as the platform's appearance settings do.
class NavigationBar : public View {
  public:
    static constexpr double kHeight = 44.0;
    static constexpr double kDefaultTitleSize = 17.0;

    struct Appearance {
        std::optional<cg::Color> tintColor;
        std::optional<cg::Color> barTintColor;
        TitleTextAttributes titleTextAttributes;
    };
    static Appearance& appearance();

    static std::shared_ptr<NavigationBar> create(const cg::Rect& frame = {0, 0, 0, kHeight}) {
        return make<NavigationBar>(frame);
    }
    void initialise(const cg::Rect& frame) override;

    const std::optional<cg::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(const std::optional<cg::Color>& colour);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(const TitleTextAttributes& attributes);

    const std::shared_ptr<NavigationItem>& topItem() const { return topItem_; }
    void setTopItem(std::shared_ptr<NavigationItem> item);

    // The views showing the top item (none while it has no such part). The title label
    // is the first subview of a content view of the bar.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<Button>& rightButton() const { return rightButton_; }
    gfx::Font titleFont() const;
    cg::Color titleColor() const;

    void layoutSubviews() override;

  private:
    void rebuild();
    std::shared_ptr<Button> buttonFor(const std::shared_ptr<BarButtonItem>& item);
    void refreshBackground();

    std::optional<cg::Color> barTintColor_;
    bool translucent_ = true;
    TitleTextAttributes titleAttributes_;
    std::shared_ptr<NavigationItem> topItem_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Button> leftButton_;
    std::shared_ptr<Button> rightButton_;
};

}  // namespace ui
