/*
 * Builds a table row as a white view holding a content view, fits that content view to the cell
 * minus the accessory strip on each layout, and draws only the check-mark accessory itself.
 */
#include "Platform/ui/TableViewCell.h"

#include "Platform/cg/Path.h"

namespace ui {

std::shared_ptr<TableViewCell> TableViewCell::create(std::string reuseIdentifier) {
    auto cell = make<TableViewCell>(cg::Rect{0, 0, 320, 44});
    cell->setReuseIdentifier(std::move(reuseIdentifier));
    return cell;
}

void TableViewCell::initialise(const cg::Rect& frame) {
    View::initialise(frame);
    setBackgroundColor(cg::Color::white());
    contentView_ = View::create(bounds());
    addSubview(contentView_);
}

const std::shared_ptr<Label>& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = Label::create();
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessory_ = type;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    cg::Rect b = bounds();
    // Any accessory other than None takes the strip: a 320-point cell gets a 282-point content
    // view, and max stops the width going negative below 38 points.
    double accessory = accessory_ == TableViewCellAccessoryType::None ? 0 : kAccessoryWidth;
    contentView_->setFrame({b.minX(), b.minY(), std::max(0.0, b.width() - accessory), b.height()});
    if (textLabel_ && textLabel_->superview() == contentView_) {
        textLabel_->setFrame(contentView_->bounds().insetBy(15, 0));
    }
}

void TableViewCell::draw(gfx::GraphicsContext& context, const cg::Rect&) {
    if (accessory_ != TableViewCellAccessoryType::Checkmark) {
        return;
    }
    cg::Rect b = bounds();
    // The tick starts 12 points into the accessory strip at mid-height, dips 5 points down-right,
    // then rises 9 across and 11 up.
    double x = b.maxX() - kAccessoryWidth + 12, y = b.midY();
    cg::Path tick;
    tick.moveTo({x, y});
    tick.lineTo({x + 5, y + 5});
    tick.lineTo({x + 14, y - 6});
    context.setStrokeColor(tintColor());
    context.setLineWidth(2);
    context.strokePath(tick);
}

}  // namespace ui
