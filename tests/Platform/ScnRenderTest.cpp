#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/scn/Geometry.h"
#include "Platform/scn/Plane.h"
#include "Platform/scn/Scene.h"
#include "Platform/scn/SceneRenderer.h"
#include "Platform/scn/SceneViewHost.h"
#include "Platform/scn/Shape.h"
#include "Platform/scn/UniformBinding.h"
#include "ScnTestSupport.h"

// The sanitizers' runtimes (address and thread, clang's and GCC's alike) replace the C
// library's allocator and answer how much of it is handed out. Declared here rather than
// taken from <sanitizer/allocator_interface.h>, which GCC does not ship, and weak, so that
// every build compiles and links the same code and asks at run time whether a sanitizer's
// allocator is there.
extern "C" __attribute__((weak)) std::size_t __sanitizer_get_current_allocated_bytes();

using gfx::Rgba8;
using scn::Material;
using scn::Node;
using scn::Plane;
using scn::Vector3;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr double kDistance = 10;

const Rgba8 kWhite{255, 255, 255, 255};
const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kGreen{0, 255, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};

std::string describe(Rgba8 p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) +
           ", " + std::to_string(p.a) + ")";
}

::testing::AssertionResult near(Rgba8 actual, Rgba8 expected, int tolerance = 2) {
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel " << describe(actual) << ", expected " << describe(expected);
}

// A 64 x 48 framebuffer, white background, camera 10 units above the origin looking
// down: the view spans visibleHeight(10) = 11.55 units high, 15.4 wide.
class ScnRender : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        renderer = scn::SceneRenderer::create(kWidth, kHeight, &error);
        ASSERT_TRUE(renderer) << "no OpenGL ES: " << error;
        scene = scn::Scene::create();
        camera = scn::testing::cameraLookingDown(kDistance);
        scene->rootNode()->addChildNode(camera);
    }

    // Pixels per scene unit at z = 0.
    static double scale() { return kHeight / scn::testing::visibleHeight(kDistance); }

    std::shared_ptr<Node> addPlane(double w, double h, scn::MaterialContents contents,
                                   float z = 0) {
        auto plane = Plane::create(w, h);
        plane->firstMaterial()->setDiffuse(contents);
        auto node = Node::create(plane);
        node->setPosition(Vector3(0, 0, z));
        scene->rootNode()->addChildNode(node);
        return node;
    }

    gfx::ImagePtr draw() {
        auto image = renderer->snapshot(*scene, camera);
        EXPECT_EQ(image->pixelWidth(), kWidth);
        EXPECT_EQ(image->pixelHeight(), kHeight);
        return image;
    }

    // The pixel at scene point (x, y) on the z = 0 plane.
    static Rgba8 at(const gfx::ImagePtr& image, double x, double y) {
        return image->pixelAt(int(std::floor(kWidth / 2.0 + x * scale())),
                              int(std::floor(kHeight / 2.0 - y * scale())));
    }

    std::shared_ptr<scn::SceneRenderer> renderer;
    std::shared_ptr<scn::Scene> scene;
    std::shared_ptr<Node> camera;
};

}  // namespace

TEST_F(ScnRender, PlaneIsDrawnWhereItLiesAndTheBackgroundElsewhere) {
    addPlane(4, 2, cg::Color::rgba(1, 0, 0));
    auto image = draw();
    EXPECT_TRUE(near(at(image, 0, 0), kRed));
    EXPECT_TRUE(near(at(image, 1.8, 0.8), kRed));
    EXPECT_TRUE(near(at(image, 2.3, 0), kWhite));
    EXPECT_TRUE(near(at(image, 0, 1.3), kWhite));
    EXPECT_TRUE(renderer->lastError().empty()) << renderer->lastError();
    EXPECT_EQ(renderer->lastFrameStatistics().drawCalls, 1u);
    EXPECT_EQ(renderer->lastFrameStatistics().triangles, 2u);
}

TEST_F(ScnRender, VerticalFieldOfViewIsSixtyDegrees) {
    // A plane half as high as the view: it covers exactly the middle half of the rows.
    addPlane(1, scn::testing::visibleHeight(kDistance) / 2, cg::Color::rgba(0, 0, 1));
    auto image = draw();
    EXPECT_TRUE(near(image->pixelAt(kWidth / 2, kHeight / 4 + 1), kBlue));
    EXPECT_TRUE(near(image->pixelAt(kWidth / 2, kHeight * 3 / 4 - 2), kBlue));
    EXPECT_TRUE(near(image->pixelAt(kWidth / 2, kHeight / 4 - 2), kWhite));
    EXPECT_TRUE(near(image->pixelAt(kWidth / 2, kHeight * 3 / 4 + 1), kWhite));
}

