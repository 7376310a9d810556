#pragma once

#include <functional>

// Time in the demo host runs on the main run loop's virtual clock, as in the tests:
// animations, fades, timers and the engine's frames all come as the demo moves time on,
// as fast as they can be drawn. Only work on other threads (the loopback tile server and
// the URL loads that reach it) takes real time, and the demo waits for it where it
// shows its result.
class DemoClock {
  public:
    // Switches the main run loop to a virtual clock whose wall clock reads the real date.
    static void start();
    // Moves virtual time on by `seconds`, running every timer, frame and task due.
    static void run(double seconds);
    // Moves virtual time on in small steps until `done` answers true or `limit` seconds
    // have passed; answers done().
    static bool runUntil(const std::function<bool()>& done, double limit = 5.0);
    // Moves virtual time on by `seconds` in steps, serving between the steps for a short
    // real while the deliveries of loads running on other threads (tiles from files or
    // over the loopback interface), which the steps start.
    static void runWithLoads(double seconds);
    // Serves tasks that other threads post until `count` (of something those threads
    // do, such as tiles served) has stayed the same for `quietSeconds` of real time, at
    // most `limitSeconds`. Virtual time does not move.
    static void waitUntilSteady(const std::function<long()>& count, double quietSeconds = 0.15,
                                double limitSeconds = 5.0);
    // Serves tasks that other threads post for `seconds` of real time.
    static void serveBackground(double seconds);
};
