#pragma once

#include <memory>

#include "Platform/scn/Geometry.h"

namespace scn {

// A flat rectangle in the x-y plane of its node, centred on the origin and facing +z,
// optionally with rounded corners (a square with corner radius half its edge is a
// disc). Texture coordinates put the top edge (+y) of an image at the top.
class Plane : public Geometry {
  public:
    // Negative or non-finite sizes count as 0.
    static std::shared_ptr<Plane> create(double width, double height, double cornerRadius = 0);
    // A 1 x 1 plane with square corners.
    Plane();

    double width() const { return width_; }
    void setWidth(double width);
    double height() const { return height_; }
    void setHeight(double height);
    // Clamped to half the shorter edge when drawn.
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

    // Straight segments per rounded corner.
    static constexpr int kCornerSegments = 16;

  private:
    void rebuild();

    double width_ = 1;
    double height_ = 1;
    double cornerRadius_ = 0;
};

}  // namespace scn
