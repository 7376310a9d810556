#pragma once

#include <any>

#include "Platform/mk/MapPoint.h"

// Boxing of map points for collections that hold values of mixed kinds (the cluster
// algorithm's corner record keeps map points, screen points and a size side by side).
// The box is a std::any holding the mk::MapPoint; its held type plays the part of the
// type encoding "{?=dd}".
namespace NSValueMKMapPoint {

std::any qvl_valueWithMKMapPoint(mk::MapPoint point);

// The two doubles back; a box that holds no map point reads as (0, 0).
mk::MapPoint qvl_MKMapPointValue(const std::any& value);

}  // namespace NSValueMKMapPoint