TEST_F(ScnRender, ImageIsShownUprightAndStraightAlphaComesBack) {
    // 2 x 2 image: red, green on top; blue, half-transparent black below.
    auto image = gfx::Image::create(2, 2, {kRed, kGreen, kBlue, Rgba8{0, 0, 0, 128}});
    addPlane(8, 8, image);
    renderer->setBackgroundColor(cg::Color::clear());
    auto frame = draw();
    EXPECT_TRUE(near(at(frame, -2, 2), kRed));
    EXPECT_TRUE(near(at(frame, 2, 2), kGreen));
    EXPECT_TRUE(near(at(frame, -2, -2), kBlue));
    EXPECT_TRUE(near(at(frame, 2, -2), Rgba8{0, 0, 0, 128}));
    EXPECT_EQ(at(frame, 6, 0), (Rgba8{0, 0, 0, 0}));  // clear background reads clear
}

TEST_F(ScnRender, OpacityMultipliesDownTheTree) {
    auto parent = addPlane(4, 4, cg::Color::rgba(1, 0, 0));
    parent->setOpacity(0.5);
    auto child = Node::create(Plane::create(2, 2));
    child->geometry()->firstMaterial()->setDiffuse(cg::Color::rgba(0, 0, 1));
    child->setPosition(Vector3(0, 0, 1));
    child->setOpacity(0.5);
    parent->addChildNode(child);
    auto image = draw();
    // Red at half over white; then blue at a quarter over that.
    EXPECT_TRUE(near(at(image, 1.5, 1.5), Rgba8{255, 128, 128, 255}, 3));
    EXPECT_TRUE(near(at(image, 0, 0), Rgba8{191, 96, 160, 255}, 4));
    // A colour's own alpha counts the same way.
    child->geometry()->firstMaterial()->setDiffuse(cg::Color::rgba(0, 0, 1, 0));
    image = draw();
    EXPECT_TRUE(near(at(image, 0, 0), Rgba8{255, 128, 128, 255}, 3));
}

TEST_F(ScnRender, RenderingOrderDecidesWhenDepthIsNotRead) {
    // The nearer plane is drawn first; the farther one has the higher order.
    auto nearPlane = addPlane(4, 4, cg::Color::rgba(1, 0, 0), 2);
    auto farPlane = addPlane(6, 6, cg::Color::rgba(0, 1, 0), 0);
    nearPlane->setRenderingOrder(1);
    farPlane->setRenderingOrder(2);
    for (const auto& node : {nearPlane, farPlane}) {
        node->geometry()->firstMaterial()->setReadsFromDepthBuffer(false);
    }
    EXPECT_TRUE(near(at(draw(), 0, 0), kGreen));

    // Reading depth, the nearer one wins whatever the order.
    for (const auto& node : {nearPlane, farPlane}) {
        node->geometry()->firstMaterial()->setReadsFromDepthBuffer(true);
    }
    EXPECT_TRUE(near(at(draw(), 0, 0), kRed));

    // Equal orders keep the tree order: the later child is drawn on top.
    for (const auto& node : {nearPlane, farPlane}) {
        node->geometry()->firstMaterial()->setReadsFromDepthBuffer(false);
        node->setRenderingOrder(0);
    }
    EXPECT_TRUE(near(at(draw(), 0, 0), kGreen));
    nearPlane->removeFromParentNode();
    scene->rootNode()->addChildNode(nearPlane);
    EXPECT_TRUE(near(at(draw(), 0, 0), kRed));
}

TEST_F(ScnRender, DepthIsWrittenOnlyWhenTheMaterialSaysSo) {
    // A near plane that writes depth but is drawn first hides a later far plane that
    // reads depth; with depth writes off it does not.
    auto nearPlane = addPlane(4, 4, cg::Color::rgba(1, 0, 0), 2);
    nearPlane->geometry()->firstMaterial()->setReadsFromDepthBuffer(false);
    addPlane(6, 6, cg::Color::rgba(0, 1, 0), 0)->setRenderingOrder(1);
    EXPECT_TRUE(near(at(draw(), 0, 0), kRed));
    nearPlane->geometry()->firstMaterial()->setWritesToDepthBuffer(false);
    EXPECT_TRUE(near(at(draw(), 0, 0), kGreen));
}

TEST_F(ScnRender, BackFacesShowOnlyOnDoubleSidedMaterials) {
    auto node = addPlane(4, 4, cg::Color::rgba(1, 0, 0));
    node->setEulerAngles(Vector3(0, M_PI, 0));  // turned away from the camera
    EXPECT_TRUE(near(at(draw(), 0, 0), kWhite));
    node->geometry()->firstMaterial()->setDoubleSided(true);
    EXPECT_TRUE(near(at(draw(), 0, 0), kRed));
}

TEST_F(ScnRender, HiddenAndFullyTransparentNodesAreNotDrawn) {
    auto node = addPlane(4, 4, cg::Color::rgba(1, 0, 0));
    node->setHidden(true);
    EXPECT_TRUE(near(at(draw(), 0, 0), kWhite));
    EXPECT_EQ(renderer->lastFrameStatistics().drawCalls, 0u);
    node->setHidden(false);
    node->setOpacity(0);
    EXPECT_TRUE(near(at(draw(), 0, 0), kWhite));
    EXPECT_EQ(renderer->lastFrameStatistics().drawCalls, 0u);
}

