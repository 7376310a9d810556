#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "Platform/cg/AffineTransform.h"
#include "Platform/cg/Color.h"
#include "Platform/cg/Geometry.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/AnimationOptions.h"

namespace ui {

class View;

// The engine behind View::animate: it records the property changes made inside an
// animation block as tracks from the shown value to the new one, answers the shown
// (presentation) values while they run, and runs the completions on the main run
// loop's clock. A one-shot run-loop timer steps it at 60 Hz, and at the exact end of
// the next animation, only while animations run.
class Animator {
  public:
    enum class Property { Position, Bounds, Opacity, BackgroundColor, Transform };
    using Value =
        std::variant<cg::Point, cg::Rect, double, std::optional<cg::Color>, cg::AffineTransform>;

    static constexpr double kFrameInterval = 1.0 / 60.0;

    static Animator& shared();

    void animate(double duration, double delay, AnimationOptions options,
                 const std::function<void()>& animations,
                 std::function<void(bool finished)> completion);
    void performWithoutAnimation(const std::function<void()>& changes);
    bool animationsEnabled() const { return enabled_; }
    void setAnimationsEnabled(bool enabled) { enabled_ = enabled; }
    // Inside an animation block with animations enabled.
    bool isCapturing() const;

    // Called by a view right before it changes an animatable property from the shown
    // value `from` to `to`. Inside a block this adds a track; outside it ends a running
    // track of that property (its animation then finishes with NO).
    void propertyWillChange(View& view, Property property, const Value& from, const Value& to);

    // The value shown now for a property under animation; no value otherwise.
    std::optional<Value> presentationValue(const View& view, Property property);
    bool isAnimating(const View& view);
    std::size_t runningAnimationCount();

    // Drops every animation without running completions (tests, shutdown).
    void reset();

  private:
    struct Group {
        double start = 0;
        double delay = 0;
        double duration = 0;
        AnimationOptions curve = AnimationOptions::CurveEaseInOut;
        std::function<void(bool)> completion;
        int liveTracks = 0;
        bool hadTracks = false;
        bool interrupted = false;
        double end() const { return start + delay + duration; }
    };
    struct Track {
        std::weak_ptr<View> view;
        const View* identity = nullptr;
        Property property;
        Value from;
        Value to;
        std::shared_ptr<Group> group;
    };

    Animator() = default;

    void discardIfRunLoopWasReset();
    void removeTrack(std::size_t index);
    std::optional<std::size_t> findTrack(const View& view, Property property);
    void scheduleTick();
    void tick();
    Value interpolate(const Track& track, double now) const;

    bool enabled_ = true;
    bool inTick_ = false;
    std::vector<std::shared_ptr<Group>> captureStack_;
    std::vector<std::shared_ptr<Group>> groups_;
    std::vector<Track> tracks_;
    dispatch::RunLoop::TimerId timer_ = 0;
};

}  // namespace ui
