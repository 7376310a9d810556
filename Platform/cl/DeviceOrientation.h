#pragma once

namespace cl {

// The device's physical orientation, as the heading of a location manager is measured
// against it. The values match those of ui::DeviceOrientation.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

}  // namespace cl