TEST_F(ScnRender, RoundedPlaneWithHalfEdgeRadiusIsADisc) {
    auto node = addPlane(1, 1, cg::Color::rgba(0, 0, 1));
    std::static_pointer_cast<Plane>(node->geometry())->setCornerRadius(0.5);
    node->setScale(8);  // as the engine scales its unit disc
    auto image = draw();
    EXPECT_TRUE(near(at(image, 0, 0), kBlue));
    EXPECT_TRUE(near(at(image, 3.5, 0), kBlue));
    EXPECT_TRUE(near(at(image, 0, -3.5), kBlue));
    EXPECT_TRUE(near(at(image, 3.5, 3.5), kWhite));  // the square's corner
    EXPECT_TRUE(near(at(image, -3.3, -3.3), kWhite));
}

TEST_F(ScnRender, ShapeFillsAConcavePathWithItsHole) {
    // A U: two arms and a base, and a square hole in the base.
    cg::Path path;
    path.moveTo({-4, -3});
    path.lineTo({4, -3});
    path.lineTo({4, 3});
    path.lineTo({2, 3});
    path.lineTo({2, 0});
    path.lineTo({-2, 0});
    path.lineTo({-2, 3});
    path.lineTo({-4, 3});
    path.close();
    path.addRect(cg::Rect(-0.5, -2, 1, 1));
    auto shape = scn::Shape::create(path);
    shape->firstMaterial()->setDiffuse(cg::Color::rgba(1, 0, 0));
    scene->rootNode()->addChildNode(Node::create(shape));
    auto image = draw();
    EXPECT_TRUE(near(at(image, -3, 2), kRed));      // left arm
    EXPECT_TRUE(near(at(image, 3, 2), kRed));       // right arm
    EXPECT_TRUE(near(at(image, 1.5, -2), kRed));    // base
    EXPECT_TRUE(near(at(image, 0, 1.5), kWhite));   // between the arms
    EXPECT_TRUE(near(at(image, 0, -1.5), kWhite));  // the hole
}

TEST_F(ScnRender, AutomaticDepthRangeKeepsFarGeometryInView) {
    addPlane(2000, 2000, cg::Color::rgba(1, 0, 0));
    camera->setPosition(Vector3(0, 0, 1000));  // beyond the default far plane of 100
    EXPECT_TRUE(near(at(draw(), 0, 0), kWhite));
    camera->camera()->setAutomaticallyAdjustsZRange(true);
    EXPECT_TRUE(near(at(draw(), 0, 0), kRed));
}

TEST_F(ScnRender, TiltedCameraOfTheMapModelSeesItsTargetInTheMiddle) {
    // As the map engine places its camera: distance D from the target, tilt v about x,
    // then turned by r about z, standing on the side away from where it looks.
    addPlane(0.6, 0.6, cg::Color::rgba(1, 0, 0));
    for (double tilt : {0.0, 0.5, 0.9599311}) {
        for (double turn : {0.0, 1.0, -2.5}) {
            const double height = kDistance * std::cos(tilt), ground = kDistance * std::sin(tilt);
            camera->setPosition(Vector3(float(std::sin(turn) * ground),
                                        float(-std::cos(turn) * ground), float(height)));
            camera->setEulerAngles(Vector3(float(tilt), 0, float(turn)));
            auto image = draw();
            EXPECT_TRUE(near(image->pixelAt(kWidth / 2, kHeight / 2), kRed))
                << "tilt " << tilt << " turn " << turn;
            EXPECT_TRUE(near(image->pixelAt(4, 4), kWhite)) << "tilt " << tilt << " turn " << turn;
        }
    }
}

namespace {

// A line mesh widened on the graphics processor, as the map engine's polyline does:
// two vertices per point with opposite normals, a miter tangent, 8-bit indices.
const char* const kLineVertexShader = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_normal;
attribute vec4 a_tagent;
attribute vec2 textureCoordinate;
uniform mat4 u_modelViewProjection;
uniform float u_lineWidth;
varying vec2 texcoord;
void main() {
    vec2 normal = normalize(a_normal.xy);
    vec2 miter = vec2(-a_tagent.y, a_tagent.x);
    float len = (u_lineWidth * 0.5) / dot(miter, normal);
    vec2 translated = a_position.xy + miter * len;
    gl_Position = u_modelViewProjection * vec4(translated, a_position.zw);
    texcoord = textureCoordinate;
}
)";

const char* const kLineFragmentShader = R"(#version 100
uniform lowp vec4 u_color1;
uniform lowp vec4 u_color2;
varying highp vec2 texcoord;
void main() {
    gl_FragColor = u_color1;
}
)";

