#pragma once

#include <memory>

#include "Platform/ui/ImageView.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/View.h"

// The view a pin-with-text marker lays out and snapshots: a pin picture above a label.
// It is built in code under the nib name "PinWithTextMarkerView", which fills the
// outlets: the label and the pin image view are its subviews. The marker places both by
// frame, so the built view carries no constraints and the two constraint outlets stay
// empty.
class QVLIndoorMapPinWithTextMarkerView : public ui::View {
  public:
    static constexpr char kNibName[] = "PinWithTextMarkerView";

    void initialise(const cg::Rect& frame) override;

    std::shared_ptr<ui::Label> textLabel() const { return textLabel_.lock(); }
    void setTextLabel(const std::shared_ptr<ui::Label>& label) { textLabel_ = label; }
    std::shared_ptr<ui::ImageView> pinImageView() const { return pinImageView_.lock(); }
    void setPinImageView(const std::shared_ptr<ui::ImageView>& view) { pinImageView_ = view; }
    std::shared_ptr<ui::LayoutConstraint> pinTextPaddingConstraint() const {
        return pinTextPaddingConstraint_.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> pinSizeConstraint() const {
        return pinSizeConstraint_.lock();
    }

  private:
    std::weak_ptr<ui::Label> textLabel_;
    std::weak_ptr<ui::ImageView> pinImageView_;
    std::weak_ptr<ui::LayoutConstraint> pinTextPaddingConstraint_;
    std::weak_ptr<ui::LayoutConstraint> pinSizeConstraint_;
};
