#pragma once

#include "Platform/cg/Geometry.h"

namespace ui {

// The main screen as the view tree sees it: its scale (pixels per point) and its
// bounds in points. There is no real display; a host or a test sets both. Snapshots,
// text layers and image contexts take the scale from here unless told otherwise.
class Screen {
  public:
    static constexpr double kDefaultScale = 2.0;
    // A phone-sized screen in portrait.
    static constexpr double kDefaultWidth = 375.0;
    static constexpr double kDefaultHeight = 667.0;

    static Screen& main();

    double scale() const { return scale_; }
    // Values that are not finite or not above zero are ignored: the scale stays usable.
    void setScale(double scale);

    // Origin (0, 0), size of the screen in points.
    cg::Rect bounds() const { return {0, 0, width_, height_}; }
    // Sizes that are not finite or below zero are ignored.
    void setSize(cg::Size size);

    // Back to the defaults (tests).
    void reset();

  private:
    Screen() = default;

    double scale_ = kDefaultScale;
    double width_ = kDefaultWidth;
    double height_ = kDefaultHeight;
};

}  // namespace ui
