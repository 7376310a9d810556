#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/scn/Plane.h"
#include "Platform/scn/Scene.h"
#include "Platform/scn/SceneRenderer.h"
#include "Platform/scn/SceneViewHost.h"
#include "Platform/scn/UniformBinding.h"
#include "ScnTestSupport.h"
#include "support/RequireOpenGl.h"

namespace scn_frame_skipping_test {

using dispatch::RunLoop;
using scn::Node;
using scn::Plane;
using scn::Vector3;

constexpr double kFrame = 1.0 / 60;

// A plane coloured by a custom program whose colour comes from a binding handler.
const char* const kVertexShader = R"(#version 100
attribute vec4 a_position;
uniform mat4 u_mvp;
void main() {
    gl_Position = u_mvp * a_position;
}
)";
const char* const kFragmentShader = R"(#version 100
uniform lowp vec4 u_colour;
void main() {
    gl_FragColor = u_colour;
}
)";

// A 32 x 24 point host at one pixel a point with a renderer, a black background and a
// camera 10 units above three planes: a red one in the middle, an image on the left
// and one coloured by a program on the right. The host draws only frames that differ
// from the one drawn last; `reference` draws the same scene on every call.
class ScnFrameSkipping : public ::testing::Test {
  protected:
    void SetUp() override {
        host = scn::SceneViewHost::create({32, 24}, 1.0);
        std::string error;
        QV_REQUIRE_OPENGL(host->attachRenderer(&error));
        reference = scn::SceneRenderer::create(32, 24, &error);
        QV_REQUIRE_OPENGL(reference);
        host->setBackgroundColor(cg::Color::black());
        reference->setBackgroundColor(cg::Color::black());
        camera = scn::testing::cameraLookingDown(10);
        host->setPointOfView(camera);
        host->scene()->rootNode()->addChildNode(camera);

        plane = addPlane(Vector3(0, 0, 0));
        plane->geometry()->firstMaterial()->setDiffuse(cg::Color::rgba(1, 0, 0));
        picture = addPlane(Vector3(-4, 0, 0));
        picture->geometry()->firstMaterial()->setDiffuse(
            gfx::Image::filled(4, 4, gfx::Rgba8{0, 255, 0, 255}));
        program = scn::Program::create(kVertexShader, kFragmentShader);
        program->setSemantic(scn::Semantic::Vertex, "a_position");
        program->setSemantic(scn::Semantic::ModelViewProjectionTransform, "u_mvp");
        shaded = addPlane(Vector3(4, 0, 0));
        auto material = shaded->geometry()->firstMaterial();
        material->setProgram(program);
        material->handleBindingOfSymbol(
            "u_colour", [this](scn::UniformBinding& binding) { binding.setVector4(shadedColour); });
    }

    std::shared_ptr<Node> addPlane(const Vector3& position) {
        auto node = Node::create(Plane::create(2, 2));
        node->setPosition(position);
        host->scene()->rootNode()->addChildNode(node);
        return node;
    }

    // Runs one display-link frame; answers how many frames it drew (0 or 1).
    std::uint64_t frame() {
        const auto before = host->drawnFrameCount();
        RunLoop::main().runFor(kFrame);
        return host->drawnFrameCount() - before;
    }

    // Whether the host's framebuffer holds exactly what a full draw of the scene shows.
    ::testing::AssertionResult showsTheSceneAsItStands() {
        if (reference->pixelWidth() != host->renderer()->pixelWidth() ||
            reference->pixelHeight() != host->renderer()->pixelHeight()) {
            reference->setPixelSize(host->renderer()->pixelWidth(),
                                    host->renderer()->pixelHeight());
        }
        reference->setBackgroundColor(host->backgroundColor());
        auto expected = reference->snapshot(*host->scene(), host->pointOfView());
        auto shown = host->renderer()->readPixels();
        if (shown->pixels() != expected->pixels()) {
            return ::testing::AssertionFailure() << "the framebuffer holds an older frame";
        }
        return ::testing::AssertionSuccess();
    }

    scn::SceneViewHostPtr host;
    scn::SceneRendererPtr reference;
    std::shared_ptr<Node> camera;
    std::shared_ptr<Node> plane;
    std::shared_ptr<Node> picture;
    std::shared_ptr<Node> shaded;
    scn::ProgramPtr program;
    scn::Vector4 shadedColour{0, 0, 1, 1};
};

TEST_F(ScnFrameSkipping, AStillSceneIsDrawnOnceAndMovingOnesEveryFrame) {
    EXPECT_EQ(frame(), 1u);
    EXPECT_TRUE(showsTheSceneAsItStands());
    RunLoop::main().runFor(2.0);
    EXPECT_GE(host->frameCount(), 120u);
    EXPECT_EQ(host->drawnFrameCount(), 1u);

    // A running action changes the scene at every frame, and stops drawing with it.
    plane->runAction(scn::Action::moveTo(Vector3(0, 3, 0), 0.5));
    RunLoop::main().runFor(0.25);
    EXPECT_EQ(host->drawnFrameCount(), 16u);
    EXPECT_TRUE(showsTheSceneAsItStands());
    RunLoop::main().runFor(1.0);
    const auto drawn = host->drawnFrameCount();
    EXPECT_LE(drawn, 32u);
    EXPECT_EQ(frame(), 0u);
    EXPECT_TRUE(showsTheSceneAsItStands());

    // An update callback that writes the same values each frame changes nothing.
    host->setUpdateCallback([this](double) { plane->setPosition(Vector3(0, 3, 0)); });
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(host->drawnFrameCount(), drawn);
}

