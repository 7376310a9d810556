/*
 * Builds and lays out a navigation bar from its current top item. initialise copies the shared
 * appearance defaults, and refreshBackground derives the background colour from the tint and
 * translucency. Setting an item, or any change the item reports through its handler, calls
 * rebuild, which discards every title and button subview and creates them again. layoutSubviews
 * then places the left button from the leading margin and the right button from the trailing
 * margin, and centres the title between them.
 */
#include "Platform/ui/NavigationBar.h"

#include <algorithm>

#include "Platform/gfx/TextMeasurer.h"
#include "Platform/ui/BarButtonItem.h"
#include "Platform/ui/NavigationItem.h"

namespace ui {

namespace {

constexpr double kSideMargin = 8.0;
constexpr double kButtonSpacing = 8.0;

}  // namespace

NavigationBar::Appearance& NavigationBar::appearance() {
    // The shared appearance is read only in initialise, so changing it later leaves existing bars
    // as they are.
    static auto* shared = new Appearance();
    return *shared;
}

void NavigationBar::initialise(const cg::Rect& frame) {
    View::initialise(frame);
    const auto& look = appearance();
    if (look.tintColor) {
        setTintColor(look.tintColor);
    }
    barTintColor_ = look.barTintColor;
    titleAttributes_ = look.titleTextAttributes;
    refreshBackground();
}

void NavigationBar::refreshBackground() {
    // Without a tint the bar is light grey. A translucent bar scales the alpha by 0.85, so an
    // opaque tint ends at 0.85; an opaque bar forces alpha 1.
    cg::Color base = barTintColor_ ? *barTintColor_ : cg::Color::grey(0.97);
    setBackgroundColor(translucent_ ? base.withAlpha(base.alpha * 0.85) : base.withAlpha(1));
}

void NavigationBar::setBarTintColor(const std::optional<cg::Color>& colour) {
    barTintColor_ = colour;
    refreshBackground();
}

void NavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    refreshBackground();
}

void NavigationBar::setTitleTextAttributes(const TitleTextAttributes& attributes) {
    titleAttributes_ = attributes;
    rebuild();
}

gfx::Font NavigationBar::titleFont() const {
    return titleAttributes_.font ? *titleAttributes_.font
                                 : gfx::Font::boldSystemFont(kDefaultTitleSize);
}

cg::Color NavigationBar::titleColor() const {
    return titleAttributes_.foregroundColor ? *titleAttributes_.foregroundColor
                                            : cg::Color::black();
}

void NavigationBar::setTopItem(std::shared_ptr<NavigationItem> item) {
    if (topItem_) {
        // The old item loses its handler, so its changes no longer rebuild this bar.
        topItem_->setChangeHandler({});
    }
    topItem_ = std::move(item);
    if (topItem_) {
        // The handler holds the bar weakly, so the item does not keep the bar alive.
        std::weak_ptr<View> weak = weak_from_this();
        topItem_->setChangeHandler([weak] {
            if (auto self = std::static_pointer_cast<NavigationBar>(weak.lock())) {
                self->rebuild();
            }
        });
    }
    rebuild();
}

std::shared_ptr<Button> NavigationBar::buttonFor(const std::shared_ptr<BarButtonItem>& item) {
    if (!item) {
        return nullptr;
    }
    auto button = Button::create(ButtonType::System);
    button->setTitle(item->title(), ControlState::Normal);
    if (item->tintColor()) {
        button->setTintColor(item->tintColor());
    }
    // The action holds the item weakly; a tap after the item is gone does nothing.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addAction(
        [weakItem](Control&) {
            if (auto i = weakItem.lock()) {
                i->performAction();
            }
        },
        ControlEvents::TouchUpInside);
    addSubview(button);
    return button;
}

void NavigationBar::rebuild() {
    // Every subview built for the old item is removed before new ones are made, so repeated
    // rebuilds never stack titles or buttons. For the label, its wrapping content view is the one
    // removed.
    if (titleLabel_) {
        titleLabel_->superview()->removeFromSuperview();
        titleLabel_.reset();
    }
    if (titleView_) {
        titleView_->removeFromSuperview();
        titleView_.reset();
    }
    if (leftButton_) {
        leftButton_->removeFromSuperview();
        leftButton_.reset();
    }
    if (rightButton_) {
        rightButton_->removeFromSuperview();
        rightButton_.reset();
    }
    if (topItem_) {
        if (topItem_->titleView()) {
            titleView_ = topItem_->titleView();
            addSubview(titleView_);
        } else {
            titleLabel_ = Label::create();
            titleLabel_->setText(topItem_->title());
            titleLabel_->setFont(titleFont());
            titleLabel_->setTextColor(titleColor());
            titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
            // The title sits in a content view of its own, first in it, where code that
            // looks for the bar's title font finds it, as on the platform.
            auto content = View::create();
            content->addSubview(titleLabel_);
            addSubview(content);
        }
        // A null bar button item yields no button, and layoutSubviews skips it.
        leftButton_ = buttonFor(topItem_->leftBarButtonItem());
        rightButton_ = buttonFor(topItem_->rightBarButtonItem());
    }
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    cg::Rect b = bounds();
    double left = b.minX() + kSideMargin;
    double right = b.maxX() - kSideMargin;
    auto place = [&](const std::shared_ptr<Button>& button, bool atLeft) {
        if (!button) {
            return;
        }
        cg::Size size = button->intrinsicContentSize();
        double x = atLeft ? left : right - size.width;
        button->setFrame({x, b.midY() - size.height / 2, size.width, size.height});
        if (atLeft) {
            // Each placed button moves the free edge inward by its width plus 8.
            left += size.width + kButtonSpacing;
        } else {
            right -= size.width + kButtonSpacing;
        }
    };
    place(leftButton_, true);
    place(rightButton_, false);
    // The title sits in the middle of the bar, narrowed to stay clear of the buttons.
    double half = std::max(0.0, std::min(b.midX() - left, right - b.midX()));
    if (titleView_) {
        // A custom title view keeps its own size and is only centred; it is not narrowed to
        // `half`.
        cg::Size size = titleView_->bounds().size;
        titleView_->setCenter({b.midX(), b.midY()});
        titleView_->setBounds({titleView_->bounds().origin, size});
    } else if (titleLabel_) {
        // The title is one line high for its font.
        double height = gfx::TextMeasurer::current()->lineHeight(titleLabel_->font());
        titleLabel_->superview()->setFrame(
            {b.midX() - half, b.midY() - height / 2, 2 * half, height});
        // The label fills its content view, so its frame starts at that view's origin.
        titleLabel_->setFrame({0, 0, 2 * half, height});
    }
}

}  // namespace ui
