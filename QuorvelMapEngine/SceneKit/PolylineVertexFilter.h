#pragma once

#include <vector>

#include "Platform/cl/Location.h"

// Thins out the vertices of a line before its mesh is built. A vertex q between p and r
// goes when the line runs to it and (almost) straight back, or when it lies within
// 0.1 m of the vertex p before it; the first and the last vertex always stay.
//
// With b1 the bearing from p to q and b2 the bearing from r to q, q stays when
// 5 deg < |b1 - b2| < 355 deg and p is more than 0.1 m from q: a straight run gives
// 180 degrees, a turn of 176 degrees back gives 4. After a removal the vertex before is
// checked again with its new neighbour, so no triple of the result fails the test.
class PolylineVertexFilter {
  public:
    // 5 degrees.
    static constexpr double kMinimumBearingDifference = 0.08726646259971647;
    // 355 degrees.
    static constexpr double kMaximumBearingDifference = 6.19591884457987;
    // Metres.
    static constexpr double kMinimumVertexDistance = 0.1;

    // The vertices that remain, in order. Null entries and vertices without a valid
    // coordinate are left out first (also at either end).
    static std::vector<cl::LocationPtr> filtered(const std::vector<cl::LocationPtr>& vertices);
    // The same, in place: the list keeps the vertices that remain, in order. Moves the
    // pointers rather than copying them.
    static void filter(std::vector<cl::LocationPtr>& vertices);

    // Whether q stays between p and r.
    static bool keepsVertex(const cl::Location& p, const cl::Location& q, const cl::Location& r);
};
