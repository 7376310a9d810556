#include "Platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "Platform/ui/View.h"

namespace ui {

namespace {

// The platform's timing curves as cubic Béziers through (0,0) and (1,1).
struct Bezier {
    double x1, y1, x2, y2;
};

Bezier bezierFor(AnimationOptions curve) {
    switch (curve) {
        case AnimationOptions::CurveEaseIn:
            return {0.42, 0.0, 1.0, 1.0};
        case AnimationOptions::CurveEaseOut:
            return {0.0, 0.0, 0.58, 1.0};
        case AnimationOptions::CurveLinear:
            return {0.0, 0.0, 1.0, 1.0};
        default:
            return {0.42, 0.0, 0.58, 1.0};
    }
}

double bezierComponent(double t, double p1, double p2) {
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// Progress along the curve for the time fraction x: solve x(t) = x by bisection (the
// curve's x is monotonic), then answer y(t).
double eased(AnimationOptions curve, double x) {
    if (x <= 0) {
        return 0;
    }
    if (x >= 1) {
        return 1;
    }
    Bezier b = bezierFor(curve);
    if (curve == AnimationOptions::CurveLinear) {
        return x;
    }
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 40; ++i) {
        t = (lo + hi) / 2;
        if (bezierComponent(t, b.x1, b.x2) < x) {
            lo = t;
        } else {
            hi = t;
        }
    }
    return bezierComponent(t, b.y1, b.y2);
}

double lerp(double a, double b, double f) {
    return a + (b - a) * f;
}

cg::Point lerp(cg::Point a, cg::Point b, double f) {
    return {lerp(a.x, b.x, f), lerp(a.y, b.y, f)};
}

cg::Rect lerp(const cg::Rect& a, const cg::Rect& b, double f) {
    return {lerp(a.origin.x, b.origin.x, f), lerp(a.origin.y, b.origin.y, f),
            lerp(a.size.width, b.size.width, f), lerp(a.size.height, b.size.height, f)};
}

// No colour shows as the other colour fully transparent, so a fade from or to "none"
// changes only the alpha.
std::optional<cg::Color> lerp(const std::optional<cg::Color>& a, const std::optional<cg::Color>& b,
                              double f) {
    if (!a && !b) {
        return std::nullopt;
    }
    cg::Color from = a ? *a : b->withAlpha(0);
    cg::Color to = b ? *b : a->withAlpha(0);
    return cg::Color::rgba(lerp(from.red, to.red, f), lerp(from.green, to.green, f),
                           lerp(from.blue, to.blue, f), lerp(from.alpha, to.alpha, f));
}

cg::AffineTransform lerp(const cg::AffineTransform& a, const cg::AffineTransform& b, double f) {
    return {lerp(a.a, b.a, f), lerp(a.b, b.b, f),   lerp(a.c, b.c, f),
            lerp(a.d, b.d, f), lerp(a.tx, b.tx, f), lerp(a.ty, b.ty, f)};
}

double sanitisedSeconds(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

}  // namespace

Animator& Animator::shared() {
    static Animator* animator = new Animator();
    return *animator;
}

bool Animator::isCapturing() const {
    return enabled_ && !captureStack_.empty() && captureStack_.back() != nullptr;
}

void Animator::animate(double duration, double delay, AnimationOptions options,
                       const std::function<void()>& animations,
                       std::function<void(bool finished)> completion) {
    discardIfRunLoopWasReset();
    auto group = std::make_shared<Group>();
    group->start = dispatch::RunLoop::main().now();
    group->delay = sanitisedSeconds(delay);
    group->duration = sanitisedSeconds(duration);
    group->curve = curveOf(options);
    group->completion = std::move(completion);
    groups_.push_back(group);

    captureStack_.push_back(enabled_ ? group : nullptr);
    struct Pop {
        std::vector<std::shared_ptr<Group>>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{captureStack_};
    if (animations) {
        animations();
    }
    // The completion always comes from the run loop, never from inside this call.
    scheduleTick();
}

void Animator::performWithoutAnimation(const std::function<void()>& changes) {
    captureStack_.push_back(nullptr);
    struct Pop {
        std::vector<std::shared_ptr<Group>>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{captureStack_};
    if (changes) {
        changes();
    }
}

void Animator::propertyWillChange(View& view, Property property, const Value& from,
                                  const Value& to) {
    discardIfRunLoopWasReset();
    auto existing = findTrack(view, property);
    if (existing && isCapturing() && tracks_[*existing].group == captureStack_.back()) {
        // Changed twice in one block: one track from the first shown value to the last.
        tracks_[*existing].to = to;
        return;
    }
    if (existing) {
        removeTrack(*existing);
    }
    if (!isCapturing()) {
        return;
    }
    auto weak = view.weak_from_this();
    if (weak.expired()) {
        return;  // a view not held by a shared pointer cannot be tracked
    }
    auto& group = captureStack_.back();
    if (group->duration <= 0 && group->delay <= 0) {
        return;  // nothing to show in between; the completion still comes
    }
    tracks_.push_back({weak, &view, property, from, to, group});
    group->liveTracks++;
    group->hadTracks = true;
}

std::optional<std::size_t> Animator::findTrack(const View& view, Property property) {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const auto& t = tracks_[i];
        if (t.identity == &view && t.property == property && !t.view.expired()) {
            return i;
        }
    }
    return std::nullopt;
}

void Animator::removeTrack(std::size_t index) {
    auto group = tracks_[index].group;
    tracks_.erase(tracks_.begin() + static_cast<std::ptrdiff_t>(index));
    group->liveTracks--;
    group->interrupted = true;
    if (group->liveTracks == 0) {
        // Every property it moved was taken over: it ends now, with NO, at the next
        // turn of the run loop.
        group->duration = 0;
        group->delay = 0;
        group->start = -INFINITY;
        scheduleTick();
    }
}

std::optional<Animator::Value> Animator::presentationValue(const View& view, Property property) {
    discardIfRunLoopWasReset();
    auto index = findTrack(view, property);
    if (!index) {
        return std::nullopt;
    }
    return interpolate(tracks_[*index], dispatch::RunLoop::main().now());
}

bool Animator::isAnimating(const View& view) {
    discardIfRunLoopWasReset();
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [&](const Track& t) { return t.identity == &view && !t.view.expired(); });
}

std::size_t Animator::runningAnimationCount() {
    discardIfRunLoopWasReset();
    return groups_.size();
}

Animator::Value Animator::interpolate(const Track& track, double now) const {
    const Group& g = *track.group;
    double fraction = g.duration > 0 ? (now - g.start - g.delay) / g.duration : 1.0;
    double f = eased(g.curve, std::clamp(fraction, 0.0, 1.0));
    return std::visit(
        [&](const auto& from) -> Value {
            using T = std::decay_t<decltype(from)>;
            return lerp(from, std::get<T>(track.to), f);
        },
        track.from);
}

void Animator::scheduleTick() {
    if (inTick_) {
        return;  // the tick schedules the next one when it is done
    }
    auto& loop = dispatch::RunLoop::main();
    if (timer_ != 0) {
        loop.cancelTimer(timer_);
        timer_ = 0;
    }
    if (groups_.empty()) {
        return;
    }
    double now = loop.now();
    double nextEnd = INFINITY;
    for (const auto& g : groups_) {
        nextEnd = std::min(nextEnd, g->end());
    }
    double delay = std::clamp(nextEnd - now, 0.0, kFrameInterval);
    timer_ = loop.scheduleTimer(delay, 0, [this] { tick(); });
}

void Animator::tick() {
    timer_ = 0;
    inTick_ = true;
    double now = dispatch::RunLoop::main().now();
    // Tracks of views that are gone end their animation unfinished.
    for (std::size_t i = tracks_.size(); i-- > 0;) {
        if (tracks_[i].view.expired()) {
            removeTrack(i);
        }
    }
    std::vector<std::shared_ptr<Group>> finished;
    for (auto it = groups_.begin(); it != groups_.end();) {
        if ((*it)->end() <= now) {
            finished.push_back(*it);
            it = groups_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& g : finished) {
        tracks_.erase(std::remove_if(tracks_.begin(), tracks_.end(),
                                     [&](const Track& t) { return t.group == g; }),
                      tracks_.end());
    }
    inTick_ = false;
    scheduleTick();
    // Completions last: they may start new animations.
    for (const auto& g : finished) {
        if (g->completion) {
            auto completion = std::move(g->completion);
            completion(!g->interrupted);
        }
    }
}

void Animator::discardIfRunLoopWasReset() {
    // A test (or a host) that resets the run loop drops our timer with it; the
    // animations of that time are gone too, and their completions must never run.
    if (timer_ != 0 && !dispatch::RunLoop::main().isTimerScheduled(timer_)) {
        timer_ = 0;
        groups_.clear();
        tracks_.clear();
    }
}

void Animator::reset() {
    if (timer_ != 0) {
        dispatch::RunLoop::main().cancelTimer(timer_);
        timer_ = 0;
    }
    groups_.clear();
    tracks_.clear();
}

}  // namespace ui
