#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "Platform/scn/Node.h"
#include "Platform/scn/Plane.h"

using scn::Node;
using scn::Vector3;

namespace {

Eigen::Vector3d apply(const Eigen::Matrix4d& m, const Eigen::Vector3d& p) {
    return (m * p.homogeneous()).head<3>();
}

}  // namespace

TEST(ScnNode, EulerAnglesRotateXFirstThenYThenZ) {
    auto node = Node::create();
    node->setEulerAngles(Vector3(M_PI / 2, 0, M_PI / 2));
    // x turns +y to +z; z then leaves +z alone. Applied the other way round, +y would
    // first go to -x and then stay there.
    Eigen::Vector3d p = apply(node->transform(), {0, 1, 0});
    EXPECT_NEAR(p.x(), 0, 1e-6);
    EXPECT_NEAR(p.y(), 0, 1e-6);
    EXPECT_NEAR(p.z(), 1, 1e-6);
    // And +x: x leaves it, z turns it to +y.
    p = apply(node->transform(), {1, 0, 0});
    EXPECT_NEAR(p.y(), 1, 1e-6);
}

TEST(ScnNode, TransformAppliesScaleRotationPositionAndUndoesThePivot) {
    auto node = Node::create();
    node->setPosition(Vector3(10, 20, 30));
    node->setEulerAngles(Vector3(0, 0, M_PI / 2));
    node->setScale(2);
    // The pivot puts the geometry's point (0, -5) at the node's position.
    scn::Matrix4 pivot = scn::Matrix4::Identity();
    pivot(1, 3) = -5;
    node->setPivot(pivot);
    Eigen::Vector3d anchor = apply(node->transform(), {0, -5, 0});
    EXPECT_NEAR((anchor - Eigen::Vector3d(10, 20, 30)).norm(), 0, 1e-5);
    // One unit right of the anchor: scaled by 2, turned to +y.
    Eigen::Vector3d right = apply(node->transform(), {1, -5, 0});
    EXPECT_NEAR((right - Eigen::Vector3d(10, 22, 30)).norm(), 0, 1e-5);
}

// The transform is kept between reads: each change must show in the next read.
TEST(ScnNode, TransformFollowsEveryChangeAfterItWasRead) {
    scn::Matrix4 pivot = scn::Matrix4::Identity();
    pivot(0, 3) = 2;
    const struct {
        const char* change;
        std::function<void(Node&)> apply;
        Eigen::Vector3d pointGoesTo;  // where (1, 0, 0) of the node lands
    } cases[] = {
        {"position", [](Node& n) { n.setPosition(Vector3(4, 5, 6)); }, {5, 5, 6}},
        {"euler angles",
         [](Node& n) {
             n.setPosition(Vector3(1, 0, 0));
             (void)n.transform();
             n.setEulerAngles(Vector3(0, 0, M_PI / 2));
         },
         {1, 1, 0}},
        {"scale",
         [&](Node& n) {
             n.setPivot(pivot);
             (void)n.transform();
             n.setScale(3);
         },
         {-3, 0, 0}},
        {"pivot", [&](Node& n) { n.setPivot(pivot); }, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        auto node = Node::create();
        EXPECT_TRUE(node->transform().isApprox(Eigen::Matrix4d::Identity()));
        c.apply(*node);
        const Eigen::Vector3d p = apply(node->transform(), {1, 0, 0});
        EXPECT_NEAR((p - c.pointGoesTo).norm(), 0, 1e-6);
        EXPECT_NEAR((apply(node->worldTransform(), {1, 0, 0}) - c.pointGoesTo).norm(), 0, 1e-6);
    }
}

TEST(ScnNode, SingularPivotActsAsNone) {
    auto node = Node::create();
    node->setPivot(scn::Matrix4::Zero());
    EXPECT_TRUE(node->transform().allFinite());
    EXPECT_TRUE(node->transform().isApprox(Eigen::Matrix4d::Identity()));
}

TEST(ScnNode, WorldTransformComposesParents) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChildNode(child);
    parent->setPosition(Vector3(1, 0, 0));
    parent->setScale(3);
    child->setPosition(Vector3(0, 1, 0));
    Eigen::Vector3d p = apply(child->worldTransform(), {0, 0, 0});
    EXPECT_NEAR((p - Eigen::Vector3d(1, 3, 0)).norm(), 0, 1e-6);
}

TEST(ScnNode, ChildrenMoveBetweenParentsAndCyclesAreRefused) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    EXPECT_TRUE(a->addChildNode(b));
    EXPECT_TRUE(b->addChildNode(c));
    EXPECT_FALSE(c->addChildNode(a));  // a is above c
    EXPECT_FALSE(a->addChildNode(a));
    EXPECT_FALSE(a->addChildNode(nullptr));

    EXPECT_TRUE(a->addChildNode(c));  // moves from b to a
    EXPECT_TRUE(b->childNodes().empty());
    ASSERT_EQ(a->childNodes().size(), 2u);
    EXPECT_EQ(a->childNodes()[1], c);
    EXPECT_EQ(c->parent(), a);

    auto d = Node::create();
    EXPECT_TRUE(a->insertChildNode(d, 0));
    EXPECT_EQ(a->childNodes().front(), d);
    auto e = Node::create();
    EXPECT_TRUE(a->insertChildNode(e, 99));  // clamped to the end
    EXPECT_EQ(a->childNodes().back(), e);

    c->removeFromParentNode();
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(a->childNodes().size(), 3u);
}

