#pragma once

#include <cstddef>
#include <vector>

#include "QuorvelWendmoor/adapters/googlemaps/GMSGeometryUtils.h"

namespace googlemaps {

// Repeating style spans along a path (GMSGeometryUtils::styleSpans).
class StyleSpans {
  public:
    StyleSpans() = delete;

    // A path too long for its lengths gets no more spans than this; the line beyond them
    // is drawn in the last span's colour.
    static constexpr std::size_t kMaxSpans = 10000;

    static std::vector<GMSStyleSpanPtr> spansForPath(const GMSPath& path,
                                                     const std::vector<GMSStrokeStylePtr>& styles,
                                                     const std::vector<double>& lengths,
                                                     GMSLengthKind kind);
    // The length of one segment measured as `kind` says (rhumb lines are measured as
    // great circles, which differ little over the short segments of indoor paths).
    static double segmentLength(cl::LocationCoordinate2D from, cl::LocationCoordinate2D to,
                                GMSLengthKind kind);
};

}  // namespace googlemaps
