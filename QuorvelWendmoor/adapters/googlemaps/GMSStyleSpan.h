#pragma once

#include <memory>

#include "QuorvelWendmoor/adapters/googlemaps/GMSStrokeStyle.h"

// A style applied to a number of segments of a polyline, in order from its start; spans
// past the end are not drawn and the rest of a line beyond its spans takes the last span's
// style. Segments may be fractional. A value.
class GMSStyleSpan {
  public:
    static std::shared_ptr<const GMSStyleSpan> spanWithStyle(GMSStrokeStylePtr style,
                                                             double segments = 1.0) {
        return std::make_shared<const GMSStyleSpan>(std::move(style), segments);
    }

    GMSStyleSpan(GMSStrokeStylePtr style, double segments)
        : style_(std::move(style)), segments_(segments) {}

    const GMSStrokeStylePtr& style() const { return style_; }
    double segments() const { return segments_; }

  private:
    GMSStrokeStylePtr style_;
    double segments_;
};

using GMSStyleSpanPtr = std::shared_ptr<const GMSStyleSpan>;
