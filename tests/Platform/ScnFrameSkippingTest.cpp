#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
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
// from the one drawn last; what it shows is compared with a full redraw by a fresh
// renderer, whose caches know nothing of the host's frames.
class ScnFrameSkipping : public ::testing::Test {
  protected:
    void SetUp() override {
        host = scn::SceneViewHost::create({32, 24}, 1.0);
        std::string error;
        QV_REQUIRE_OPENGL(host->attachRenderer(&error));
        host->setBackgroundColor(cg::Color::black());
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

    // The host's snapshot; `drawn` tells how many frames it drew.
    gfx::ImagePtr snapshot(std::uint64_t& drawn) {
        const auto before = host->drawnFrameCount();
        auto image = host->snapshot();
        drawn = host->drawnFrameCount() - before;
        return image;
    }

    // The scene as it stands, drawn whole by a new renderer of the size the host asks for.
    gfx::ImagePtr fullRedraw() const {
        const auto& shown = host->renderer();
        auto fresh = scn::SceneRenderer::create(
            static_cast<int>(std::lround(host->size().width * host->contentScale())),
            static_cast<int>(std::lround(host->size().height * host->contentScale())));
        if (!fresh) {
            return nullptr;
        }
        fresh->setBackgroundColor(shown->backgroundColor());
        return fresh->snapshot(*host->scene(), host->pointOfView());
    }

    static ::testing::AssertionResult samePixels(const gfx::ImagePtr& shown,
                                                 const gfx::ImagePtr& expected) {
        if (!shown || !expected) {
            return ::testing::AssertionFailure() << "no image";
        }
        if (shown->pixelWidth() != expected->pixelWidth() ||
            shown->pixelHeight() != expected->pixelHeight()) {
            return ::testing::AssertionFailure()
                   << "shown " << shown->pixelWidth() << " x " << shown->pixelHeight()
                   << ", redrawn " << expected->pixelWidth() << " x " << expected->pixelHeight();
        }
        const auto& a = shown->pixels();
        const auto& b = expected->pixels();
        const auto differ = std::mismatch(a.begin(), a.end(), b.begin());
        if (differ.first != a.end()) {
            const auto at = differ.first - a.begin();
            return ::testing::AssertionFailure()
                   << "pixel (" << at % shown->pixelWidth() << ", " << at / shown->pixelWidth()
                   << ") shows an older frame";
        }
        return ::testing::AssertionSuccess();
    }

    // Whether the host's framebuffer holds exactly what a full draw of the scene shows.
    ::testing::AssertionResult showsTheSceneAsItStands() const {
        return samePixels(host->renderer()->readPixels(), fullRedraw());
    }

    scn::SceneViewHostPtr host;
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

// Two pictures cut from one sheet, as an icon atlas hands them out: both share the
// sheet's owner.
struct PictureSheet {
    gfx::Image left{4, 4, std::vector<gfx::Rgba8>(16, gfx::Rgba8{255, 0, 255, 255})};
    gfx::Image right{4, 4, std::vector<gfx::Rgba8>(16, gfx::Rgba8{0, 255, 255, 255})};
};

// Room for one picture, reused once the picture in it is gone, so a new picture takes
// the address of a freed one.
struct alignas(gfx::Image) PictureRoom {
    std::byte bytes[sizeof(gfx::Image)];
};

gfx::ImagePtr pictureIn(const std::shared_ptr<PictureRoom>& room, gfx::Rgba8 colour) {
    auto* image = new (room->bytes) gfx::Image(4, 4, std::vector<gfx::Rgba8>(16, colour));
    return gfx::ImagePtr(image, [room](const gfx::Image* gone) { gone->~Image(); });
}

// Wider than the largest framebuffer of any driver (16,384 pixels on llvmpipe); a few
// rows high, so the middle plane covers pixels.
constexpr cg::Size kWiderThanAnyFramebuffer{40000, 8};

// How the view is looked at after a change: a snapshot, or the next display-link frame.
enum class Route { Snapshot, DisplayLinkFrame };

class ScnFrameSkippingByRoute : public ScnFrameSkipping,
                                public ::testing::WithParamInterface<Route> {
  protected:
    // What the view shows after a change, by the route under test; `drawn` tells how
    // many frames that drew.
    gfx::ImagePtr shownAfterChange(std::uint64_t& drawn) {
        if (GetParam() == Route::Snapshot) {
            return snapshot(drawn);
        }
        drawn = frame();
        return host->renderer()->readPixels();
    }
};

TEST_P(ScnFrameSkippingByRoute, EveryChangeShowsWhatAFullRedrawShows) {
    struct Change {
        std::string name;
        std::function<void()> apply;
        std::uint64_t draws;  // 0 where nothing that shows changed
    };
    auto child = Node::create(Plane::create(1, 1));
    auto otherPicture = gfx::Image::filled(4, 4, gfx::Rgba8{255, 255, 0, 255});
    auto sheet = std::make_shared<PictureSheet>();
    const gfx::ImagePtr leftOfSheet(sheet, &sheet->left);
    const gfx::ImagePtr rightOfSheet(sheet, &sheet->right);
    auto room = std::make_shared<PictureRoom>();
    gfx::ImagePtr inRoom;
    const gfx::Image* freedAddress = nullptr;
    auto pictureMaterial = [&] { return picture->geometry()->firstMaterial(); };
    const scn::ScenePtr scene = host->scene();
    const auto otherScene = scn::Scene::create();
    otherScene->rootNode()->addChildNode(Node::create(Plane::create(3, 3)));
    const auto otherCamera = scn::testing::cameraLookingDown(14);

    const std::vector<Change> changes = {
        {"position", [&] { plane->setPosition(Vector3(0.5, 0, 0)); }, 1},
        {"Euler angles", [&] { plane->setEulerAngles(Vector3(0, 0, 0.3f)); }, 1},
        {"scale", [&] { plane->setScale(1.5f); }, 1},
        {"pivot",
         [&] {
             plane->setPivot(
                 scn::Matrix4(Eigen::Affine3f(Eigen::Translation3f(0.5f, 0, 0)).matrix()));
         },
         1},
        {"opacity", [&] { plane->setOpacity(0.5); }, 1},
        {"hidden", [&] { plane->setHidden(true); }, 1},
        {"shown again", [&] { plane->setHidden(false); }, 1},
        {"rendering order", [&] { picture->setRenderingOrder(5); }, 1},
        {"child added", [&] { plane->addChildNode(child); }, 1},
        {"parent moved", [&] { plane->setPosition(Vector3(0, 1, 0)); }, 1},
        {"child removed", [&] { child->removeFromParentNode(); }, 1},
        {"geometry content",
         [&] { std::static_pointer_cast<Plane>(plane->geometry())->setCornerRadius(1); }, 1},
        {"geometry replaced", [&] { plane->setGeometry(Plane::create(3, 1)); }, 1},
        {"colour",
         [&] { plane->geometry()->firstMaterial()->setDiffuse(cg::Color::rgba(1, 1, 1)); }, 1},
        {"picture", [&] { pictureMaterial()->setDiffuse(otherPicture); }, 1},
        {"the same picture again", [&] { pictureMaterial()->setDiffuse(otherPicture); }, 0},
        {"a picture cut from a sheet", [&] { pictureMaterial()->setDiffuse(leftOfSheet); }, 1},
        {"another picture of that sheet", [&] { pictureMaterial()->setDiffuse(rightOfSheet); }, 1},
        {"a picture rebuilt in place on its sheet",
         [&] {
             sheet->right = gfx::Image(4, 4, std::vector<gfx::Rgba8>(16, {255, 128, 0, 255}));
         },
         1},
        {"a picture in reusable room",
         [&] {
             inRoom = pictureIn(room, {128, 0, 255, 255});
             pictureMaterial()->setDiffuse(inRoom);
         },
         1},
        {"a new picture where the freed one was",
         [&] {
             pictureMaterial()->setDiffuse(otherPicture);
             freedAddress = inRoom.get();
             ASSERT_EQ(inRoom.use_count(), 1);  // so the reset frees it
             inRoom.reset();
             inRoom = pictureIn(room, {0, 128, 255, 255});
             ASSERT_EQ(inRoom.get(), freedAddress);
             pictureMaterial()->setDiffuse(inRoom);
         },
         1},
        {"materials",
         [&] {
             picture->geometry()->setMaterials({scn::Material::create(cg::Color::rgba(0, 1, 1))});
         },
         1},
        {"depth reading", [&] { pictureMaterial()->setReadsFromDepthBuffer(false); }, 1},
        {"double sided", [&] { plane->geometry()->firstMaterial()->setDoubleSided(true); }, 1},
        {"bound uniform", [&] { shadedColour = scn::Vector4(1, 0, 1, 1); }, 1},
        {"program",
         [&] {
             program->setFragmentShader(
                 "#version 100\nuniform lowp vec4 u_colour;\n"
                 "void main() { gl_FragColor = u_colour.bgra; }\n");
         },
         1},
        {"camera moved", [&] { camera->setPosition(Vector3(1, 0, 12)); }, 1},
        {"field of view", [&] { camera->camera()->setFieldOfView(40); }, 1},
        {"far plane", [&] { camera->camera()->setZFar(11.5); }, 1},
        {"far plane back", [&] { camera->camera()->setZFar(100); }, 1},
        {"point of view replaced", [&] { host->setPointOfView(otherCamera); }, 1},
        {"point of view back", [&] { host->setPointOfView(camera); }, 1},
        {"scene replaced", [&] { host->setScene(otherScene); }, 1},
        {"scene back", [&] { host->setScene(scene); }, 1},
        {"host background", [&] { host->setBackgroundColor(cg::Color::rgba(0.2, 0.2, 0.2)); }, 1},
        {"renderer background",
         [&] { host->renderer()->setBackgroundColor(cg::Color::rgba(0.3, 0, 0)); }, 1},
        {"scene background", [&] { host->scene()->setBackground(cg::Color::rgba(0, 0, 0.5)); }, 1},
        {"size",
         [&] {
             host->setSize({40, 30});
         },
         1},
        {"the same size again",
         [&] {
             host->setSize({40, 30});
         },
         0},
        {"content scale", [&] { host->setContentScale(2); }, 1},
        {"content scale back", [&] { host->setContentScale(1); }, 1},
        {"wider than the largest framebuffer", [&] { host->setSize(kWiderThanAnyFramebuffer); }, 1},
        {"that oversize again", [&] { host->setSize(kWiderThanAnyFramebuffer); }, 0},
        {"back to a usual size",
         [&] {
             host->setSize({32, 24});
         },
         1},
        {"renderer resized away and back",
         [&] {
             host->renderer()->setPixelSize(16, 12);
             host->renderer()->setPixelSize(32, 24);
         },
         1},
        {"renderer set to its own size", [&] { host->renderer()->setPixelSize(32, 24); }, 0},
        {"renderer drew another scene", [&] { host->renderer()->render(*otherScene, otherCamera); },
         1},
        {"renderer draws each element on its own", [&] { host->renderer()->setJoinsDraws(false); },
         0},
        {"renderer attached anew",
         [&] {
             host->detachRenderer();
             ASSERT_TRUE(host->attachRenderer());
         },
         1},
    };
    EXPECT_EQ(frame(), 1u);
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        std::uint64_t drawn = 0;
        const auto shown = shownAfterChange(drawn);
        EXPECT_EQ(drawn, change.draws);
        const auto redrawn = fullRedraw();
        EXPECT_TRUE(samePixels(shown, redrawn));
        // Either route leaves the other nothing to draw, and both show the same.
        EXPECT_EQ(frame(), 0u);
        EXPECT_TRUE(samePixels(host->renderer()->readPixels(), redrawn));
        EXPECT_TRUE(samePixels(snapshot(drawn), redrawn));
        EXPECT_EQ(drawn, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, ScnFrameSkippingByRoute,
                         ::testing::Values(Route::Snapshot, Route::DisplayLinkFrame),
                         [](const ::testing::TestParamInfo<Route>& info) {
                             return info.param == Route::Snapshot ? "Snapshot" : "DisplayLinkFrame";
                         });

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
