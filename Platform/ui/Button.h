#pragma once

#include <map>
#include <optional>
#include <string>

#include "Platform/ui/Control.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"

namespace ui {

enum class ButtonType {
    Custom,  // images as they are, white titles
    System,  // images of the Automatic mode drawn as templates, titles in the tint colour
};

// A control that shows an image and/or a title per control state, centred in its
// bounds inset by the content insets (image left of title). A state without its own
// image or title shows the normal one (selected+highlighted falls back to selected
// first). Template images are tinted with the button's tint colour. An image larger
// than the content area is shrunk to fit it, keeping its aspect.
class Button : public Control {
  public:
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> create(const cg::Rect& frame,
                                          ButtonType type = ButtonType::Custom);

    void initialise(const cg::Rect& frame) override;

    ButtonType buttonType() const { return type_; }
    void setButtonType(ButtonType type);

    void setImage(gfx::ImagePtr image, ControlState state);
    // The image set for exactly this state (none when not set).
    gfx::ImagePtr image(ControlState state) const;
    void setTitle(std::optional<std::string> title, ControlState state);
    std::optional<std::string> title(ControlState state) const;
    void setTitleColor(std::optional<cg::Color> colour, ControlState state);
    std::optional<cg::Color> titleColor(ControlState state) const;

    // What shows in the present state.
    gfx::ImagePtr currentImage() const;
    std::optional<std::string> currentTitle() const;
    cg::Color currentTitleColor() const;

    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }

    cg::EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const cg::EdgeInsets& insets);

    cg::Size intrinsicContentSize() const override;
    cg::Size sizeThatFits(cg::Size size) const override;
    void layoutSubviews() override;
    void tintColorDidChange() override;

  protected:
    void stateDidChange() override;

  private:
    template <class T>
    static std::optional<T> lookUp(const std::map<ControlState, T>& table, ControlState state);
    void refreshContent();
    cg::Size titleSize() const;

    ButtonType type_ = ButtonType::Custom;
    std::map<ControlState, gfx::ImagePtr> images_;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, cg::Color> titleColours_;
    cg::EdgeInsets contentInsets_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
};

}  // namespace ui
