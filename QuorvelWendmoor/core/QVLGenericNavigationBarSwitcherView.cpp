/*
 * Shows the active selection item's text with a drawn down-arrow as a tappable navigation-bar
 * title, and opens a QVLGenericSelectionPopup listing the items when tapped. Construction builds
 * the label, the arrow and their layout constraints, keeping weak handles to the two edge
 * constraints. updateNavigationBarTitleLabelText then measures the text and sets both constraints
 * so the pair is centred. addToNavigationBarOfViewController wraps the view in a container,
 * installs it as a title view and records the navigation controller, which later feeds the font
 * lookup and the popup's presenter. Font and colour come from the library appearance constants,
 * then the platform's bar appearance, then fallbacks.
 */
#include "QuorvelWendmoor/core/QVLGenericNavigationBarSwitcherView.h"

#include <algorithm>

#include "Platform/cg/Path.h"
#include "Platform/gfx/ImageContext.h"
#include "Platform/gfx/TextMeasurer.h"
#include "Platform/ui/NavigationBar.h"
#include "Platform/ui/NavigationItem.h"
#include "Platform/ui/TapGestureRecognizer.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionPopup.h"

std::shared_ptr<QVLGenericNavigationBarSwitcherView>
QVLGenericNavigationBarSwitcherView::initWithFrame(
    const cg::Rect& frame, std::vector<std::shared_ptr<QVLGenericSelectionItem>> items,
    std::shared_ptr<QVLGenericSelectionItem> activeItem) {
    return make<QVLGenericNavigationBarSwitcherView>(frame, std::move(items),
                                                     std::move(activeItem));
}

void QVLGenericNavigationBarSwitcherView::initialise(
    const cg::Rect& frame, std::vector<std::shared_ptr<QVLGenericSelectionItem>> items,
    std::shared_ptr<QVLGenericSelectionItem> activeItem) {
    // Base set-up runs first so the view exists before subviews and constraints are added.
    ui::View::initialise(frame);
    items_ = std::move(items);
    closeButtonText_ = "Close";
    // Order matters: this creates the label and the two padding constraints that the next call
    // writes to. Reversed, the text and insets would be dropped because the weak handles would
    // still be empty.
    prepareNavigationBarTitleLabel();
    // No navigation controller is known yet, so the text is measured with the appearance font or
    // the system font at kFallbackFontSize.
    updateNavigationBarTitleLabelTextFrom(activeItem);
    auto tap = ui::TapGestureRecognizer::create();
    // shared_from_this requires the view to be owned by a shared_ptr by this point, so this cannot
    // run from a plain constructor.
    tap->addTarget(
        std::static_pointer_cast<QVLGenericNavigationBarSwitcherView>(shared_from_this()),
        &QVLGenericNavigationBarSwitcherView::navigationBarItemTapped);
    addGestureRecognizer(tap);
}

gfx::ImagePtr QVLGenericNavigationBarSwitcherView::arrowDownImage() {
    // A filled chevron pointing down, black on clear, drawn once.
    static const gfx::ImagePtr image = [] {
        gfx::ImageContext context({kArrowWidth, kArrowHeight}, false, 2.0);
        // The outline runs along the outer edge of the V and back along the inner edge, so the
        // filled shape is a V-shaped band rather than a solid triangle.
        cg::Path chevron;
        chevron.moveTo({1, 4});
        chevron.lineTo({kArrowWidth / 2, 12});
        chevron.lineTo({kArrowWidth - 1, 4});
        chevron.lineTo({kArrowWidth - 3.5, 2});
        chevron.lineTo({kArrowWidth / 2, 8});
        chevron.lineTo({3.5, 2});
        chevron.close();
        context.setFillColor(cg::Color::black());
        context.fillPath(chevron);
        auto drawn = context.makeImage();
        // Template mode lets the arrow view's tint colour replace the black fill.
        return drawn ? drawn->withRenderingMode(gfx::RenderingMode::AlwaysTemplate) : drawn;
    }();
    return image;
}