std::shared_ptr<scn::Program> lineProgram() {
    auto program = scn::Program::create(kLineVertexShader, kLineFragmentShader);
    program->setSemantic(scn::Semantic::Vertex, "a_position");
    program->setSemantic(scn::Semantic::Normal, "a_normal");
    program->setSemantic(scn::Semantic::TextureCoordinate, "textureCoordinate");
    program->setSemantic(scn::Semantic::Tangent, "a_tagent");
    program->setSemantic(scn::Semantic::ModelViewProjectionTransform, "u_modelViewProjection");
    return program;
}

// A horizontal line from (-length, 0) to (length, 0).
std::shared_ptr<scn::Geometry> lineMesh(float length) {
    std::vector<Vector3> points = {
        {-length, 0, 0}, {-length, 0, 0}, {length, 0, 0}, {length, 0, 0}};
    std::vector<Vector3> normals = {{0, -1, 0}, {0, 1, 0}, {0, -1, 0}, {0, 1, 0}};
    std::vector<float> tangents = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
    return scn::Geometry::create(
        {scn::GeometrySource::vertices(points), scn::GeometrySource::normals(normals),
         scn::GeometrySource::create(scn::Semantic::Tangent, tangents, 3)},
        {scn::GeometryElement::create(std::vector<std::uint8_t>{1, 0, 2, 1, 2, 3})});
}

}  // namespace

TEST_F(ScnRender, CustomProgramGetsItsSourcesTransformsAndBoundUniforms) {
    auto geometry = lineMesh(5);
    auto material = Material::create();
    material->setProgram(lineProgram());
    material->setReadsFromDepthBuffer(false);
    material->setDoubleSided(true);
    material->setTransparencyMode(scn::TransparencyMode::RGBZero);
    float width = 2;
    int widthBindings = 0;
    const Node* boundNode = nullptr;
    material->handleBindingOfSymbol("u_lineWidth", [&](scn::UniformBinding& binding) {
        ++widthBindings;
        boundNode = &binding.node();
        EXPECT_GE(binding.location(), 0);
        binding.setFloat(width);
    });
    material->handleBindingOfSymbol("u_color1", [](scn::UniformBinding& binding) {
        binding.setVector4(scn::Vector4(0, 0, 1, 1));  // premultiplied blue
    });
    geometry->setMaterials({material});
    auto node = Node::create(geometry);
    scene->rootNode()->addChildNode(node);

    auto image = draw();
    EXPECT_TRUE(renderer->lastError().empty()) << renderer->lastError();
    EXPECT_TRUE(near(at(image, 0, 0), kBlue));
    EXPECT_TRUE(near(at(image, 4, 0.8), kBlue));
    EXPECT_TRUE(near(at(image, 0, 1.3), kWhite));  // beyond half the width
    EXPECT_TRUE(near(at(image, 5.5, 0), kWhite));  // beyond the end
    EXPECT_EQ(widthBindings, 1);
    EXPECT_EQ(boundNode, node.get());

    // The width is bound afresh at every draw; the mesh stays.
    width = 4;
    image = draw();
    EXPECT_TRUE(near(at(image, 0, 1.7), kBlue));
    EXPECT_EQ(widthBindings, 2);
}

TEST_F(ScnRender, ProgramThatDoesNotCompileIsReportedOnceAndSkipped) {
    auto geometry = Plane::create(4, 4);
    auto program =
        scn::Program::create(kLineVertexShader, "#version 100\nvoid main() { nonsense }");
    std::vector<std::string> errors;
    program->setErrorHandler([&](const std::string& message) { errors.push_back(message); });
    geometry->firstMaterial()->setProgram(program);
    scene->rootNode()->addChildNode(Node::create(geometry));
    auto plain = addPlane(2, 2, cg::Color::rgba(0, 1, 0));
    plain->setPosition(Vector3(5, 0, 0));

    auto image = draw();
    draw();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fragment shader did not compile"), std::string::npos) << errors[0];
    EXPECT_EQ(program->lastError(), errors[0]);
    EXPECT_TRUE(near(at(image, 0, 0), kWhite));
    EXPECT_TRUE(near(at(image, 5, 0), kGreen));  // the rest of the frame is drawn
    EXPECT_EQ(renderer->lastFrameStatistics().skippedElements, 1u);

    // Fixed sources build and draw.
    program->setFragmentShader(
        "#version 100\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }");
    program->setSemantic(scn::Semantic::Vertex, "a_position");
    program->setSemantic(scn::Semantic::ModelViewProjectionTransform, "u_modelViewProjection");
    program->setSemantic(scn::Semantic::Normal, "a_normal");
    program->setSemantic(scn::Semantic::Tangent, "a_tagent");
    image = draw();
    EXPECT_TRUE(program->lastError().empty());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(renderer->lastFrameStatistics().skippedElements, 0u);

    // A vertex shader and a link failure are reported as such.
    auto broken = scn::Program::create("#version 100\nvoid main() {", kLineFragmentShader);
    geometry->firstMaterial()->setProgram(broken);
    draw();
    EXPECT_NE(broken->lastError().find("vertex shader did not compile"), std::string::npos);
    auto unlinked = scn::Program::create(
        "#version 100\nvarying float v;\nvoid main() { gl_Position = vec4(0.0); }",
        "#version 100\nprecision mediump float;\nvarying vec3 v;\nvoid main() { gl_FragColor = "
        "vec4(v, 1.0); }");
    geometry->firstMaterial()->setProgram(unlinked);
    draw();
    EXPECT_NE(unlinked->lastError().find("did not link"), std::string::npos)
        << unlinked->lastError();
}

