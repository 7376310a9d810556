/*
 * Boxes a map point in a std::any and unboxes it; an empty or differently typed box gives a
 * default point.
 */
#include "QuorvelWendmoor/Utils/NSValue+MKMapPoint.h"

namespace NSValueMKMapPoint {

std::any qvl_valueWithMKMapPoint(mk::MapPoint point) {
    return point;
}

mk::MapPoint qvl_MKMapPointValue(const std::any& value) {
    const auto* point = std::any_cast<mk::MapPoint>(&value);
    return point != nullptr ? *point : mk::MapPoint{};
}

}  // namespace NSValueMKMapPoint
