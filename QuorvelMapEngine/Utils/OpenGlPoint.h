#pragma once

// An offset in zoom-22 map points from the camera projection's initial map point.
// A scene node placed at such an offset stands at scene position (x, -y), so scene y
// points north while map y points south.
struct OpenGlPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const OpenGlPoint&, const OpenGlPoint&) = default;
};