TEST_F(ScnFrameSkipping, EveryChangeThatShowsDrawsTheNextFrame) {
    auto child = Node::create(Plane::create(1, 1));
    auto otherPicture = gfx::Image::filled(4, 4, gfx::Rgba8{255, 255, 0, 255});
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"position", [&] { plane->setPosition(Vector3(0.5, 0, 0)); }},
        {"Euler angles", [&] { plane->setEulerAngles(Vector3(0, 0, 0.3f)); }},
        {"scale", [&] { plane->setScale(1.5f); }},
        {"pivot",
         [&] {
             plane->setPivot(
                 scn::Matrix4(Eigen::Affine3f(Eigen::Translation3f(0.5f, 0, 0)).matrix()));
         }},
        {"opacity", [&] { plane->setOpacity(0.5); }},
        {"hidden", [&] { plane->setHidden(true); }},
        {"shown again", [&] { plane->setHidden(false); }},
        {"rendering order", [&] { picture->setRenderingOrder(5); }},
        {"child added", [&] { plane->addChildNode(child); }},
        {"parent moved", [&] { plane->setPosition(Vector3(0, 1, 0)); }},
        {"child removed", [&] { child->removeFromParentNode(); }},
        {"geometry content",
         [&] { std::static_pointer_cast<Plane>(plane->geometry())->setCornerRadius(1); }},
        {"geometry replaced", [&] { plane->setGeometry(Plane::create(3, 1)); }},
        {"colour",
         [&] { plane->geometry()->firstMaterial()->setDiffuse(cg::Color::rgba(1, 1, 1)); }},
        {"picture", [&] { picture->geometry()->firstMaterial()->setDiffuse(otherPicture); }},
        {"materials",
         [&] {
             picture->geometry()->setMaterials({scn::Material::create(cg::Color::rgba(0, 1, 1))});
         }},
        {"depth reading",
         [&] { picture->geometry()->firstMaterial()->setReadsFromDepthBuffer(false); }},
        {"double sided", [&] { plane->geometry()->firstMaterial()->setDoubleSided(true); }},
        {"bound uniform", [&] { shadedColour = scn::Vector4(1, 0, 1, 1); }},
        {"program",
         [&] {
             program->setFragmentShader(
                 "#version 100\nuniform lowp vec4 u_colour;\n"
                 "void main() { gl_FragColor = u_colour.bgra; }\n");
         }},
        {"camera moved", [&] { camera->setPosition(Vector3(1, 0, 12)); }},
        {"field of view", [&] { camera->camera()->setFieldOfView(40); }},
        {"host background", [&] { host->setBackgroundColor(cg::Color::rgba(0.2, 0.2, 0.2)); }},
        {"scene background", [&] { host->scene()->setBackground(cg::Color::rgba(0, 0, 0.5)); }},
        {"size",
         [&] {
             host->setSize({40, 30});
         }},
    };
    EXPECT_EQ(frame(), 1u);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        EXPECT_EQ(frame(), 1u);
        EXPECT_TRUE(showsTheSceneAsItStands());
        EXPECT_EQ(frame(), 0u);
    }
}

TEST_F(ScnFrameSkipping, SnapshotsAndAskedFramesDrawWhatChangedSinceTheLastFrame) {
    EXPECT_EQ(frame(), 1u);
    const auto before = host->snapshot();
    EXPECT_EQ(host->drawnFrameCount(), 1u);  // nothing changed: read back only

    plane->setPosition(Vector3(0, 20, 0));  // out of view
    const auto after = host->snapshot();
    EXPECT_EQ(host->drawnFrameCount(), 2u);
    EXPECT_EQ(before->pixelAt(16, 12), (gfx::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(after->pixelAt(16, 12), (gfx::Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(frame(), 0u);  // the snapshot drew the frame the scene shows

    // A framebuffer resized away and back between two frames has lost its frame.
    host->setSize({16, 12});
    host->setSize({32, 24});
    EXPECT_EQ(frame(), 1u);
    EXPECT_TRUE(showsTheSceneAsItStands());

    host->setNeedsDisplay();
    EXPECT_EQ(frame(), 1u);
    EXPECT_TRUE(showsTheSceneAsItStands());

    // A renderer attached anew starts with a frame of its own.
    host->detachRenderer();
    ASSERT_TRUE(host->attachRenderer());
    EXPECT_EQ(frame(), 1u);
    EXPECT_TRUE(showsTheSceneAsItStands());
}

}  // namespace scn_frame_skipping_test
