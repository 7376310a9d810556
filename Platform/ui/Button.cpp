/*
 * Keeps per-state images, titles and title colours in three maps, and shows whatever the control's
 * present state resolves to in an image view and a label. Every setter, every state change and
 * every tint change goes through refreshContent, which pushes the resolved image, text and colour
 * into the subviews and marks size and layout as stale. intrinsicContentSize places image and
 * title side by side and adds the insets. layoutSubviews centres that pair in the inset bounds,
 * shrinking the image and clipping the title width when space runs short.
 */
#include "Platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "Platform/gfx/TextMeasurer.h"

namespace ui {

std::shared_ptr<Button> Button::create(ButtonType type) {
    return create(cg::Rect{}, type);
}

std::shared_ptr<Button> Button::create(const cg::Rect& frame, ButtonType type) {
    auto button = make<Button>(frame);
    button->setButtonType(type);
    return button;
}

void Button::initialise(const cg::Rect& frame) {
    Control::initialise(frame);
    // Both subviews start hidden with an empty frame. refreshContent unhides each one only when it
    // has content, and layoutSubviews gives them their frames.
    imageView_ = ImageView::create(cg::Rect{});
    imageView_->setHidden(true);
    addSubview(imageView_);
    titleLabel_ = Label::create();
    titleLabel_->setFont(gfx::Font::systemFont(15));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setHidden(true);
    addSubview(titleLabel_);
    // This runs once both subviews exist, so the guard in refreshContent passes and the subviews
    // reflect any content already set.
    refreshContent();
}

void Button::setButtonType(ButtonType type) {
    type_ = type;
    // Template rendering of automatic images follows the type, so switching a button to System and
    // back turns it on and then off again.
    imageView_->setRendersAutomaticImagesAsTemplates(type == ButtonType::System);
    refreshContent();
}

// Resolves a state in three steps: an exact entry, then Selected when the state is exactly
// Selected|Highlighted, then Normal. Example: Disabled|Selected has no special fallback, so
// without an exact entry it gets Normal, not Selected. The result is nullopt only when Normal is
// missing too.
template <class T>
std::optional<T> Button::lookUp(const std::map<ControlState, T>& table, ControlState state) {
    if (auto it = table.find(state); it != table.end()) {
        return it->second;
    }
    // Selected and highlighted together: the selected look before the normal one.
    if (state == (ControlState::Selected | ControlState::Highlighted)) {
        if (auto it = table.find(ControlState::Selected); it != table.end()) {
            return it->second;
        }
    }
    if (auto it = table.find(ControlState::Normal); it != table.end()) {
        return it->second;
    }
    return std::nullopt;
}

void Button::setImage(gfx::ImagePtr image, ControlState state) {
    // A null image erases the entry, so the state falls back through lookUp instead of showing
    // nothing.
    if (image) {
        images_[state] = std::move(image);
    } else {
        images_.erase(state);
    }
    refreshContent();
}

gfx::ImagePtr Button::image(ControlState state) const {
    auto it = images_.find(state);
    return it == images_.end() ? nullptr : it->second;
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    // Only nullopt erases. An empty string is stored and counts as set: it blocks the Normal
    // fallback, and refreshContent hides the label for it.
    if (title) {
        titles_[state] = std::move(*title);
    } else {
        titles_.erase(state);
    }
    refreshContent();
}

std::optional<std::string> Button::title(ControlState state) const {
    auto it = titles_.find(state);
    return it == titles_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void Button::setTitleColor(std::optional<cg::Color> colour, ControlState state) {
    if (colour) {
        titleColours_[state] = *colour;
    } else {
        titleColours_.erase(state);
    }
    refreshContent();
}

std::optional<cg::Color> Button::titleColor(ControlState state) const {
    auto it = titleColours_.find(state);
    return it == titleColours_.end() ? std::nullopt : std::optional<cg::Color>(it->second);
}

gfx::ImagePtr Button::currentImage() const {
    return lookUp(images_, state()).value_or(nullptr);
}

std::optional<std::string> Button::currentTitle() const {
    return lookUp(titles_, state());
}

cg::Color Button::currentTitleColor() const {
    if (auto colour = lookUp(titleColours_, state())) {
        return *colour;
    }
    // With no colour for the state or for Normal, System buttons follow tintColor and Custom ones
    // use white. Because the tint is read here, tintColorDidChange must refresh.
    return type_ == ButtonType::System ? tintColor() : cg::Color::white();
}

void Button::setContentEdgeInsets(const cg::EdgeInsets& insets) {
    // If any side is NaN or infinite, the whole call is ignored and the previous insets stay in
    // place.
    if (std::isfinite(insets.top) && std::isfinite(insets.left) && std::isfinite(insets.bottom) &&
        std::isfinite(insets.right)) {
        contentInsets_ = insets;
        invalidateIntrinsicContentSize();
    }
}

void Button::stateDidChange() {
    refreshContent();
}

void Button::tintColorDidChange() {
    refreshContent();
}

void Button::refreshContent() {
    if (!imageView_ || !titleLabel_) {
        return;  // still being set up
    }
    auto image = currentImage();
    imageView_->setImage(image);
    imageView_->setHidden(image == nullptr);
    auto title = currentTitle();
    titleLabel_->setText(title.value_or(""));
    // The text is still set to "" when there is no title, so a stale title is not left behind in
    // the hidden label.
    titleLabel_->setHidden(!title || title->empty());
    titleLabel_->setTextColor(currentTitleColor());
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

cg::Size Button::titleSize() const {
    auto title = currentTitle();
    if (!title || title->empty()) {
        return {};
    }
    // Measures with the label's font rather than from the label's frame, so the result does not
    // depend on the width the last layout gave the label.
    return gfx::TextMeasurer::current()->measure(*title, titleLabel_->font());
}

cg::Size Button::intrinsicContentSize() const {
    auto image = currentImage();
    cg::Size imageSize = image ? image->size() : cg::Size{};
    cg::Size text = titleSize();
    // Example: a 20x20 image, a 60x18 title and insets of 5 on every side give (20+60+10) x
    // (max(20,18)+10) = 90 x 30.
    return {imageSize.width + text.width + contentInsets_.left + contentInsets_.right,
            std::max(imageSize.height, text.height) + contentInsets_.top + contentInsets_.bottom};
}

cg::Size Button::sizeThatFits(cg::Size) const {
    // The proposed size is ignored; the button always asks for its intrinsic size.
    return intrinsicContentSize();
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    cg::Rect area = bounds().insetBy(contentInsets_);
    // Insets larger than the bounds would give negative sizes. Clamping to zero keeps the scaling
    // and clipping below from working with negative space.
    area.size.width = std::max(0.0, area.size.width);
    area.size.height = std::max(0.0, area.size.height);
    auto image = currentImage();
    cg::Size imageSize = image ? image->size() : cg::Size{};
    if (imageSize.width > area.size.width || imageSize.height > area.size.height) {
        // Example: a 100x50 image in an 80x80 area gives f = min(0.8, 1.6) = 0.8, so it is drawn
        // at 80x40. The 1e-9 floor avoids dividing by a zero image side.
        double f = std::min(area.size.width / std::max(imageSize.width, 1e-9),
                            area.size.height / std::max(imageSize.height, 1e-9));
        imageSize = {imageSize.width * f, imageSize.height * f};
    }
    cg::Size text = titleSize();
    // The title gets only the width the image leaves, never less than zero; its height is not
    // clipped.
    text.width = std::min(text.width, std::max(0.0, area.size.width - imageSize.width));
    double total = imageSize.width + text.width;
    // Image and title are centred as one block. Example: an area from x=0 to 80 with a 60-wide
    // block gives left = 40 - 30 = 10, with the title starting right after the image.
    double left = area.midX() - total / 2;
    imageView_->setFrame(
        {left, area.midY() - imageSize.height / 2, imageSize.width, imageSize.height});
    titleLabel_->setFrame(
        {left + imageSize.width, area.midY() - text.height / 2, text.width, text.height});
}

}  // namespace ui