TEST_F(ScnRender, IndicesOfAnyWidthDrawAndIndicesPastTheVerticesAreSkipped) {
    std::vector<Vector3> quad = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    auto make = [&](scn::GeometryElementPtr element, float x) {
        auto geometry = scn::Geometry::create({scn::GeometrySource::vertices(quad)}, {element});
        geometry->firstMaterial()->setDiffuse(cg::Color::rgba(0, 0, 1));
        auto node = Node::create(geometry);
        node->setPosition(Vector3(x, 0, 0));
        scene->rootNode()->addChildNode(node);
    };
    make(scn::GeometryElement::create(std::vector<std::uint8_t>{0, 1, 2, 0, 2, 3}), -5);
    make(scn::GeometryElement::create(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}), 0);
    make(scn::GeometryElement::create(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 9}), 5);
    auto image = draw();
    EXPECT_TRUE(near(at(image, -5, 0), kBlue));
    EXPECT_TRUE(near(at(image, 0, 0), kBlue));
    EXPECT_TRUE(near(at(image, 5, 0), kWhite));
    EXPECT_EQ(renderer->lastFrameStatistics().skippedElements, 1u);
    EXPECT_NE(renderer->lastError().find("vertex 9 of 4"), std::string::npos)
        << renderer->lastError();
}

TEST_F(ScnRender, ElementsTakeTheirMaterialsInTurnAndSceneBackgroundWins) {
    std::vector<Vector3> points = {{-4, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {-4, 1, 0},
                                   {1, -1, 0},  {4, -1, 0},  {4, 1, 0},  {1, 1, 0}};
    auto geometry = scn::Geometry::create(
        {scn::GeometrySource::vertices(points)},
        {scn::GeometryElement::create(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}),
         scn::GeometryElement::create(std::vector<std::uint16_t>{4, 5, 6, 4, 6, 7})});
    geometry->setMaterials({Material::create(cg::Color::rgba(1, 0, 0))});
    scene->rootNode()->addChildNode(Node::create(geometry));
    auto image = draw();
    EXPECT_TRUE(near(at(image, -2, 0), kRed));
    EXPECT_TRUE(near(at(image, 2, 0), kRed));  // one material serves both
    geometry->setMaterials(
        {Material::create(cg::Color::rgba(1, 0, 0)), Material::create(cg::Color::rgba(0, 1, 0))});
    scene->setBackground(cg::Color::rgba(0, 0, 1));
    image = draw();
    EXPECT_TRUE(near(at(image, 2, 0), kGreen));
    EXPECT_TRUE(near(at(image, 6, 0), kBlue));
    geometry->setMaterials({});  // the default material is white
    scene->setBackground(cg::Color::black());
    EXPECT_TRUE(near(at(draw(), 2, 0), kWhite));
}

TEST_F(ScnRender, WithoutCameraOnlyTheBackgroundIsDrawn) {
    addPlane(4, 4, cg::Color::rgba(1, 0, 0));
    auto image = renderer->snapshot(*scene, Node::create());
    EXPECT_TRUE(near(image->pixelAt(kWidth / 2, kHeight / 2), kWhite));
    EXPECT_FALSE(renderer->lastError().empty());
    image = renderer->snapshot(*scene, nullptr);
    EXPECT_TRUE(near(image->pixelAt(kWidth / 2, kHeight / 2), kWhite));
}

TEST_F(ScnRender, ResizedAndEmptyFramebuffers) {
    addPlane(4, 4, cg::Color::rgba(1, 0, 0));
    renderer->setPixelSize(32, 24);
    auto image = renderer->snapshot(*scene, camera, 2.0);
    EXPECT_EQ(image->pixelWidth(), 32);
    EXPECT_EQ(image->scale(), 2.0);
    EXPECT_TRUE(near(image->pixelAt(16, 12), kRed));
    renderer->setPixelSize(0, -5);
    image = renderer->snapshot(*scene, camera);
    EXPECT_EQ(image->pixelWidth(), 0);
    EXPECT_EQ(image->pixelHeight(), 0);
}

