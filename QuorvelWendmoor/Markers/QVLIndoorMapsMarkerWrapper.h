#pragma once

#include <memory>

#include "Platform/cl/LocationCoordinate2D.h"

// A marker model of the host or of the library, shown by a map-marker adapter. The
// adapter's `userData` carries it as a std::shared_ptr<QVLIndoorMapsMarkerWrapper>, which
// is how map events find the model of the marker they concern.
class QVLIndoorMapsMarkerWrapper {
  public:
    virtual ~QVLIndoorMapsMarkerWrapper() = default;

    // Where the marker stands; the core view writes it back when a drag ends.
    virtual cl::LocationCoordinate2D markerPosition() const = 0;
    virtual void setMarkerPosition(cl::LocationCoordinate2D markerPosition) = 0;
};

using QVLIndoorMapsMarkerWrapperPtr = std::shared_ptr<QVLIndoorMapsMarkerWrapper>;