void QVLGenericNavigationBarSwitcherView::prepareNavigationBarTitleLabel() {
    setBackgroundColor(cg::Color::clear());
    // With no colour, the label keeps its default text colour and the arrow is given the empty
    // value as its tint.
    auto colour = colorToBeUsedInNavigationBar();

    auto label = ui::Label::create();
    // Turned off so only the constraints below position the label.
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setTextAlignment(gfx::TextAlignment::Center);
    if (colour) {
        label->setTextColor(*colour);
    }
    addSubview(label);
    // Only weak handles are stored, so the accessors return null once nothing else holds the
    // subviews.
    titleLabel_ = label;

    auto arrow = ui::ImageView::create(arrowDownImage());
    arrow->setTranslatesAutoresizingMaskIntoConstraints(false);
    arrow->setTintColor(colour);
    arrow->setContentMode(ui::ContentMode::ScaleToFill);
    addSubview(arrow);
    arrowView_ = arrow;

    ui::LayoutConstraint::Views views{{"navigationBarTitleLabel", label}, {"arrowDownIcon", arrow}};
    ui::LayoutConstraint::Metrics metrics{
        {"paddingNavigationBarTitleLabelArrowIcon", kArrowPadding},
        {"widthArrowIcon", kArrowWidth}};
    // Adds the constraints parsed from a visual-format string to this view and returns them, so
    // callers can keep one.
    auto constrain = [&](const std::string& format) {
        auto list = ui::LayoutConstraint::constraintsWithVisualFormat(format, metrics, views);
        addConstraints(list);
        return list;
    };
    // The label fills the view's height.
    constrain("V:|-0-[navigationBarTitleLabel]-0-|");
    // The single constraint from this format is the label's leading gap. It starts at 0 and is
    // later set to the centring inset.
    labelLeftPadding_ = constrain("H:|-0-[navigationBarTitleLabel]").front();
    constrain(
        "H:[navigationBarTitleLabel]-paddingNavigationBarTitleLabelArrowIcon-[arrowDownIcon(=="
        "widthArrowIcon)]");
    // Centres the arrow vertically on the label.
    addConstraint(ui::LayoutConstraint::create(arrow, ui::LayoutAttribute::CenterY,
                                               ui::LayoutRelation::Equal, label,
                                               ui::LayoutAttribute::CenterY, 1.0, 0.0));
    // The trailing gap, also later set to the inset. Together the two gaps bracket the label, the
    // 8-point padding and the 17-point arrow.
    arrowRightPadding_ = constrain("H:[arrowDownIcon]-0-|").front();
    // Fixed arrow height, equal to kArrowHeight.
    constrain("V:[arrowDownIcon(==15)]");
}

void QVLGenericNavigationBarSwitcherView::updateNavigationBarTitleLabelText(
    const std::string& text) {
    auto label = navigationBarTitleLabel();
    if (label) {
        label->setText(text);
    }
    gfx::TextLayoutOptions oneLine;
    oneLine.maxLines = 1;
    // The width is measured on one line with the bar font, so the inset follows the text and not
    // the label's current frame.
    auto width = static_cast<float>(
        gfx::TextMeasurer::current()->measure(text, fontToBeUsedInNavigationBar(), oneLine).width);
    // Example: text 100 wide gives (152 - 100) / 2 = 26 on each side. Text wider than 152 gives a
    // negative inset.
    float inset = (kTitleAreaWidth - width) / 2.0f;
    if (auto left = navigationBarTitleLabelLeftPaddingConstraint()) {
        left->setConstant(inset);
    }
    if (auto right = arrowIconImageViewRightPaddingConstraint()) {
        right->setConstant(inset);
    }
    // Requests a layout pass so the new constants take effect.
    setNeedsLayout();
}

void QVLGenericNavigationBarSwitcherView::updateNavigationBarTitleLabelTextFrom(
    const std::shared_ptr<QVLGenericSelectionItem>& item) {
    // Null is accepted here and shows an empty title, unlike setActiveItem.
    activeItem_ = item;
    updateNavigationBarTitleLabelText(item ? item->itemText() : std::string());
}

void QVLGenericNavigationBarSwitcherView::setActiveItem(
    const std::shared_ptr<QVLGenericSelectionItem>& item) {
    if (item) {
        updateNavigationBarTitleLabelTextFrom(item);
    }
}

void QVLGenericNavigationBarSwitcherView::
    updateNavigationBarTitleLabelTextAndSetActiveItemWithUserInfo(
        const std::shared_ptr<void>& userInfo) {
    if (!userInfo) {
        return;  // no payload equals nothing
    }
    // Matches by payload identity (raw pointer equality) and skips null items. With duplicate
    // payloads, the first item wins.
    auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& item) {
        return item && item->userInfo().get() == userInfo.get();
    });
    if (found != items_.end()) {
        updateNavigationBarTitleLabelTextFrom(*found);
    }
}