TEST_F(ScnRender, ContentChangesAreUploadedAgain) {
    auto node = addPlane(2, 2, cg::Color::rgba(1, 0, 0));
    EXPECT_TRUE(near(at(draw(), 3, 0), kWhite));
    std::static_pointer_cast<Plane>(node->geometry())->setWidth(8);
    EXPECT_TRUE(near(at(draw(), 3, 0), kRed));
    node->geometry()->firstMaterial()->setDiffuse(gfx::Image::filled(4, 4, kGreen));
    EXPECT_TRUE(near(at(draw(), 3, 0), kGreen));
    node->setGeometry(nullptr);
    EXPECT_TRUE(near(at(draw(), 3, 0), kWhite));  // and the old content is released
}

// The texture cache keeps copies by address: each picture must still get its own.
TEST_F(ScnRender, EveryPictureShowsItsOwnPixels) {
    // Cut from one sheet, as an icon atlas hands them out: one owner for both.
    struct Sheet {
        gfx::Image left{4, 4, std::vector<Rgba8>(16, kRed)};
        gfx::Image right{4, 4, std::vector<Rgba8>(16, kGreen)};
    };
    auto sheet = std::make_shared<Sheet>();
    auto node = addPlane(8, 8, gfx::ImagePtr(sheet, &sheet->left));
    const auto material = node->geometry()->firstMaterial();
    EXPECT_TRUE(near(at(draw(), 0, 0), kRed));
    material->setDiffuse(gfx::ImagePtr(sheet, &sheet->right));
    EXPECT_TRUE(near(at(draw(), 0, 0), kGreen));
    // Rebuilt in place while the sheet lives: the same address and owner.
    sheet->right = gfx::Image(4, 4, std::vector<Rgba8>(16, kBlue));
    EXPECT_TRUE(near(at(draw(), 0, 0), kBlue));
}

TEST_F(ScnRender, ContentIdentifierChangesExactlyWhenTheFramebufferContentDoes) {
    addPlane(4, 4, cg::Color::rgba(1, 0, 0));
    draw();
    const auto afterDraw = renderer->contentIdentifier();
    renderer->readPixels();
    renderer->setPixelSize(kWidth, kHeight);
    EXPECT_EQ(renderer->contentIdentifier(), afterDraw);
    renderer->render(*scene, camera);
    EXPECT_NE(renderer->contentIdentifier(), afterDraw);

    // Wider than any driver's framebuffer: asked for again, the clamped size is kept with
    // its frame.
    renderer->setPixelSize(40000, 4);
    ASSERT_LT(renderer->pixelWidth(), 40000);
    const auto wide = renderer->snapshot(*scene, camera);
    const auto oversize = renderer->contentIdentifier();
    renderer->setPixelSize(40000, 4);
    EXPECT_EQ(renderer->contentIdentifier(), oversize);
    EXPECT_EQ(renderer->readPixels()->pixels(), wide->pixels());

    // Resized away and back: another framebuffer, whose content is not that frame.
    renderer->setPixelSize(kWidth, kHeight);
    const auto resized = renderer->contentIdentifier();
    EXPECT_NE(resized, oversize);
    // A new renderer's number was never any other renderer's.
    auto other = scn::SceneRenderer::create(kWidth, kHeight);
    ASSERT_TRUE(other);
    EXPECT_NE(other->contentIdentifier(), resized);
    EXPECT_NE(other->contentIdentifier(), afterDraw);
}

