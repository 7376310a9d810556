#pragma once

namespace cm {

// An acceleration in units of g along the device's axes: x to the right, y to the top
// of the screen, z out of the screen.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;

    friend bool operator==(const Acceleration&, const Acceleration&) = default;
};

}  // namespace cm
