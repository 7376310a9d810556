#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/cg/Geometry.h"

namespace ui {

class Window;

// Plays common finger gestures into a window as touch events, advancing the main run
// loop's clock between the events (runFor), so timers such as a long press's fire on
// the way. Locations are window coordinates. For hosts' demos and for tests on the
// virtual clock; every gesture ends with all its fingers lifted.
class TouchInjector {
  public:
    explicit TouchInjector(std::shared_ptr<Window> window);

    // `taps` taps at `location`, each held `holdSeconds`, `gapSeconds` apart.
    void tap(cg::Point location, int taps = 1, double holdSeconds = 0.05, double gapSeconds = 0.1);
    // Finger down, still for `seconds`, then up.
    void longPress(cg::Point location, double seconds = 0.8);
    // `fingers` fingers side by side (`spacing` points apart) move together from `from`
    // to `to` in `steps` equal moves over `seconds`, then lift.
    void drag(cg::Point from, cg::Point to, double seconds = 0.3, int steps = 10, int fingers = 1,
              double spacing = 30.0);
    // Two fingers on a line through `centre` at angle `radians`, from `startDistance` to
    // `endDistance` apart.
    void pinch(cg::Point centre, double startDistance, double endDistance, double seconds = 0.3,
               int steps = 10, double radians = 0.0);
    // Two fingers `distance` apart turning around `centre` from `startAngle` to
    // `endAngle` (radians, clockwise on screen).
    void rotate(cg::Point centre, double distance, double startAngle, double endAngle,
                double seconds = 0.3, int steps = 10);
    // Two fingers that move apart and turn in the same moves (pinch and rotation together).
    void pinchAndRotate(cg::Point centre, double startDistance, double endDistance,
                        double startAngle, double endAngle, double seconds = 0.3, int steps = 10);

  private:
    std::vector<std::int64_t> newIdentifiers(int count);
    void twoFingerPath(cg::Point centre, double d0, double d1, double a0, double a1, double seconds,
                       int steps);

    std::shared_ptr<Window> window_;
    std::int64_t nextIdentifier_ = 1000;
};

}  // namespace ui
