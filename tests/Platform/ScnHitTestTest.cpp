#include <gtest/gtest.h>

#include "Platform/scn/Plane.h"
#include "Platform/scn/SceneViewHost.h"
#include "ScnTestSupport.h"

using scn::Node;
using scn::Plane;
using scn::Vector3;

namespace {

// A 100 x 100 point view with the camera 10 units above the origin, looking down.
class ScnHitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = scn::SceneViewHost::create({100, 100});
        host->setPlaying(false);
        host->setPointOfView(scn::testing::cameraLookingDown(10));
        host->scene()->rootNode()->addChildNode(host->pointOfView());
    }

    std::shared_ptr<Node> addPlane(double size, float z, const std::string& name) {
        auto node = Node::create(Plane::create(size, size));
        node->setPosition(Vector3(0, 0, z));
        node->setName(name);
        host->scene()->rootNode()->addChildNode(node);
        return node;
    }

    std::vector<std::string> namesAt(cg::Point p) const {
        std::vector<std::string> names;
        for (const auto& hit : host->hitTest(p)) {
            names.push_back(hit.node->name());
        }
        return names;
    }

    std::shared_ptr<scn::SceneViewHost> host;
};

}  // namespace

TEST_F(ScnHitTest, AllFlatPlanesUnderThePointNearestFirst) {
    addPlane(2, 0, "ground");
    addPlane(2, 3, "high");
    addPlane(2, 1, "middle");
    auto hits = host->hitTest({50, 50});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].node->name(), "high");
    EXPECT_EQ(hits[1].node->name(), "middle");
    EXPECT_EQ(hits[2].node->name(), "ground");
    EXPECT_NEAR(hits[0].distance, 7, 1e-6);
    EXPECT_NEAR(hits[2].worldCoordinates.z(), 0, 1e-6);
    // The camera node carries no geometry: never a hit.
}

TEST_F(ScnHitTest, PointsBesideTheBoxMiss) {
    addPlane(2, 0, "ground");  // covers 2 of the 11.5 units the view spans at z = 0
    const double pointsPerUnit = 100 / scn::testing::visibleHeight(10);
    EXPECT_EQ(namesAt({50 + 0.9 * pointsPerUnit, 50}), std::vector<std::string>{"ground"});
    EXPECT_TRUE(namesAt({50 + 1.1 * pointsPerUnit, 50}).empty());
    EXPECT_TRUE(namesAt({50, 50 - 1.1 * pointsPerUnit}).empty());
}

TEST_F(ScnHitTest, HiddenNodesAndTheirSubtreesAreNotHit) {
    auto parent = addPlane(2, 1, "parent");
    auto child = Node::create(Plane::create(2, 2));
    child->setName("child");
    parent->addChildNode(child);
    addPlane(2, 0, "ground");
    EXPECT_EQ(namesAt({50, 50}), (std::vector<std::string>{"parent", "child", "ground"}));
    parent->setHidden(true);
    EXPECT_EQ(namesAt({50, 50}), std::vector<std::string>{"ground"});
    // Fully transparent is not hidden.
    parent->setHidden(false);
    parent->setOpacity(0);
    EXPECT_EQ(namesAt({50, 50}).size(), 3u);
}

TEST_F(ScnHitTest, EqualDistancesKeepTreeOrderNotRenderingOrder) {
    auto a = addPlane(2, 0, "a");
    auto b = addPlane(2, 0, "b");
    a->setRenderingOrder(5);
    b->setRenderingOrder(-5);
    EXPECT_EQ(namesAt({50, 50}), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ScnHitTest, TheBoxTurnsWithTheNode) {
    // A long thin plane turned by 90 degrees about z: hit along y, missed along x.
    auto node = Node::create(Plane::create(8, 0.5));
    node->setName("bar");
    node->setEulerAngles(Vector3(0, 0, M_PI / 2));
    host->scene()->rootNode()->addChildNode(node);
    const double pointsPerUnit = 100 / scn::testing::visibleHeight(10);
    EXPECT_EQ(namesAt({50, 50 - 3 * pointsPerUnit}), std::vector<std::string>{"bar"});
    EXPECT_TRUE(namesAt({50 + 3 * pointsPerUnit, 50}).empty());
}

TEST_F(ScnHitTest, NodesScaledToNothingOrBehindTheCameraAreNotHit) {
    auto flat = addPlane(2, 0, "scaled");
    flat->setScale(0);
    addPlane(2, 12, "behind");
    EXPECT_TRUE(namesAt({50, 50}).empty());
}

TEST_F(ScnHitTest, WithoutCameraOrWithBrokenPointsNothingIsHit) {
    addPlane(2, 0, "ground");
    EXPECT_TRUE(namesAt({NAN, 50}).empty());
    host->setPointOfView(Node::create());  // no camera
    EXPECT_TRUE(namesAt({50, 50}).empty());
}

TEST_F(ScnHitTest, TiltedCameraRayFollowsTheEulerAnglesOfItsNode) {
    // The camera stands south of the origin at 45 degrees, tilted about x to look north
    // at it: the view centre sees the origin, a point higher up in the view lies north.
    auto camera = host->pointOfView();
    camera->setPosition(Vector3(0, -10, 10));
    camera->setEulerAngles(Vector3(M_PI / 4, 0, 0));
    auto origin = addPlane(1, 0, "origin");
    auto north = Node::create(Plane::create(1, 1));
    north->setName("north");
    north->setPosition(Vector3(0, 5, 0));
    host->scene()->rootNode()->addChildNode(north);
    EXPECT_EQ(namesAt({50, 50}), std::vector<std::string>{"origin"});
    auto projected = host->projectPoint({0, 5, 0});
    ASSERT_TRUE(projected);
    EXPECT_NEAR(projected->x(), 50, 1e-6);
    EXPECT_LT(projected->y(), 50);
    EXPECT_EQ(namesAt({projected->x(), projected->y()}), std::vector<std::string>{"north"});

    // Turned about z by 90 degrees (counter-clockwise from above) the camera stands
    // east of the origin... and looks west: north is then to the right.
    camera->setPosition(Vector3(10, 0, 10));
    camera->setEulerAngles(Vector3(M_PI / 4, 0, M_PI / 2));
    EXPECT_EQ(namesAt({50, 50}), std::vector<std::string>{"origin"});
    projected = host->projectPoint({0, 5, 0});
    ASSERT_TRUE(projected);
    EXPECT_GT(projected->x(), 50);
}
