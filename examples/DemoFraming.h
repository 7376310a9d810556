#pragma once

#include "Platform/cl/LocationCoordinate2D.h"

// A zoom means 256 points per tile at every view size on Google Maps, but on the engine
// a scale that grows with the view's height (its camera has a 60 degree field of view and
// stands at a height set by the zoom): on a view of this height, in points, both agree.
constexpr double kEngineMatchesTileScaleAtHeight = 590.7;

// The size of the public view in the demo's windows, in points. It has the sample
// building's shape (96 x 60 m), so a plan fitted into it fills it, and about the height
// above: fitted plans fill the view on both backends.
constexpr double kDemoViewWidth = 944;
constexpr double kDemoViewHeight = 590;

// The zoom at which a map of 256 points per tile shows the box between the two corners
// as large as fits into a view of that size, as the public view fits a new plan.
double demoZoomToFit(cl::LocationCoordinate2D southWest, cl::LocationCoordinate2D northEast,
                     double width = kDemoViewWidth, double height = kDemoViewHeight);

class QVLWendmoor;

// Frames the plan of the level on show so it fills the public view, on either backend,
// and leaves the camera where the host put it (the view no longer follows the user).
// Answers whether there was a plan and a map to frame.
bool demoFrameLevelPlan(QVLWendmoor& wendmoor);
