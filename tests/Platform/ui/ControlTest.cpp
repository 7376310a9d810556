/*
 * Checks control touch tracking, target-action dispatch, button image and title selection by
 * state, button and label sizing, and image placement for each content mode. In the Controls
 * fixture a 50 x 50 control at (100, 100) has one closure per touch event, each appending the
 * event's name to events. Each test therefore compares the whole sequence the control produced.
 * Label sizes come from whichever gfx::TextMeasurer is current, and the tests set a fixed one for
 * their scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/FixedTextMeasurer.h"
#include "Platform/ui/Button.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/TapGestureRecognizer.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"

using namespace ui;

namespace {

// Each member function has a different shape: no argument, a Control sender and a Button sender;
// addTarget accepts all three, and calls records their order.
struct Receiver {
    std::vector<std::string> calls;
    void clicked() { calls.push_back("clicked"); }
    void changed(Control& sender) { calls.push_back("changed:" + std::to_string(sender.tag())); }
    void buttonOnly(Button& sender) { calls.push_back("button:" + std::to_string(sender.tag())); }
};

class Controls : public testing::Test {
  protected:
    void SetUp() override {
        window = Window::create({0, 0, 320, 480});
        control = Control::create({100, 100, 50, 50});
        window->addSubview(control);
        // All four closures capture this, so they are tied to the fixture that owns the control.
        control->addAction([this](Control&) { events.push_back("down"); },
                           ControlEvents::TouchDown);
        control->addAction([this](Control&) { events.push_back("up-inside"); },
                           ControlEvents::TouchUpInside);
        control->addAction([this](Control&) { events.push_back("up-outside"); },
                           ControlEvents::TouchUpOutside);
        control->addAction([this](Control&) { events.push_back("cancel"); },
                           ControlEvents::TouchCancel);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<Control> control;
    std::vector<std::string> events;
};

// The image's size in points is pixels / scale, so square(40, 2) is 20 x 20 points and square(200,
// 2) is 100 x 100.
gfx::ImagePtr square(int pixels, double scale, gfx::Rgba8 colour = {0, 0, 0, 255}) {
    return gfx::Image::filled(pixels, pixels, colour, scale);
}

}  // namespace

TEST_F(Controls, TouchDownAndTouchUpInsideOrOutsideReachTheTargets) {
    // (110, 110) lies inside the control's frame of 100 to 150, so touch-down highlights it and
    // starts tracking.
    window->touchDown(1, {110, 110});
    EXPECT_TRUE(control->isHighlighted());
    EXPECT_TRUE(control->isTracking());
    // (120, 120) is still inside, so this lift sends TouchUpInside.
    window->touchUp(1, {120, 120});
    EXPECT_FALSE(control->isHighlighted());
    window->touchDown(2, {110, 110});
    // Moving to (200, 200) leaves the bounds, which drops the highlight; lifting there sends
    // TouchUpOutside.
    window->touchMove(2, {200, 200});
    EXPECT_FALSE(control->isHighlighted());
    window->touchUp(2, {200, 200});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside", "down", "up-outside"}));
}

TEST_F(Controls, ATouchTakenByARecogniserEndsInTouchCancelAndDisabledControlsIgnoreTouches) {
    auto tap = TapGestureRecognizer::create();
    // A recogniser on an ancestor still sees the touch; it recognises on lift and takes the touch,
    // so the control gets TouchCancel instead of TouchUpInside.
    window->addGestureRecognizer(tap);  // on the window, above the control
    TouchInjector(window).tap({110, 110});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
    window->removeGestureRecognizer(tap);
    events.clear();
    // A disabled control reports the Disabled state and sends no actions at all.
    control->setEnabled(false);
    EXPECT_EQ(control->state(), ControlState::Disabled);
    TouchInjector(window).tap({110, 110});
    EXPECT_TRUE(events.empty());
}

TEST_F(Controls, TargetsAreHeldWeaklyAndCalledInOrderWithOrWithoutTheSender) {
    auto button = Button::create({0, 0, 40, 40});
    button->setTag(7);
    window->addSubview(button);
    auto receiver = std::make_shared<Receiver>();
    button->addTarget(receiver, &Receiver::clicked, ControlEvents::TouchUpInside);
    button->addTarget(receiver, &Receiver::changed, ControlEvents::ValueChanged);
    // One method can be registered for several events at once by OR-ing the masks.
    button->addTarget(receiver, &Receiver::buttonOnly,
                      ControlEvents::TouchUpInside | ControlEvents::ValueChanged);
    TouchInjector(window).tap({10, 10});
    button->sendActionsForControlEvents(ControlEvents::ValueChanged);
    // Targets run in the order they were added for each event: the tap gives clicked then
    // buttonOnly, and ValueChanged gives changed then buttonOnly.
    EXPECT_EQ(receiver->calls,
              (std::vector<std::string>{"clicked", "button:7", "changed:7", "button:7"}));
    // Removal is by target pointer and event mask, so only the TouchUpInside registrations go and
    // buttonOnly still answers ValueChanged.
    button->removeTarget(receiver.get(), ControlEvents::TouchUpInside);
    receiver->calls.clear();
    TouchInjector(window).tap({10, 10});
    button->sendActionsForControlEvents(ControlEvents::ValueChanged);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"changed:7", "button:7"}));
    // A target that is gone is skipped, and the control does not keep it alive.
    std::weak_ptr<Receiver> weak = receiver;
    receiver.reset();
    EXPECT_TRUE(weak.expired());
    // The target has already been destroyed; this send must skip it, so the test passes by not
    // calling into freed memory.
    button->sendActionsForControlEvents(ControlEvents::AllEvents);
}

TEST_F(Controls, AControlThatPicksOnTouchDownReportsValueChangedOnce) {
    // The vertical segmented control's way: the row under the finger on touch-down.
    struct Rows : Control {
        int selected = -1;
        void touchesBegan(const TouchSet& touches, const Event& event) override {
            cg::Point p = touches.front()->locationInView(this);
            // A touch that begins outside the bounds picks nothing.
            if (!bounds().contains(p)) {
                return;
            }
            // Each row is 135 / 3 = 45 points high, so y = 100 gives row 2 and y = 10 gives row 0.
            int row = static_cast<int>(p.y / (bounds().height() / 3));
            // A second touch on the already selected row sends nothing, which is why picks holds 2
            // once and not twice.
            if (row != selected) {
                selected = row;
                sendActionsForControlEvents(ControlEvents::ValueChanged);
            }
        }
    };
    auto rows = View::make<Rows>(cg::Rect{0, 0, 45, 135});
    window->addSubview(rows);
    std::vector<int> picks;
    rows->addAction([&](Control& c) { picks.push_back(static_cast<Rows&>(c).selected); },
                    ControlEvents::ValueChanged);
    TouchInjector touches(window);
    touches.tap({20, 100});
    touches.tap({20, 100});
    touches.tap({20, 10});
    EXPECT_EQ(picks, (std::vector<int>{2, 0}));
}

TEST(Button, ShowsTheImageAndTitleOfItsStateWithFallbacks) {
    auto button = Button::create({0, 0, 100, 40});
    // The three sizes are different so each image can be told apart by identity.
    auto normal = square(10, 1), selected = square(12, 1), highlighted = square(14, 1);
    button->setImage(normal, ControlState::Normal);
    button->setImage(selected, ControlState::Selected);
    button->setTitle("Go", ControlState::Normal);
    EXPECT_EQ(button->currentImage(), normal);
    button->setHighlighted(true);
    EXPECT_EQ(button->currentImage(), normal);  // no highlighted image: the normal one
    button->setImage(highlighted, ControlState::Highlighted);
    EXPECT_EQ(button->currentImage(), highlighted);
    button->setHighlighted(false);
    button->setSelected(true);
    EXPECT_EQ(button->currentImage(), selected);
    // Selected and highlighted together falls back to the selected image, not the highlighted one.
    button->setHighlighted(true);  // selected and highlighted: the selected one
    EXPECT_EQ(button->currentImage(), selected);
    EXPECT_EQ(button->imageView()->image(), selected);
    // Only a Normal title was set, and it is what the current title falls back to.
    EXPECT_EQ(button->currentTitle(), std::optional<std::string>("Go"));
    EXPECT_EQ(button->image(ControlState::Disabled), nullptr);
    // Once the selected image is cleared, the button falls back to the normal image even while it
    // is selected and highlighted.
    button->setImage(nullptr, ControlState::Selected);
    EXPECT_EQ(button->currentImage(), normal);
}

TEST(Button, LaysItsImageOutInsideTheContentInsetsAndShrinksLargeOnes) {
    auto button = Button::create({0, 0, 48, 48});
    button->setContentEdgeInsets({8, 8, 8, 8});
    button->setImage(square(40, 2), ControlState::Normal);  // 20 x 20 points
    button->layoutIfNeeded();
    // The insets leave a 32 x 32 area starting at 8, and the 20-point image is centred in it: 8 +
    // (32 - 20) / 2 = 14.
    EXPECT_EQ(button->imageView()->frame(), (cg::Rect{14, 14, 20, 20}));
    button->setImage(square(200, 2), ControlState::Normal);  // 100 points: shrunk to 32
    button->layoutIfNeeded();
    // The 100-point image is larger than the area, so it is scaled down to the 32 x 32 inset
    // rectangle.
    EXPECT_EQ(button->imageView()->frame(), (cg::Rect{8, 8, 32, 32}));
    // The intrinsic size uses the image's full 100 points plus both insets: 100 + 8 + 8 = 116.
    EXPECT_EQ(button->intrinsicContentSize(), (cg::Size{116, 116}));
    EXPECT_TRUE(button->titleLabel()->isHidden());
}

TEST(Button, SystemButtonsTintTheirImagesAndTitles) {
    auto button = Button::create(ButtonType::System);
    button->setImage(square(4, 1), ControlState::Normal);
    // System buttons always draw images as templates in the tint colour, which also colours the
    // title. Custom buttons do so only when the image's rendering mode asks for it.
    EXPECT_TRUE(button->imageView()->drawsImageAsTemplate());
    button->setTintColor(cg::Color::rgba(1, 0, 0));
    EXPECT_EQ(button->currentTitleColor(), cg::Color::rgba(1, 0, 0));
    auto custom = Button::create(ButtonType::Custom);
    custom->setImage(square(4, 1), ControlState::Normal);
    EXPECT_FALSE(custom->imageView()->drawsImageAsTemplate());
    custom->setImage(square(4, 1)->withRenderingMode(gfx::RenderingMode::AlwaysTemplate),
                     ControlState::Normal);
    EXPECT_TRUE(custom->imageView()->drawsImageAsTemplate());
}

TEST(Label, MeasuresShrinksAndWrapsWithTheCurrentMeasurer) {
    // The fixed measurer gives 10 points per character and a 20-point line, as the numbers below
    // show. ScopedCurrent makes it current only until it goes out of scope.
    gfx::TextMeasurer::ScopedCurrent fixed(std::make_shared<gfx::FixedTextMeasurer>(10.0, 20.0));
    auto label = Label::create({0, 0, 100, 40});
    label->setText("abcdefghijklmno");  // 15 characters: 150 wide on one line
    EXPECT_EQ(label->intrinsicContentSize(), (cg::Size{150, 20}));
    EXPECT_EQ(label->fontForDrawing().pointSize(), Label::kDefaultFontSize);
    // The text is cut at the label's 100-point width even though it needs 150.
    EXPECT_EQ(label->textSize().width, 100);  // cut off (with an ellipsis) at the width

    // Shrinking only scales the font down when the measurer's widths depend on it.
    gfx::TextMeasurer::ScopedCurrent proportional(gfx::FixedTextMeasurer::proportional(0.5, 1.2));
    label->setFont(gfx::Font::systemFont(20));  // 10 points per character: 150 wide
    label->setAdjustsFontSizeToFitWidth(true);
    // To fit 150 into 100 the font scales by 100 / 150, giving about 13.33 points.
    EXPECT_NEAR(label->fontForDrawing().pointSize(), 20.0 * 100 / 150, 1e-3);
    label->setMinimumScaleFactor(0.8);
    // A minimum scale factor of 0.8 stops the shrinking at 20 * 0.8 = 16 points, even though the
    // text no longer fits.
    EXPECT_EQ(label->fontForDrawing().pointSize(), 16);

    label->setAdjustsFontSizeToFitWidth(false);
    label->setNumberOfLines(0);
    label->setText("aaaa bbbb cccc dddd");
    cg::Size wrapped = label->sizeThatFits({100, 1000});
    // Words are 40 points and spaces are 10, so "aaaa bbbb" (90) fits the 100-point width and the
    // text breaks onto two lines.
    EXPECT_EQ(wrapped.height, 2 * 24);  // two lines of 24
    label->setNumberOfLines(1);
    label->sizeToFit();
    // On one line all 19 characters are measured: 19 * 10 = 190 wide and 24 high.
    EXPECT_EQ(label->frame().size, (cg::Size{190, 24}));
}

TEST(ImageView, ContentModesPlaceTheImage) {
    // Creating the view from an image sizes its frame to the image's points, and user interaction
    // starts off.
    auto view = ImageView::create(gfx::Image::filled(40, 20, {}, 1.0));
    EXPECT_EQ(view->frame(), (cg::Rect{0, 0, 40, 20}));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    view->setFrame({0, 0, 100, 100});
    // For a 40 x 20 image in 100 x 100, aspect fit scales by min(2.5, 5) = 2.5, giving 100 x 50 at
    // y = 25. Aspect fill scales by 5, giving 200 x 100 at x = -50. Center gives (30, 40) and
    // BottomRight gives (60, 80). Redraw is placed like ScaleToFill.
    struct Case {
        ContentMode mode;
        cg::Rect rect;
    } cases[] = {
        {ContentMode::ScaleToFill, {0, 0, 100, 100}},
        {ContentMode::ScaleAspectFit, {0, 25, 100, 50}},
        {ContentMode::ScaleAspectFill, {-50, 0, 200, 100}},
        {ContentMode::Center, {30, 40, 40, 20}},
        {ContentMode::TopLeft, {0, 0, 40, 20}},
        {ContentMode::BottomRight, {60, 80, 40, 20}},
        {ContentMode::Redraw, {0, 0, 100, 100}},
    };
    for (const auto& c : cases) {
        view->setContentMode(c.mode);
        // The mode's integer value is printed so a failure shows which case broke.
        EXPECT_EQ(view->imageRect(), c.rect) << static_cast<int>(c.mode);
    }
    EXPECT_EQ(view->intrinsicContentSize(), (cg::Size{40, 20}));
    view->setImage(nullptr);
    // Without an image the view reports no intrinsic width.
    EXPECT_EQ(view->intrinsicContentSize().width, View::kNoIntrinsicMetric);
}