// Children are taken off by leaving empty places that close later; whatever the order of
// additions, insertions, removals and moves, a parent's children read as the plain list
// would have them, and a removed child can be added again anywhere.
TEST(ScnNode, ChildrenKeepTheirOrderThroughManyRemovalsAndInsertions) {
    std::mt19937 random(7);
    auto parent = Node::create();
    auto other = Node::create();
    std::vector<std::shared_ptr<Node>> pool;
    for (int i = 0; i < 64; ++i) {
        pool.push_back(Node::create());
    }
    std::vector<std::shared_ptr<Node>> expected;
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(random);
    };
    for (int step = 0; step < 4000; ++step) {
        const auto& node = pool[pick(pool.size() - 1)];
        const auto at = std::find(expected.begin(), expected.end(), node);
        switch (pick(3)) {
            case 0:  // to the end (a child of the parent moves there)
                if (at != expected.end()) {
                    expected.erase(at);
                }
                ASSERT_TRUE(parent->addChildNode(node));
                expected.push_back(node);
                break;
            case 1: {  // at an index, counted in children, past the end meaning the end
                if (at != expected.end()) {
                    expected.erase(at);
                }
                const std::size_t index = pick(expected.size() + 2);
                ASSERT_TRUE(parent->insertChildNode(node, index));
                expected.insert(expected.begin() +
                                    static_cast<std::ptrdiff_t>(std::min(index, expected.size())),
                                node);
                break;
            }
            case 2:  // off the parent
                node->removeFromParentNode();
                if (at != expected.end()) {
                    expected.erase(at);
                }
                break;
            default:  // to another parent
                ASSERT_TRUE(other->addChildNode(node));
                if (at != expected.end()) {
                    expected.erase(at);
                }
                break;
        }
        // Read only now and then, so that empty places pile up in between.
        if (step % 7 == 0) {
            ASSERT_EQ(parent->childNodes(), expected) << "after step " << step;
        }
    }
    EXPECT_EQ(parent->childNodes(), expected);
    for (const auto& node : pool) {
        const bool inParent = std::find(expected.begin(), expected.end(), node) != expected.end();
        EXPECT_EQ(node->parent() == parent, inParent);
    }
}

TEST(ScnNode, ChildKnowsNoParentOnceTheParentIsGone) {
    auto child = Node::create();
    {
        auto parent = Node::create();
        parent->addChildNode(child);
        EXPECT_EQ(child->parent(), parent);
    }
    EXPECT_EQ(child->parent(), nullptr);
}

TEST(ScnNode, OpacityIsClampedAndNaNReadsAsZero) {
    auto node = Node::create();
    const std::pair<double, double> cases[] = {{0.5, 0.5}, {-1, 0}, {7, 1}, {NAN, 0}};
    for (auto [given, expected] : cases) {
        node->setOpacity(given);
        EXPECT_EQ(node->opacity(), expected) << given;
    }
}

TEST(ScnGeometry, PlaneBoxAndRoundedOutline) {
    auto plane = scn::Plane::create(4, 2);
    EXPECT_EQ(plane->boundingBox().min, Vector3(-2, -1, 0));
    EXPECT_EQ(plane->boundingBox().max, Vector3(2, 1, 0));
    EXPECT_EQ(plane->vertexCount(), 4u);

    // A square with corner radius half its edge is a disc: every outline point lies on
    // the circle.
    auto disc = scn::Plane::create(1, 1, 0.5);
    auto vertices = disc->sourceForSemantic(scn::Semantic::Vertex);
    ASSERT_TRUE(vertices);
    const auto& data = vertices->data();
    for (std::size_t i = 1; i < vertices->vectorCount(); ++i) {
        double r = std::hypot(data[i * 3], data[i * 3 + 1]);
        EXPECT_NEAR(r, 0.5, 1e-6);
    }
    // An oversize radius is clamped; negative and non-finite sizes count as 0.
    disc->setCornerRadius(40);
    EXPECT_NEAR(disc->boundingBox().max.x(), 0.5, 1e-6);
    auto broken = scn::Plane::create(NAN, -3);
    EXPECT_EQ(broken->width(), 0);
    EXPECT_EQ(broken->height(), 0);
    EXPECT_TRUE(broken->boundingBox().min.allFinite());
}

TEST(ScnGeometry, PlaneRevisionChangesWithItsSize) {
    auto plane = scn::Plane::create(1, 1);
    auto before = plane->revision();
    plane->setWidth(3);
    EXPECT_NE(plane->revision(), before);
    EXPECT_FLOAT_EQ(plane->boundingBox().max.x(), 1.5f);
}
