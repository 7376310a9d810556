/*
 * Moves the main run loop's virtual time on in steps, and spends real time wherever work posted by
 * other threads must arrive; runWithLoads alternates the two so loads a step starts can deliver
 * before the next step.
 */
#include "DemoClock.h"

#include <algorithm>
#include <chrono>

#include "Platform/dispatch/RunLoop.h"

namespace {

// Real elapsed seconds from the steady clock; waitUntilSteady needs them because virtual time does
// not move while it serves.
double realSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void DemoClock::start() {
    using namespace std::chrono;
    auto& loop = dispatch::RunLoop::main();
    loop.useVirtualClock(0.0);
    loop.setVirtualWallClockNow(duration<double>(system_clock::now().time_since_epoch()).count());
}

void DemoClock::run(double seconds) {
    dispatch::RunLoop::main().runFor(seconds);
}

bool DemoClock::runUntil(const std::function<bool()>& done, double limit) {
    constexpr double kStep = 0.05;
    // Asks done() before each 0.05 s step, so a limit of 5 allows at most 100 steps; done() is
    // asked once more after the loop for the answer.
    for (double passed = 0; passed < limit && !done(); passed += kStep) {
        run(kStep);
    }
    return done();
}

void DemoClock::runWithLoads(double seconds) {
    constexpr double kStep = 0.25;
    constexpr double kServe = 0.04;
    for (double passed = 0; passed < seconds; passed += kStep) {
        run(std::min(kStep, seconds - passed));
        serveBackground(kServe);
    }
}

void DemoClock::waitUntilSteady(const std::function<long()>& count, double quietSeconds,
                                double limitSeconds) {
    long last = count();
    double changed = realSeconds();
    dispatch::RunLoop::main().runUntil(
        [&] {
            const long now = count();
            if (now != last) {
                last = now;
                changed = realSeconds();
            }
            return realSeconds() - changed >= quietSeconds;
        },
        limitSeconds);
}

void DemoClock::serveBackground(double seconds) {
    dispatch::RunLoop::main().runUntil([] { return false; }, seconds);
}
