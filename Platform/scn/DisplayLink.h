#pragma once

#include <functional>
#include <memory>

#include "Platform/dispatch/RunLoop.h"

namespace scn {

// A frame clock on the main run loop: a repeating run-loop timer (60 per second by
// default) that calls its callback with the frame's time on the loop's clock. On the
// virtual clock of tests the frames come as time is run forward. Main thread only.
class DisplayLink {
  public:
    using FrameCallback = std::function<void(double timestamp)>;

    static std::shared_ptr<DisplayLink> create(FrameCallback callback);
    explicit DisplayLink(FrameCallback callback);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // The first frame comes one frame interval after start().
    void start();
    void stop();
    bool isRunning() const { return timer_ != 0; }

    double preferredFramesPerSecond() const { return framesPerSecond_; }
    // Values outside (0, 240] are refused; a running link restarts at the new rate.
    void setPreferredFramesPerSecond(double framesPerSecond);

  private:
    struct Target {
        FrameCallback callback;
    };

    std::shared_ptr<Target> target_;
    dispatch::RunLoop::TimerId timer_ = 0;
    double framesPerSecond_ = 60.0;
};

using DisplayLinkPtr = std::shared_ptr<DisplayLink>;

}  // namespace scn
