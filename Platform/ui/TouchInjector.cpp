/*
 * Turns gesture descriptions into touch-down, move and lift changes sent to the window, with the
 * main run loop run for the gaps between changes. Drags move all fingers together in equal steps;
 * pinch, rotate and their mix share one two-finger path that interpolates separation and angle
 * linearly from start to end.
 */
#include "Platform/ui/TouchInjector.h"

#include <algorithm>
#include <cmath>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"

namespace ui {

namespace {

void wait(double seconds) {
    // Zero or negative durations send the next change at once, without running the loop.
    if (seconds > 0) {
        dispatch::RunLoop::main().runFor(seconds);
    }
}

}  // namespace

TouchInjector::TouchInjector(std::shared_ptr<Window> window) : window_(std::move(window)) {}

std::vector<std::int64_t> TouchInjector::newIdentifiers(int count) {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < count; ++i) {
        // Identifiers start at 1000 and only increase, so no finger of an earlier gesture is
        // reused.
        ids.push_back(nextIdentifier_++);
    }
    return ids;
}

void TouchInjector::tap(cg::Point location, int taps, double holdSeconds, double gapSeconds) {
    // At least one tap is made even for a zero or negative count, and each tap uses a new finger
    // identifier.
    for (int i = 0; i < std::max(1, taps); ++i) {
        if (i > 0) {
            wait(gapSeconds);
        }
        auto id = newIdentifiers(1)[0];
        window_->touchDown(id, location);
        wait(holdSeconds);
        window_->touchUp(id, location);
    }
}

void TouchInjector::longPress(cg::Point location, double seconds) {
    auto id = newIdentifiers(1)[0];
    window_->touchDown(id, location);
    wait(seconds);
    window_->touchUp(id, location);
}

void TouchInjector::drag(cg::Point from, cg::Point to, double seconds, int steps, int fingers,
                         double spacing) {
    fingers = std::max(1, fingers);
    steps = std::max(1, steps);
    auto ids = newIdentifiers(fingers);
    auto place = [&](cg::Point centre, int finger) {
        // Fingers are centred on the point: three fingers 30 apart sit at offsets -30, 0 and +30;
        // two sit at -15 and +15.
        double offset = (finger - (fingers - 1) / 2.0) * spacing;
        return cg::Point{centre.x + offset, centre.y};
    };
    std::vector<TouchChange> changes;
    for (int f = 0; f < fingers; ++f) {
        changes.push_back({ids[f], TouchPhase::Began, place(from, f)});
    }
    window_->sendTouches(changes);
    cg::Point here = from;
    // Step s of n puts the centre s/n of the way along, after waiting seconds/n, so the last move
    // lands exactly on `to` before the lift.
    for (int s = 1; s <= steps; ++s) {
        wait(seconds / steps);
        double t = static_cast<double>(s) / steps;
        here = from + (to - from) * t;
        changes.clear();
        for (int f = 0; f < fingers; ++f) {
            changes.push_back({ids[f], TouchPhase::Moved, place(here, f)});
        }
        window_->sendTouches(changes);
    }
    changes.clear();
    for (int f = 0; f < fingers; ++f) {
        changes.push_back({ids[f], TouchPhase::Ended, place(to, f)});
    }
    window_->sendTouches(changes);
}

void TouchInjector::twoFingerPath(cg::Point centre, double d0, double d1, double a0, double a1,
                                  double seconds, int steps) {
    steps = std::max(1, steps);
    auto ids = newIdentifiers(2);
    auto fingersAt = [&](double distance, double angle, TouchPhase phase) {
        // Half the separation along the angle: distance 100 at angle 0 puts the fingers 50 points
        // left and right of the centre.
        cg::Point half{std::cos(angle) * distance / 2, std::sin(angle) * distance / 2};
        return std::vector<TouchChange>{{ids[0], phase, centre - half},
                                        {ids[1], phase, centre + half}};
    };
    window_->sendTouches(fingersAt(d0, a0, TouchPhase::Began));
    for (int s = 1; s <= steps; ++s) {
        wait(seconds / steps);
        double t = static_cast<double>(s) / steps;
        window_->sendTouches(fingersAt(d0 + (d1 - d0) * t, a0 + (a1 - a0) * t, TouchPhase::Moved));
    }
    window_->sendTouches(fingersAt(d1, a1, TouchPhase::Ended));
}

void TouchInjector::pinch(cg::Point centre, double startDistance, double endDistance,
                          double seconds, int steps, double radians) {
    twoFingerPath(centre, startDistance, endDistance, radians, radians, seconds, steps);
}

void TouchInjector::rotate(cg::Point centre, double distance, double startAngle, double endAngle,
                           double seconds, int steps) {
    twoFingerPath(centre, distance, distance, startAngle, endAngle, seconds, steps);
}

void TouchInjector::pinchAndRotate(cg::Point centre, double startDistance, double endDistance,
                                   double startAngle, double endAngle, double seconds, int steps) {
    twoFingerPath(centre, startDistance, endDistance, startAngle, endAngle, seconds, steps);
}

}  // namespace ui
