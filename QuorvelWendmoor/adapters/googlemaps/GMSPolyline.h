#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSOverlay.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPath.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSStyleSpan.h"

// A line of the Google Maps SDK through the coordinates of its path. Without spans it is
// drawn in its stroke colour; spans style it segment by segment from its start.
class GMSPolyline : public virtual GMSOverlay {
  public:
    static constexpr char kClassName[] = "GMSPolyline";

    class ClassMethods : public rt::Class {
      public:
        // 1 point wide, blue, not tappable; a null path is an empty one.
        virtual std::shared_ptr<GMSPolyline> polylineWithPath(GMSPathPtr path) const = 0;
    };
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    // Never null (an empty path when none was given).
    virtual GMSPathPtr path() const = 0;
    virtual void setPath(GMSPathPtr path) = 0;
    // View points.
    virtual double strokeWidth() const = 0;
    virtual void setStrokeWidth(double width) = 0;
    virtual cg::Color strokeColor() const = 0;
    virtual void setStrokeColor(cg::Color color) = 0;
    // Empty: no spans.
    virtual std::vector<GMSStyleSpanPtr> spans() const = 0;
    virtual void setSpans(std::vector<GMSStyleSpanPtr> spans) = 0;
};

using GMSPolylinePtr = std::shared_ptr<GMSPolyline>;
