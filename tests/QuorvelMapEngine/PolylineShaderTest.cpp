/*
 * Tests LineMesh and LineShader apart from the map engine. Each test builds a scene with a camera
 * straight above the origin and a mesh from 2D points, with a material that reads its width and
 * colour from a FakeLineStyle. It draws offscreen and checks pixels at scene coordinates. SetUp
 * must run before addLine, and draw() replaces `image` with each new snapshot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Platform/scn/Camera.h"
#include "Platform/scn/Node.h"
#include "Platform/scn/Scene.h"
#include "Platform/scn/SceneRenderer.h"
#include "QuorvelMapEngine/SceneKit/LineMesh.h"
#include "QuorvelMapEngine/SceneKit/LineShader.h"
#include "tests/QuorvelMapEngine/support/PixelAssertions.h"

namespace {

using engine_testing::kBluePixel;
using engine_testing::kWhitePixel;
using engine_testing::pixelNear;

constexpr int kWidth = 200;
constexpr int kHeight = 150;

// Tests change `width` and `colour` between draws; `widthReads` counts reads and is mutable
// because the getter is const.
class FakeLineStyle : public LineStyle {
  public:
    float widthInMapPoints() const override {
        ++widthReads;
        return width;
    }
    cg::Color color() const override { return colour; }

    float width = 10;
    cg::Color colour = cg::Color::rgba(0, 0, 1);
    mutable int widthReads = 0;
};

// A camera straight above the origin at the height where one scene unit is one pixel,
// so the scene point (x, y) is drawn at pixel (100 + x, 75 - y).
class PolylineShader : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        renderer = scn::SceneRenderer::create(kWidth, kHeight, &error);
        ASSERT_TRUE(renderer) << "no OpenGL ES: " << error;
        scene = scn::Scene::create();
        camera = scn::Node::create();
        auto lens = scn::Camera::create();
        // The far plane at 1000 lies well beyond the camera's height of about 130, so the lines at
        // z = 0 are not clipped.
        lens->setZFar(1000);
        camera->setCamera(lens);
        // h = 150 / (2·tan(π/6)) ≈ 129.9 is the distance at which a vertical half-angle of π/6
        // spans exactly kHeight scene units.
        camera->setPosition({0, 0, static_cast<float>(kHeight / (2 * std::tan(M_PI / 6)))});
        scene->rootNode()->addChildNode(camera);
        style = std::make_shared<FakeLineStyle>();
        program = LineShader::makeProgram();
    }

    std::shared_ptr<scn::Node> addLine(const std::vector<LineMesh::Point>& points) {
        auto mesh = LineMesh::between(points);
        EXPECT_TRUE(mesh);
        auto geometry = mesh->makeGeometry();
        // Each line gets its own material, built on the one shared program and the one shared
        // style.
        geometry->setMaterials({LineShader::makeMaterial(program, style)});
        auto node = scn::Node::create(geometry);
        scene->rootNode()->addChildNode(node);
        return node;
    }

    // Scene (x, y) maps to pixel (100 + x, 75 − y), rounded down: (0, 7) reads pixel (100, 68).
    gfx::Rgba8 pixel(double x, double y) const {
        return image->pixelAt(static_cast<int>(std::floor(kWidth / 2.0 + x)),
                              static_cast<int>(std::floor(kHeight / 2.0 - y)));
    }

    void draw() {
        image = renderer->snapshot(*scene, camera);
        // Any error text left by the renderer or the program fails the draw.
        EXPECT_TRUE(renderer->lastError().empty()) << renderer->lastError();
        EXPECT_TRUE(program->lastError().empty()) << program->lastError();
    }

    std::shared_ptr<scn::SceneRenderer> renderer;
    std::shared_ptr<scn::Scene> scene;
    std::shared_ptr<scn::Node> camera;
    std::shared_ptr<FakeLineStyle> style;
    scn::ProgramPtr program;
    gfx::ImagePtr image;
};

TEST_F(PolylineShader, ProgramUsesTheDesignedSymbols) {
    const std::string vertex = LineShader::kLineVertexShaderString;
    const std::string fragment = LineShader::kLineFragmentShaderString;
    // rfind at position 0 checks that each source starts with the version line.
    EXPECT_EQ(vertex.rfind("#version 100\n", 0), 0u);
    EXPECT_EQ(fragment.rfind("#version 100\n", 0), 0u);
    for (const char* symbol :
         {"attribute vec4 a_position;", "attribute vec4 a_normal;", "attribute vec4 a_tagent;",
          "attribute vec2 textureCoordinate;", "uniform mat4 u_modelViewProjection;",
          "uniform float u_lineWidth;", "varying vec2 texcoord;"}) {
        EXPECT_NE(vertex.find(symbol), std::string::npos) << symbol;
    }
    for (const char* symbol : {"uniform lowp vec4 u_color1;", "uniform lowp vec4 u_color2;",
                               "varying highp vec2 texcoord;"}) {
        EXPECT_NE(fragment.find(symbol), std::string::npos) << symbol;
    }
    // The program maps each attribute and uniform name, as it is written, to the semantic the
    // renderer feeds it.
    EXPECT_EQ(program->semanticForSymbol("a_tagent"), scn::Semantic::Tangent);
    EXPECT_EQ(program->semanticForSymbol("a_position"), scn::Semantic::Vertex);
    EXPECT_EQ(program->semanticForSymbol("a_normal"), scn::Semantic::Normal);
    EXPECT_EQ(program->semanticForSymbol("textureCoordinate"), scn::Semantic::TextureCoordinate);
    EXPECT_EQ(program->semanticForSymbol("u_modelViewProjection"),
              scn::Semantic::ModelViewProjectionTransform);
}

TEST_F(PolylineShader, MaterialDrawsOverEverythingFromBothSides) {
    auto material = LineShader::makeMaterial(program, style);
    EXPECT_FALSE(material->readsFromDepthBuffer());
    EXPECT_TRUE(material->isDoubleSided());
    // The material skips the depth buffer, draws both faces, uses RGBZero transparency, and binds
    // its three uniforms in this order.
    EXPECT_EQ(material->transparencyMode(), scn::TransparencyMode::RGBZero);
    EXPECT_EQ(material->program(), program);
    std::vector<std::string> symbols;
    for (const auto& [symbol, handler] : material->bindingHandlers()) {
        symbols.push_back(symbol);
    }
    EXPECT_EQ(symbols, (std::vector<std::string>{"u_lineWidth", "u_color1", "u_color2"}));
}

TEST_F(PolylineShader, LineIsDrawnAsWideAsTheBoundWidth) {
    addLine({{-50, 0}, {50, 0}});
    draw();
    EXPECT_TRUE(pixelNear(pixel(0, 0), kBluePixel));
    // Width 10 gives a half-width of 5: points 4 off the axis are inside, points 7 off are
    // outside.
    EXPECT_TRUE(pixelNear(pixel(-45, 4), kBluePixel));
    EXPECT_TRUE(pixelNear(pixel(45, -4), kBluePixel));
    EXPECT_TRUE(pixelNear(pixel(0, 7), kWhitePixel));
    EXPECT_TRUE(pixelNear(pixel(0, -7), kWhitePixel));
    // The segment ends at x = 50, so x = 53 lies beyond the end.
    EXPECT_TRUE(pixelNear(pixel(53, 0), kWhitePixel));

    // The width is read at every draw: no rebuild of the mesh.
    const int reads = style->widthReads;
    // Width 30 gives a half-width of 15, so 13 is inside and 17 outside, with the same mesh.
    style->width = 30;
    draw();
    EXPECT_GT(style->widthReads, reads);
    EXPECT_TRUE(pixelNear(pixel(0, 13), kBluePixel));
    EXPECT_TRUE(pixelNear(pixel(0, 17), kWhitePixel));
}

TEST_F(PolylineShader, CornersKeepTheWidthAlongBothLegs) {
    // One corner at (20, −40), turning from an eastward leg to a northward one.
    addLine({{-60, -40}, {20, -40}, {20, 50}});
    draw();
    EXPECT_TRUE(pixelNear(pixel(-30, -40 + 4), kBluePixel));
    EXPECT_TRUE(pixelNear(pixel(20 - 4, 20), kBluePixel));
    EXPECT_TRUE(pixelNear(pixel(20 + 4, 20), kBluePixel));
    // The outer corner is filled by the miter; beyond it is background.
    EXPECT_TRUE(pixelNear(pixel(20 + 4, -40 - 4), kBluePixel));
    // (28, −48) lies past the outer corner's miter.
    EXPECT_TRUE(pixelNear(pixel(20 + 8, -40 - 8), kWhitePixel));
    // (12, 20) is 8 left of the north leg at x = 20, beyond its half-width of 5.
    EXPECT_TRUE(pixelNear(pixel(20 - 8, 20), kWhitePixel));
}

TEST_F(PolylineShader, ColourIsBoundPremultiplied) {
    style->colour = cg::Color::rgba(1, 0, 0, 0.5);
    EXPECT_EQ(LineShader::premultiplied(style->colour), scn::Vector4(0.5f, 0, 0, 0.5f));
    addLine({{-50, 0}, {50, 0}});
    draw();
    // Half-transparent red over white.
    EXPECT_TRUE(pixelNear(pixel(0, 0), {255, 128, 128, 255}));
}

TEST_F(PolylineShader, LinesOfManyPointsAreDrawnToTheirEnd) {
    // 301 points along a rising zig-zag: past what 8-bit indices can reach.
    std::vector<LineMesh::Point> points;
    for (int i = 0; i <= 300; ++i) {
        // x runs from −75 to 75 in steps of 0.5 while y alternates ±1. The last zig-zag point, i =
        // 300, is (75, −1), and two more points follow, for 303 in all.
        points.emplace_back(-75.0f + 0.5f * static_cast<float>(i), (i % 2) ? 1.0f : -1.0f);
    }
    points.emplace_back(75.0f, 0.0f);
    points.emplace_back(75.0f, 60.0f);
    addLine(points);
    draw();
    EXPECT_TRUE(pixelNear(pixel(-60, 0), kBluePixel));
    EXPECT_TRUE(pixelNear(pixel(70, 0), kBluePixel));
    // (75, 50) lies on the final vertical leg, which comes only after all the zig-zag vertices.
    EXPECT_TRUE(pixelNear(pixel(75, 50), kBluePixel));
}

TEST_F(PolylineShader, LineWhoseStyleIsGoneIsNotBoundAndDoesNotCrash) {
    addLine({{-50, 0}, {50, 0}});
    // The fixture drops its reference to the style after the material is made; the next snapshot
    // must still return an image.
    style.reset();
    image = renderer->snapshot(*scene, camera);
    ASSERT_TRUE(image);
}

}  // namespace
