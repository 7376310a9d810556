#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/scn/Types.h"

namespace scn {

class Node;

// What a node does over time: move, turn or scale to a value, a custom step, or a
// group of actions that run side by side. An action is an immutable description and
// may run on several nodes at once; the node keeps the running state.
//
// Actions change the node's own values on every step (linear timing), so the values
// read from a node, and its presentation, are those of the latest step.
class Action {
  public:
    // Called on every step with the time since the action began, at most `duration`;
    // the last step passes exactly `duration`.
    using CustomStep = std::function<void(Node& node, double elapsedTime)>;

    enum class Kind { MoveTo, RotateTo, ScaleTo, Group, Custom };

    static std::shared_ptr<const Action> moveTo(const Vector3& position, double duration);
    // Interpolates the Euler angles component by component to (x, y, z) radians; the
    // caller picks the equivalent angle it wants to turn to.
    static std::shared_ptr<const Action> rotateTo(float x, float y, float z, double duration);
    static std::shared_ptr<const Action> scaleTo(float scale, double duration);
    // Runs the actions together; it lasts as long as the longest of them.
    static std::shared_ptr<const Action> group(std::vector<std::shared_ptr<const Action>> actions);
    static std::shared_ptr<const Action> customAction(double duration, CustomStep step);

    Kind kind() const { return kind_; }
    // Seconds; negative or non-finite durations are taken as 0 (done at the first step).
    double duration() const { return duration_; }
    const std::vector<std::shared_ptr<const Action>>& actions() const { return children_; }

    // The running state of one action on one node: the values it started from.
    struct Progress {
        Vector3 startVector = Vector3::Zero();
        float startScalar = 0;
        std::vector<Progress> children;
        bool finished = false;
    };

    // Takes the start values from the node (when the action begins).
    Progress begin(const Node& node) const;
    // Applies the state `elapsed` seconds after the beginning; answers true once done.
    bool step(Node& node, Progress& progress, double elapsed) const;

  private:
    Action(Kind kind, double duration);
    float fraction(double elapsed) const;

    Kind kind_;
    double duration_;
    Vector3 targetVector_ = Vector3::Zero();
    float targetScalar_ = 0;
    std::vector<std::shared_ptr<const Action>> children_;
    CustomStep custom_;
};

using ActionPtr = std::shared_ptr<const Action>;

}  // namespace scn
