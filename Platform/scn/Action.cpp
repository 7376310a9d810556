/*
 * Builds immutable action descriptions through factory functions and plays them on a node by
 * linear interpolation. begin records the node's start values in a Progress tree that mirrors a
 * group's children. Each later step turns elapsed time into a fraction, blends from those start
 * values and reports whether it is done. A group steps every unfinished member with the same
 * elapsed time and finishes when its longest member does.
 */
#include "Platform/scn/Action.h"

#include <algorithm>
#include <cmath>

#include "Platform/scn/Node.h"

namespace scn {

namespace {

double sanitisedDuration(double duration) {
    // NaN, infinities, zero and negative values all become 0; for example, -2 gives 0, which
    // fraction treats as done at once.
    return std::isfinite(duration) && duration > 0 ? duration : 0.0;
}

}  // namespace

Action::Action(Kind kind, double duration) : kind_(kind), duration_(sanitisedDuration(duration)) {}

std::shared_ptr<const Action> Action::moveTo(const Vector3& position, double duration) {
    // The constructor is private, so make_shared cannot reach it and each factory allocates with
    // new.
    auto action = std::shared_ptr<Action>(new Action(Kind::MoveTo, duration));
    action->targetVector_ = position;
    return action;
}

std::shared_ptr<const Action> Action::rotateTo(float x, float y, float z, double duration) {
    auto action = std::shared_ptr<Action>(new Action(Kind::RotateTo, duration));
    action->targetVector_ = Vector3(x, y, z);
    return action;
}

std::shared_ptr<const Action> Action::scaleTo(float scale, double duration) {
    auto action = std::shared_ptr<Action>(new Action(Kind::ScaleTo, duration));
    action->targetScalar_ = scale;
    return action;
}

std::shared_ptr<const Action> Action::group(std::vector<std::shared_ptr<const Action>> actions) {
    // Null members are dropped before the longest duration is taken, so an empty group lasts 0 and
    // finishes on its first step.
    std::erase(actions, nullptr);
    double longest = 0;
    for (const auto& a : actions) {
        longest = std::max(longest, a->duration());
    }
    auto action = std::shared_ptr<Action>(new Action(Kind::Group, longest));
    action->children_ = std::move(actions);
    return action;
}

std::shared_ptr<const Action> Action::customAction(double duration, CustomStep step) {
    auto action = std::shared_ptr<Action>(new Action(Kind::Custom, duration));
    action->custom_ = std::move(step);
    return action;
}

Action::Progress Action::begin(const Node& node) const {
    Progress progress;
    switch (kind_) {
        case Kind::MoveTo:
            progress.startVector = node.position();
            break;
        case Kind::RotateTo:
            progress.startVector = node.eulerAngles();
            break;
        case Kind::ScaleTo:
            progress.startScalar = node.scale();
            break;
        case Kind::Group:
            for (const auto& child : children_) {
                // Each child records its own start values from the same node, in the order of
                // children_, and step pairs them by that index.
                progress.children.push_back(child->begin(node));
            }
            break;
        case Kind::Custom:
            break;
    }
    return progress;
}

float Action::fraction(double elapsed) const {
    // The negated comparison also treats a NaN elapsed as done. With duration 2, elapsed 0.5 gives
    // 0.25 and elapsed 3 gives 1.
    if (duration_ <= 0 || !(elapsed < duration_)) {
        return 1.0f;
    }
    // A negative elapsed time clamps to 0, so a step before the start applies the start values.
    return static_cast<float>(std::max(0.0, elapsed) / duration_);
}

bool Action::step(Node& node, Progress& progress, double elapsed) const {
    const float t = fraction(elapsed);
    // The last step lands exactly on the target, whatever rounding the blend has.
    const bool done = t >= 1.0f;
    switch (kind_) {
        case Kind::MoveTo:
            // Blends as start + (target - start) * t: moving from (0,0,0) to (4,0,0) at t 0.25
            // gives (1,0,0).
            node.setPosition(done ? targetVector_
                                  : progress.startVector +
                                        (targetVector_ - progress.startVector) * t);
            break;
        case Kind::RotateTo:
            node.setEulerAngles(done ? targetVector_
                                     : progress.startVector +
                                           (targetVector_ - progress.startVector) * t);
            break;
        case Kind::ScaleTo:
            node.setScale(done ? targetScalar_
                               : progress.startScalar + (targetScalar_ - progress.startScalar) * t);
            break;
        case Kind::Group:
            // A member that finished early is left alone; it is not applied again.
            for (std::size_t i = 0; i < children_.size() && i < progress.children.size(); ++i) {
                Progress& member = progress.children[i];
                if (!member.finished) {
                    member.finished = children_[i]->step(node, member, elapsed);
                }
            }
            break;
        case Kind::Custom:
            if (custom_) {
                // The last step passes duration_ even when elapsed overshoots: with duration 1, a
                // step at 1.3 passes 1.
                custom_(node, done ? duration_ : std::max(0.0, elapsed));
            }
            break;
    }
    // A group reports done from its own fraction, which reaches 1 once its longest member's
    // duration has passed.
    return done;
}

}  // namespace scn