void QVLGenericNavigationBarSwitcherView::addToNavigationBarOfViewController(
    const std::shared_ptr<ui::ViewController>& controller) {
    auto target = controller;
    // A navigation controller's own navigation item is not used; its top screen receives the title
    // view instead.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
        target = navigation->topViewController();
    }
    if (!target) {
        return;
    }
    // Held weakly. Later font lookups and the popup's presenter depend on it.
    containingNavigationController_ = target->navigationController();
    if (auto label = navigationBarTitleLabel()) {
        // Set now, when the font lookup can also inspect the containing bar's subviews.
        label->setFont(fontToBeUsedInNavigationBar());
    }
    // A fixed 180 by 40 container becomes the title view. Clipping is off so the switcher can draw
    // beyond it.
    auto container = ui::View::create({0, 0, 180, 40});
    container->setClipsToBounds(false);
    auto self = shared_from_this();
    // Index 0 puts the switcher beneath any other subviews of the container.
    container->insertSubview(self, 0);
    ui::LayoutConstraint::Views views{{"navigationBarSwitcherView", self}};
    container->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "H:|[navigationBarSwitcherView]|", {}, views));
    // The switcher sits 3 points below the container's top and reaches its bottom.
    container->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "V:|-(topPadding)-[navigationBarSwitcherView]|", {{"topPadding", 3}}, views));
    target->navigationItem()->setTitleView(container);
}

gfx::Font QVLGenericNavigationBarSwitcherView::fontToBeUsedInNavigationBar() const {
    // Lookup order: the global bar appearance font, then the first label found as the first child
    // of a navigation-bar subview, then the system font at kFallbackFontSize.
    if (const auto& font = ui::NavigationBar::appearance().titleTextAttributes.font) {
        return *font;
    }
    auto navigation = containingNavigationController();
    if (!navigation) {
        return gfx::Font::systemFont(kFallbackFontSize);
    }
    for (const auto& subview : navigation->navigationBar()->subviews()) {
        // Subviews without children are skipped, and only the first child of each is tested.
        if (subview->subviews().empty()) {
            continue;
        }
        if (auto label = std::dynamic_pointer_cast<ui::Label>(subview->subviews().front())) {
            return label->font();
        }
    }
    return gfx::Font::systemFont(kFallbackFontSize);
}

std::optional<cg::Color> QVLGenericNavigationBarSwitcherView::colorToBeUsedInNavigationBar() const {
    // A library appearance string wins when set and is parsed from hex. Otherwise the bar
    // appearance's title colour is used, then its tint, which may itself be empty.
    if (kQVLWendmoorAppearanceNavigationBarTextColor) {
        return QVLWendmoorHex::colorWithQvlHexString(kQVLWendmoorAppearanceNavigationBarTextColor);
    }
    const auto& appearance = ui::NavigationBar::appearance();
    if (appearance.titleTextAttributes.foregroundColor) {
        return appearance.titleTextAttributes.foregroundColor;
    }
    return appearance.tintColor;
}

void QVLGenericNavigationBarSwitcherView::navigationBarItemTapped() {
    auto delegate = selectionDelegate();
    // The delegate hears of the popup before it is built.
    if (delegate && delegate->respondsToPresentingSelectionPopupAsModalViewController()) {
        delegate->presentingSelectionPopupAsModalViewController();
    }
    auto popup = QVLGenericSelectionPopup::create();
    popup->setItemsToBeOfferedForSelection(items_);
    // The delegate's title wins; otherwise the active item's text is used, or an empty title.
    // presentPopup asks the delegate again as well.
    if (delegate && delegate->respondsToTitleForPopupNavigationBar()) {
        popup->setTitleForPopup(delegate->titleForPopupNavigationBar());
    } else {
        popup->setTitleForPopup(activeItem_ ? activeItem_->itemText() : std::string());
    }
    // Compares shared_ptr values, so only the same item object matches. Example: if the active
    // item is the third element, the index is 2.
    auto active = std::find(items_.begin(), items_.end(), activeItem_);
    // An active item that is not offered checks no row.
    popup->setCurrentSelectedItemIndex(
        activeItem_ && active != items_.end() ? static_cast<int64_t>(active - items_.begin()) : -1);
    popup->setCloseButtonText(closeButtonText_);
    popup->setSelectionDelegate(delegate);
    popup->setTableViewBackgroundColor(kQVLWendmoorAppearanceSelectionPopupBackgroundColor);
    popup->setTableViewItemColor(kQVLWendmoorAppearanceSelectionPopupItemColor);
    // This is null until addToNavigationBarOfViewController has found a navigation controller. In
    // that case presentPopup falls back to the first window's root view controller.
    popup->setTargetViewController(containingNavigationController());
    popup->presentPopup();
}
