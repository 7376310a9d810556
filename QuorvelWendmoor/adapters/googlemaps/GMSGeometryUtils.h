#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPath.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSStrokeStyle.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSStyleSpan.h"

// How lengths along a path are measured: metres on the great circle, metres along the
// rhumb line, or the length on the flat map where the world is 1 wide.
enum GMSLengthKind : std::int64_t {
    kGMSLengthGeodesic = 0,
    kGMSLengthRhumb = 1,
    kGMSLengthProjected = 2,
};

// Geometry functions of the Google Maps SDK.
class GMSGeometryUtils {
  public:
    static constexpr char kClassName[] = "GMSGeometryUtils";

    class ClassMethods : public rt::Class {
      public:
        // Spans that repeat `styles` along `path`, each covering the next of the repeating
        // `lengths` (measured as `kind` says): dashes and the like. Empty for an empty
        // style or length list, or a length that is not a positive number.
        virtual std::vector<GMSStyleSpanPtr> styleSpans(
            const GMSPath& path, const std::vector<GMSStrokeStylePtr>& styles,
            const std::vector<double>& lengths, GMSLengthKind kind) const = 0;
    };
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }
};
