#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Platform/cl/LocationCoordinate2D.h"

// An ordered list of coordinates, the path of a Google Maps polyline or polygon.
class GMSPath {
  public:
    GMSPath() = default;
    explicit GMSPath(std::vector<cl::LocationCoordinate2D> coordinates)
        : coordinates_(std::move(coordinates)) {}
    virtual ~GMSPath() = default;

    std::size_t count() const { return coordinates_.size(); }
    // The invalid coordinate past the end.
    cl::LocationCoordinate2D coordinateAtIndex(std::size_t index) const {
        return index < coordinates_.size() ? coordinates_[index] : cl::kLocationCoordinate2DInvalid;
    }
    const std::vector<cl::LocationCoordinate2D>& coordinates() const { return coordinates_; }

  protected:
    std::vector<cl::LocationCoordinate2D> coordinates_;
};

using GMSPathPtr = std::shared_ptr<const GMSPath>;
