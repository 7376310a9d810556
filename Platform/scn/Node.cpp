/*
 * Implements the scene-graph node: the local transform is built lazily from position, Euler
 * angles, scale and the pivot's inverse, then chained through the parents for the world transform.
 * Children sit in an owning vector where a removal leaves a null hole, and each child keeps its
 * own index, so detaching rarely searches. Holes close when they are more than half the slots,
 * before an insert that is not at the end, and when the children are read. Running actions are
 * shared records with a removed flag and are stepped over a snapshot. Every change to the running
 * list goes through countActions, which keeps the process-wide count of nodes with actions right.
 */
#include "Platform/scn/Node.h"

#include <algorithm>
#include <cmath>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/scn/Camera.h"
#include "Platform/scn/Geometry.h"

namespace scn {

Node::Node() = default;

Node::~Node() {
    // A node that dies with actions still running must leave the process-wide count, or
    // nodesWithActions() would stay too high.
    const bool had = !running_.empty();
    running_.clear();
    countActions(had);
}

// Only a change between empty and non-empty moves the counter, so a node counts once however many
// actions it runs; a third action (had true, has true) changes nothing.
void Node::countActions(bool had) {
    const bool has = !running_.empty();
    if (has && !had) {
        nodesWithActions_.fetch_add(1, std::memory_order_relaxed);
    } else if (!has && had) {
        nodesWithActions_.fetch_sub(1, std::memory_order_relaxed);
    }
}

std::shared_ptr<Node> Node::create() {
    return std::make_shared<Node>();
}

std::shared_ptr<Node> Node::create(std::shared_ptr<Geometry> geometry) {
    auto node = std::make_shared<Node>();
    node->setGeometry(std::move(geometry));
    return node;
}

void Node::setPivot(const Matrix4& pivot) {
    pivot_ = pivot;
    Eigen::Matrix4d p = pivot.cast<double>();
    Eigen::Matrix4d inverse;
    bool invertible = false;
    p.computeInverseWithCheck(inverse, invertible);
    // A singular pivot cannot be undone; the node then acts as if it had none rather
    // than carrying non-numbers into drawing and hit tests.
    pivotInverse_ = invertible && inverse.allFinite() ? inverse : Eigen::Matrix4d::Identity();
    // The cached transform includes pivotInverse_, so it must be computed again.
    transformKnown_ = false;
}

const Eigen::Matrix4d& Node::transform() const {
    if (!transformKnown_) {
        Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
        // Scale is uniform, so scaling the rotation block equals R times S; scale 2 doubles each
        // column of R.
        m.topLeftCorner<3, 3>() = rotationFromEulerAngles(eulerAngles_) * double(scale_);
        m.topRightCorner<3, 1>() = position_.cast<double>();
        // The pivot inverse on the right acts first: a geometry point is moved by it, then scaled,
        // rotated and translated.
        transform_ = m * pivotInverse_;
        transformKnown_ = true;
    }
    return transform_;
}

Eigen::Matrix4d Node::worldTransform() const {
    Eigen::Matrix4d m = transform();
    // Each parent goes on the left, so the root's transform acts last; the walk ends at a node
    // whose weak parent no longer locks.
    for (auto p = parent(); p; p = p->parent()) {
        m = p->transform() * m;
    }
    return m;
}

void Node::setOpacity(double opacity) {
    // std::clamp passes NaN through, so NaN is mapped to 0 first; 1.5 becomes 1 and -0.2 becomes
    // 0.
    opacity_ = std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0);
}

bool Node::isDescendantOf(const Node& ancestor) const {
    // The walk starts at this node itself, so a node counts as its own descendant.
    for (const Node* n = this; n;) {
        if (n == &ancestor) {
            return true;
        }
        auto p = n->parent_.lock();
        n = p.get();
    }
    return false;
}

bool Node::addChildNode(const std::shared_ptr<Node>& child) {
    return insertChildNode(child, children_.size());
}

