#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/rt/LiveTally.h"
#include "Platform/scn/Action.h"
#include "Platform/scn/Types.h"

namespace scn {

class Camera;
class Geometry;

// An element of the scene graph: a transform (position, Euler angles, uniform scale,
// pivot), drawing attributes (opacity, hidden, rendering order), optional geometry or
// camera, child nodes and running actions. Nodes are held by std::shared_ptr (a
// parent owns its children and is known to them weakly); classes of other libraries
// may derive from Node. Main thread only. Live nodes count in rt::LiveCount<Node>.
class Node : public std::enable_shared_from_this<Node>, public rt::LiveCount<Node> {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create();
    static std::shared_ptr<Node> create(std::shared_ptr<Geometry> geometry);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // --- Transform: local = translate(position) * Rz * Ry * Rx * scale * inverse(pivot).
    const Vector3& position() const { return position_; }
    void setPosition(const Vector3& position) {
        position_ = position;
        transformKnown_ = false;
    }
    // Radians about x, y and z; applied as R = Rz * Ry * Rx.
    const Vector3& eulerAngles() const { return eulerAngles_; }
    void setEulerAngles(const Vector3& angles) {
        eulerAngles_ = angles;
        transformKnown_ = false;
    }
    float scale() const { return scale_; }
    void setScale(float scale) {
        scale_ = scale;
        transformKnown_ = false;
    }
    // The point (and frame) of the geometry that position, rotation and scale act
    // about: a pivot translated by t puts the geometry's point t at the position.
    const Matrix4& pivot() const { return pivot_; }
    void setPivot(const Matrix4& pivot);

    // Computed when first asked after a change and kept: a frame asks every node, and
    // most nodes do not move between frames.
    const Eigen::Matrix4d& transform() const;
    Eigen::Matrix4d worldTransform() const;

    // --- Drawing attributes.
    // In [0, 1]; multiplies down the tree. NaN reads as 0.
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    // A hidden node and its subtree are neither drawn nor hit.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    // Nodes are drawn in ascending rendering order; equal orders keep the order of
    // the tree (parents before children, children in their order).
    std::int64_t renderingOrder() const { return renderingOrder_; }
    void setRenderingOrder(std::int64_t order) { renderingOrder_ = order; }

    const std::shared_ptr<Geometry>& geometry() const { return geometry_; }
    void setGeometry(std::shared_ptr<Geometry> geometry) { geometry_ = std::move(geometry); }
    const std::shared_ptr<Camera>& camera() const { return camera_; }
    void setCamera(std::shared_ptr<Camera> camera) { camera_ = std::move(camera); }

    // --- Tree.
    std::shared_ptr<Node> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<Node>>& childNodes() const {
        if (childHoles_ != 0) {
            closeChildHoles();
        }
        return children_;
    }
    // Moves `child` from its old parent to the end of this node's children. Adding a
    // node to itself or to one of its descendants is refused (answers false).
    bool addChildNode(const std::shared_ptr<Node>& child);
    // As addChildNode, at `index` (clamped to the number of children).
    bool insertChildNode(const std::shared_ptr<Node>& child, std::size_t index);
    void removeFromParentNode();
    // True when `ancestor` is this node or lies above it.
    bool isDescendantOf(const Node& ancestor) const;

    // --- Actions. An action starts at the current time of the main run loop and is
    // advanced by the scene's frame steps (see Scene::updateActions).
    void runAction(ActionPtr action);
    void runAction(ActionPtr action, std::function<void()> completion);
    // A keyed action replaces the running action of the same key; the replaced one is
    // dropped without its completion.
    void runAction(ActionPtr action, const std::string& key, std::function<void()> completion);
    bool hasActions() const { return !running_.empty(); }
    // How many nodes of the process have running actions: a frame with none skips the
    // walk over the tree.
    static std::size_t nodesWithActions() {
        return nodesWithActions_.load(std::memory_order_relaxed);
    }
    ActionPtr actionForKey(const std::string& key) const;
    // Removed actions stop where they are; their completions do not run.
    void removeActionForKey(const std::string& key);
    void removeAllActions();

    // Advances this node's actions (not its children's) to time `now`; completions of
    // actions that finished are appended to `completions`, for the caller to run once
    // the whole step is over.
    void stepActions(double now, std::vector<std::function<void()>>& completions);

    // The values as currently shown: actions write the node's values at every step,
    // so these are the values of the latest step (or of the latest direct change).
    struct Presentation {
        Vector3 position;
        Vector3 eulerAngles;
        float scale;
        double opacity;
    };
    Presentation presentation() const;

  private:
    // Closes the empty places of removed children, keeping the order.
    void closeChildHoles() const;

    struct RunningAction {
        ActionPtr action;
        std::string key;
        std::function<void()> completion;
        double startTime = 0;
        Action::Progress progress;
        bool removed = false;
    };

    void detachChild(const Node* child);
    // Keeps nodesWithActions() right after running_ changed; `had` is whether it was
    // non-empty just before the change.
    void countActions(bool had);

    static inline std::atomic<std::size_t> nodesWithActions_{0};

    std::string name_;
    Vector3 position_ = Vector3::Zero();
    Vector3 eulerAngles_ = Vector3::Zero();
    float scale_ = 1.0f;
    Matrix4 pivot_ = Matrix4::Identity();
    Eigen::Matrix4d pivotInverse_ = Eigen::Matrix4d::Identity();
    mutable Eigen::Matrix4d transform_ = Eigen::Matrix4d::Identity();
    mutable bool transformKnown_ = true;  // the identity fits the defaults above
    double opacity_ = 1.0;
    bool hidden_ = false;
    std::int64_t renderingOrder_ = 0;
    std::shared_ptr<Geometry> geometry_;
    std::shared_ptr<Camera> camera_;
    std::weak_ptr<Node> parent_;
    // A removed child leaves an empty place, so that taking many children off (a map
    // letting go of thousands of markers) does not move the later ones each time; the
    // places close before the children are read or a child is inserted, and whenever
    // they outnumber the children.
    mutable std::vector<std::shared_ptr<Node>> children_;
    mutable std::size_t childHoles_ = 0;
    // Where this node stands in its parent's children (until they close their holes).
    std::size_t indexInParent_ = 0;
    std::vector<std::shared_ptr<RunningAction>> running_;
};

using NodePtr = std::shared_ptr<Node>;

}  // namespace scn
