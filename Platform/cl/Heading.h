#pragma once

#include <memory>

namespace cl {

// A compass reading in degrees clockwise from north. A negative true heading means the
// true heading is not known; a negative accuracy means the reading is not valid.
class Heading {
  public:
    Heading(double magneticHeading, double trueHeading, double headingAccuracy, double timestamp)
        : magneticHeading_(magneticHeading),
          trueHeading_(trueHeading),
          headingAccuracy_(headingAccuracy),
          timestamp_(timestamp) {}

    double magneticHeading() const { return magneticHeading_; }
    double trueHeading() const { return trueHeading_; }
    double headingAccuracy() const { return headingAccuracy_; }
    // Seconds since the Unix epoch.
    double timestamp() const { return timestamp_; }

  private:
    double magneticHeading_;
    double trueHeading_;
    double headingAccuracy_;
    double timestamp_;
};

using HeadingPtr = std::shared_ptr<const Heading>;

}  // namespace cl