bool Node::insertChildNode(const std::shared_ptr<Node>& child, std::size_t index) {
    // Refusing when this node is the child or lies below it keeps the owning shared_ptrs free of
    // cycles; adding a node's own grandparent to it fails.
    if (!child || isDescendantOf(*child)) {
        return false;
    }
    // Keep the child alive while it moves between parents.
    std::shared_ptr<Node> keep = child;
    // This may detach the child from this very node, leaving a hole or closing holes, so the index
    // test below uses the updated sizes.
    keep->removeFromParentNode();
    // A child added at the end can stand after empty places; anywhere else, the index
    // counts children, so the places close first.
    if (index >= children_.size() - childHoles_) {
        index = children_.size();
    } else if (childHoles_ != 0) {
        closeChildHoles();
    }
    Node& added = *keep;
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
    // Children from the insert point on moved up by one, so their stored indices are renumbered;
    // an append renumbers only the new child.
    for (std::size_t i = index; i < children_.size(); ++i) {
        children_[i]->indexInParent_ = i;
    }
    // weak_from_this is empty unless this node is itself owned by a shared_ptr.
    added.parent_ = weak_from_this();
    return true;
}

void Node::removeFromParentNode() {
    if (auto p = parent_.lock()) {
        p->detachChild(this);
    }
    parent_.reset();
}

void Node::detachChild(const Node* child) {
    // The stored index is only a hint: if it does not match, a linear search finds the child, and
    // a child that is not found is ignored.
    std::size_t index = child->indexInParent_;
    if (index >= children_.size() || children_[index].get() != child) {
        const auto it =
            std::find_if(children_.begin(), children_.end(),
                         [child](const std::shared_ptr<Node>& c) { return c.get() == child; });
        if (it == children_.end()) {
            return;
        }
        index = static_cast<std::size_t>(it - children_.begin());
    }
    // Released after the place is empty: its destructor may run any code.
    const std::shared_ptr<Node> released = std::move(children_[index]);
    ++childHoles_;
    // With 10 slots, the sixth hole triggers a close (12 > 10), leaving 4 children.
    if (2 * childHoles_ > children_.size()) {
        closeChildHoles();
    }
}

void Node::closeChildHoles() const {
    // Erasing every null keeps the live children in order; then each index is renumbered from 0.
    std::erase(children_, nullptr);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->indexInParent_ = i;
    }
    childHoles_ = 0;
}

void Node::runAction(ActionPtr action) {
    runAction(std::move(action), std::string(), {});
}

void Node::runAction(ActionPtr action, std::function<void()> completion) {
    runAction(std::move(action), std::string(), std::move(completion));
}

void Node::runAction(ActionPtr action, const std::string& key, std::function<void()> completion) {
    if (!action) {
        return;
    }
    // The old keyed action is marked removed and its completion is dropped before the new action's
    // begin() runs.
    if (!key.empty()) {
        removeActionForKey(key);
    }
    auto run = std::make_shared<RunningAction>();
    run->action = std::move(action);
    run->key = key;
    run->completion = std::move(completion);
    run->startTime = dispatch::RunLoop::main().now();
    run->progress = run->action->begin(*this);
    const bool had = !running_.empty();
    running_.push_back(std::move(run));
    countActions(had);
}

ActionPtr Node::actionForKey(const std::string& key) const {
    for (const auto& run : running_) {
        // An empty key never matches, so unkeyed actions cannot be found here.
        if (!key.empty() && run->key == key) {
            return run->action;
        }
    }
    return nullptr;
}

void Node::removeActionForKey(const std::string& key) {
    if (key.empty()) {
        return;
    }
    const bool had = !running_.empty();
    std::erase_if(running_, [&](const std::shared_ptr<RunningAction>& run) {
        if (run->key == key) {
            // The flag matters because stepActions may still hold this record in its snapshot.
            run->removed = true;
            return true;
        }
        return false;
    });
    countActions(had);
}

void Node::removeAllActions() {
    for (auto& run : running_) {
        run->removed = true;
    }
    const bool had = !running_.empty();
    running_.clear();
    countActions(had);
}

void Node::stepActions(double now, std::vector<std::function<void()>>& completions) {
    if (running_.empty()) {
        return;
    }
    // A custom step may run or remove actions of this node: work on a snapshot and
    // skip what was removed meanwhile.
    auto snapshot = running_;
    for (auto& run : snapshot) {
        if (run->removed) {
            continue;
        }
        // Steps get the time since the action started; true means the action has finished.
        bool done = run->action->step(*this, run->progress, now - run->startTime);
        // The recheck covers a step that removed its own action.
        if (done && !run->removed) {
            run->removed = true;
            const bool had = !running_.empty();
            std::erase(running_, run);
            countActions(had);
            if (run->completion) {
                // Completions are only gathered here, so they run after the whole step; moving
                // leaves the record's completion empty.
                completions.push_back(std::move(run->completion));
            }
        }
    }
}

Node::Presentation Node::presentation() const {
    return {position_, eulerAngles_, scale_, opacity_};
}

}  // namespace scn
