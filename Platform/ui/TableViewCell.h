#pragma once

#include <memory>
#include <string>

#include "Platform/ui/Label.h"
#include "Platform/ui/View.h"

namespace ui {

enum class TableViewCellAccessoryType {
    None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark,
    DetailButton
};

// One row of a table: a content view for the row's views (the built-in text label
// lives there too) and an accessory at the right edge; the check mark is drawn in the
// cell's tint colour.
class TableViewCell : public View {
  public:
    static constexpr double kAccessoryWidth = 38.0;

    static std::shared_ptr<TableViewCell> create(std::string reuseIdentifier);

    void initialise(const cg::Rect& frame) override;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    // Made on first use, inside the content view.
    const std::shared_ptr<Label>& textLabel();
    TableViewCellAccessoryType accessoryType() const { return accessory_; }
    void setAccessoryType(TableViewCellAccessoryType type);

    // Before the table hands the cell out again for another row.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;
    void draw(gfx::GraphicsContext& context, const cg::Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

  private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    TableViewCellAccessoryType accessory_ = TableViewCellAccessoryType::None;
};

}  // namespace ui
