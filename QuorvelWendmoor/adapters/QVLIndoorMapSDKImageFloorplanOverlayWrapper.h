/*
 * Interface for a floor plan picture stretched between a south-west corner and a north-east
 * corner, then turned by a bearing.
 */
#pragma once

#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKOverlayWrapper.h"

// A level plan picture laid between two geographic corners.
class QVLIndoorMapSDKImageFloorplanOverlayWrapper : public virtual QVLIndoorMapSDKOverlayWrapper {
  public:
    // The two corners bound the picture. Each one is set separately, so a caller moving the plan
    // sets both.
    virtual cl::LocationCoordinate2D southWestCoordinate() const = 0;
    virtual void setSouthWestCoordinate(cl::LocationCoordinate2D southWest) = 0;
    virtual cl::LocationCoordinate2D northEastCoordinate() const = 0;
    virtual void setNorthEastCoordinate(cl::LocationCoordinate2D northEast) = 0;
    // The plan picture.
    virtual gfx::ImagePtr icon() const = 0;
    // The picture drawn between the corners.
    virtual void setIcon(gfx::ImagePtr icon) = 0;
    // Degrees the picture is turned.
    virtual double bearing() const = 0;
    // Degrees, as bearing() returns.
    virtual void setBearing(double bearing) = 0;
};

using QVLIndoorMapSDKImageFloorplanOverlayWrapperPtr =
    std::shared_ptr<QVLIndoorMapSDKImageFloorplanOverlayWrapper>;
