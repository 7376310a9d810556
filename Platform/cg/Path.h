#pragma once

#include <vector>

#include "Platform/cg/Geometry.h"

namespace cg {

// A vector path: sub-paths of straight and curved segments, as drawing, shape layers
// and flat scene geometry take them.
class Path {
  public:
    enum class ElementType { MoveTo, LineTo, QuadCurveTo, CurveTo, Close };
    struct Element {
        ElementType type;
        // MoveTo/LineTo: points[0]; QuadCurveTo: control, end; CurveTo: c1, c2, end.
        Point points[3];
    };

    void moveTo(Point p);
    void lineTo(Point p);
    void quadCurveTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    void close();

    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double cornerRadius);
    void addEllipse(const Rect& r);

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    // Bounding box of all points including control points; the null rect when empty.
    Rect boundingBox() const;
    // The sub-paths as polygons, curves flattened into `segmentsPerCurve` straight pieces.
    std::vector<std::vector<Point>> flattened(int segmentsPerCurve = 16) const;

  private:
    std::vector<Element> elements_;
    Point current_;
    Point subpathStart_;
};

}  // namespace cg