namespace {

// Bytes the allocator has handed out and not taken back (the driver's included). Under a
// sanitizer, whose allocator stands in for the C library's, that allocator's count: the C
// library's arena is then left unused and would show no growth whatever the renderer keeps.
std::int64_t heapInUse() {
    if (__sanitizer_get_current_allocated_bytes != nullptr) {
        return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
    }
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

// Sets an environment variable for its lifetime, then puts back what was there.
class ScopedEnvironmentVariable {
  public:
    ScopedEnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnvironmentVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

constexpr int kFramesNeverReadBack = 300;
// Two frames' worth of this scene's stream; a renderer that keeps its frames queued holds
// about 120 kB more with every frame.
constexpr std::int64_t kFlatHeapSlack = 256 << 10;

// Draws frames of one large stream each (many small quads) and reads none back, as a view
// on screen does; exits 0 when the heap stayed flat through every frame and the last frame
// shows what was drawn, else 1 with the figures on the error stream.
[[noreturn]] void drawFramesNeverReadBackAndExit() {
    std::string error;
    auto renderer = scn::SceneRenderer::create(kWidth, kHeight, &error);
    if (!renderer) {
        std::fprintf(stderr, "no OpenGL ES: %s\n", error.c_str());
        std::exit(2);
    }
    auto scene = scn::Scene::create();
    auto camera = scn::testing::cameraLookingDown(kDistance);
    scene->rootNode()->addChildNode(camera);
    for (int i = 0; i < 400; ++i) {
        auto plane = Plane::create(0.3, 0.3);
        plane->firstMaterial()->setDiffuse(cg::Color::rgba(1, 0, 0));
        auto node = Node::create(plane);
        node->setPosition(Vector3(-6 + 0.03 * i, -4 + 0.02 * i, 0));
        scene->rootNode()->addChildNode(node);
    }
    for (int i = 0; i < 20; ++i) {  // programs, buffers and the driver's first frames
        renderer->render(*scene, camera);
    }
    const auto triangles = renderer->lastFrameStatistics().triangles;
    const std::int64_t before = heapInUse();
    std::int64_t mostGrown = 0;
    for (int i = 0; i < kFramesNeverReadBack; ++i) {
        renderer->render(*scene, camera);
        // Every frame: a driver may carry out a long queue on its own once it is full.
        mostGrown = std::max(mostGrown, heapInUse() - before);
    }
    const auto image = renderer->snapshot(*scene, camera);
    const bool drawn = image && near(image->pixelAt(kWidth / 2, kHeight / 2), kRed) &&
                       near(image->pixelAt(kWidth / 2, 0), kWhite);
    std::fprintf(stderr,
                 "%zu triangles a frame; the heap grew by at most %lld bytes in %d frames\n",
                 triangles, static_cast<long long>(mostGrown), kFramesNeverReadBack);
    const bool flat = triangles > 700 && mostGrown < kFlatHeapSlack;
    if (flat && drawn) {
        std::fprintf(stderr, "heap flat\n");
    }
    std::exit(flat && drawn ? 0 : 1);
}

}  // namespace

// A view on screen draws every frame and reads none back. The driver queues the work of
// such frames, with its copy of every frame's streamed vertices, until it is told to carry
// it out: a renderer that never says so keeps all of it.
// The frames run in a fresh process whose software driver rasterises each frame on the
// thread that hands it over (LP_NUM_THREADS=0). With its rasteriser threads, the driver
// keeps a pool of frames under way whose size depends on how far those threads fall behind
// (several MiB on a fast build or a busy machine); on the calling thread, a frame handed
// over is done when the call returns, and the heap stays flat whatever the build or load.
TEST(ScnRenderDeathTest, FramesThatAreNeverReadBackLeaveTheHeapFlat) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts its driver afresh
    {
        const ScopedEnvironmentVariable onTheCallingThread("LP_NUM_THREADS", "0");
        EXPECT_EXIT(drawFramesNeverReadBackAndExit(), ::testing::ExitedWithCode(0), "heap flat");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// What a level change does to a map view: the pictures and shapes of one level give way to
// those of the next, and views (with their renderers) come and go. The GL objects held
// must follow what is shown, not what was ever shown.
TEST(ScnRendererResources, ReplacedContentAndRenderersGiveTheirGlObjectsBack) {
    const std::int64_t before = scn::SceneRenderer::liveGlObjects();
    for (int round = 0; round < 3; ++round) {
        auto renderer = scn::SceneRenderer::create(kWidth, kHeight);
        ASSERT_TRUE(renderer);
        auto scene = scn::Scene::create();
        auto camera = scn::testing::cameraLookingDown(kDistance);
        scene->rootNode()->addChildNode(camera);
        auto showLevel = [&](Rgba8 colour) {
            auto level = Node::create();
            for (int i = 0; i < 8; ++i) {
                auto plane = Plane::create(1 + i, 1);  // shapes and pictures of their own
                plane->firstMaterial()->setDiffuse(gfx::Image::filled(16, 16, colour));
                level->addChildNode(Node::create(plane));
            }
            scene->rootNode()->addChildNode(level);
            return level;
        };
        auto level = showLevel(kRed);
        renderer->render(*scene, camera);
        const std::int64_t withOneLevel = scn::SceneRenderer::liveGlObjects();
        EXPECT_GT(withOneLevel, before);
        for (Rgba8 colour : {kGreen, kBlue, kRed}) {
            level->removeFromParentNode();
            level = showLevel(colour);
            for (int frame = 0; frame < 40; ++frame) {  // the caches look now and then
                renderer->render(*scene, camera);
            }
            EXPECT_EQ(scn::SceneRenderer::liveGlObjects(), withOneLevel);
        }
        renderer->setPixelSize(kWidth * 2, kHeight);
        EXPECT_EQ(scn::SceneRenderer::liveGlObjects(), withOneLevel);
        renderer.reset();
        EXPECT_EQ(scn::SceneRenderer::liveGlObjects(), before) << "round " << round;
    }
}

TEST_F(ScnRender, JoinedDrawsShowTheSamePixelsAsOneDrawPerElement) {
    // Overlapping quads in a grid: three pictures (one half transparent) and a colour
    // interleaved in runs, rendering orders against the tree order, some reading
    // depth, half-transparent, fully transparent and hidden nodes, a hidden parent's
    // child, a mirrored double-sided quad, a disc, and a custom program in the middle.
    const gfx::ImagePtr pictures[] = {
        gfx::Image::create(2, 2, {kRed, kGreen, kGreen, kRed}),
        gfx::Image::create(2, 2, {kBlue, Rgba8{0, 0, 0, 128}, kWhite, kBlue}),
        gfx::Image::filled(3, 1, Rgba8{250, 200, 0, 255})};
    for (int i = 0; i < 48; ++i) {
        scn::MaterialContents contents = pictures[(i / 6) % 3];
        if (i % 16 == 3) {
            contents = cg::Color::rgba(0, 0.8, 0.8, 0.6);
        }
        auto node = addPlane(2.4, 2.4, contents, i % 17 == 0 ? 0.5f : 0.0f);
        node->setPosition(Vector3(float(-6.6 + (i % 8) * 1.9), float(-4.8 + (i / 8) * 1.9),
                                  node->position().z()));
        auto& material = *node->geometry()->firstMaterial();
        material.setReadsFromDepthBuffer(i % 17 == 0);
        node->setRenderingOrder(i / 8 == 2 ? 5 : (i % 16 == 9 ? -3 : 0));
        node->setOpacity(i % 12 == 4 ? 0.5 : (i % 13 == 12 ? 0.0 : 1.0));
        node->setHidden(i % 10 == 7);
        if (i == 17 || i == 30) {
            auto child = Node::create(Plane::create(1, 1));
            child->geometry()->firstMaterial()->setDiffuse(pictures[0]);
            child->geometry()->firstMaterial()->setReadsFromDepthBuffer(false);
            node->addChildNode(child);  // 17 is hidden: so is its child
        }
        if (i == 21) {
            node->setEulerAngles(Vector3(0, float(M_PI), 0));
            material.setDoubleSided(true);
        }
        if (i == 26) {
            std::static_pointer_cast<Plane>(node->geometry())->setCornerRadius(1.2);
        }
    }
    auto line = lineMesh(3);
    auto lineMaterial = Material::create();
    lineMaterial->setProgram(lineProgram());
    lineMaterial->setReadsFromDepthBuffer(false);
    lineMaterial->setDoubleSided(true);
    lineMaterial->handleBindingOfSymbol(
        "u_lineWidth", [](scn::UniformBinding& binding) { binding.setFloat(0.6f); });
    lineMaterial->handleBindingOfSymbol("u_color1", [](scn::UniformBinding& binding) {
        binding.setVector4(scn::Vector4(0.5, 0, 0.5, 0.5));
    });
    line->setMaterials({lineMaterial});
    auto lineNode = Node::create(line);
    scene->rootNode()->insertChildNode(lineNode, 20);

    renderer->setJoinsDraws(false);
    auto separate = draw();
    const auto separateStatistics = renderer->lastFrameStatistics();
    renderer->setJoinsDraws(true);
    auto joined = draw();
    const auto joinedStatistics = renderer->lastFrameStatistics();

    EXPECT_TRUE(renderer->lastError().empty()) << renderer->lastError();
    EXPECT_LE(joinedStatistics.drawCalls * 3, separateStatistics.drawCalls * 2);
    EXPECT_EQ(joinedStatistics.triangles, separateStatistics.triangles);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!(joined->pixelAt(x, y) == separate->pixelAt(x, y)) && ++differing <= 5) {
                ADD_FAILURE() << "at (" << x << ", " << y << "): joined "
                              << describe(joined->pixelAt(x, y)) << ", separate "
                              << describe(separate->pixelAt(x, y));
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(ScnSceneViewHostRender, DisplayLinkDrawsFramesAndSnapshotsFollowTheScene) {
    auto host = scn::SceneViewHost::create({32, 24}, 2.0);
    std::string error;
    ASSERT_TRUE(host->attachRenderer(&error)) << error;
    EXPECT_EQ(host->renderer()->pixelWidth(), 64);
    host->setPointOfView(scn::testing::cameraLookingDown(10));
    host->setBackgroundColor(cg::Color::black());
    auto node = Node::create(Plane::create(2, 2));
    node->geometry()->firstMaterial()->setDiffuse(cg::Color::rgba(1, 0, 0));
    host->scene()->rootNode()->addChildNode(node);
    node->setPosition(Vector3(-20, 0, 0));
    node->runAction(scn::Action::moveTo(Vector3(0, 0, 0), 0.5));

    dispatch::RunLoop::main().runFor(0.25);
    EXPECT_EQ(host->drawnFrameCount(), 15u);
    auto image = host->snapshot();
    EXPECT_EQ(image->pixelWidth(), 64);
    EXPECT_EQ(image->scale(), 2.0);
    EXPECT_TRUE(near(image->pixelAt(32, 24), Rgba8{0, 0, 0, 255}));  // still on its way

    dispatch::RunLoop::main().runFor(0.5);
    image = host->snapshot();
    EXPECT_TRUE(near(image->pixelAt(32, 24), kRed));
    host->setSize({16, 12});
    EXPECT_EQ(host->snapshot()->pixelWidth(), 32);
    host->detachRenderer();
    EXPECT_EQ(host->snapshot(), nullptr);
}
