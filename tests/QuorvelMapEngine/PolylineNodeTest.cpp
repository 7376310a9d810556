/*
 * Tests PolylineNode, the map element that draws a route as a wide line. It covers its defaults,
 * the filtering of vertices and the building of the triangle mesh, the cases that keep an earlier
 * mesh, the width of the indices, and the width that follows the zoom. It also covers uniform
 * binding, creation through the factory and, last, the width measured on screen. The fixture
 * supplies `view`, `projection()`, `runFor`, `moveCamera` and `snapshot`. Filtering and mesh
 * building show only after `setMap(view)`, so several tests set vertices first and attach after,
 * and check the node in both states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "Platform/scn/GeometryElement.h"
#include "Platform/scn/StorageRecycler.h"
#include "Platform/scn/UniformBinding.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelMapEngine/SceneKit/ElementGeometry.h"
#include "QuorvelMapEngine/SceneKit/PolylineNode.h"
#include "QuorvelMapEngine/SceneKit/PolylineVertexFilter.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "support/RequireOpenGl.h"
#include "tests/QuorvelMapEngine/support/ElementViewFixture.h"
#include "tests/QuorvelMapEngine/support/PixelAssertions.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace polyline_node_test {

namespace {

using engine_testing::kBluePixel;
using engine_testing::kWhitePixel;
using engine_testing::pixelNear;
using std::numbers::pi;

// Converts the bearing from degrees to radians for GeoUtils::getCoordinate, so 90 becomes pi/2; as
// route() uses it, 180 lies south and 90 east.
cl::LocationCoordinate2D metresFrom(cl::LocationCoordinate2D c, double bearingDegrees,
                                    double metres) {
    return GeoUtils::getCoordinate(c, bearingDegrees * pi / 180, metres);
}

// Wraps a coordinate in a new shared Location, latitude first, because the node takes its vertices
// as LocationPtr.
cl::LocationPtr at(cl::LocationCoordinate2D c) {
    return std::make_shared<cl::Location>(c.latitude, c.longitude);
}

class PolylineNodeTest : public ElementViewFixture {
  protected:
    // A route from 30 m south of the target to 30 m north of it, then 20 m east.
    std::vector<cl::LocationPtr> route() const {
        const auto south = metresFrom(kTarget, 180, 30);
        const auto north = metresFrom(kTarget, 0, 30);
        // Three vertices make two segments with one right-angle corner at the north point; the
        // mesh tests count 6 mesh vertices and 12 indices from them.
        return {at(south), at(north), at(metresFrom(north, 90, 20))};
    }
};

// A node that was just created has no vertices, no map and an empty description list; these are
// the values the other tests start from.
TEST_F(PolylineNodeTest, Defaults) {
    auto line = PolylineNode::create();
    EXPECT_EQ(line->zIndex(), 28);
    EXPECT_FALSE(line->tappable());
    EXPECT_EQ(line->width(), 5.0f);
    EXPECT_EQ(line->color(), cg::Color::rgba(0, 0, 1));
    EXPECT_TRUE(line->polylineVertices().empty());
    EXPECT_EQ(line->initialTargetCoordinateForProjection(), (Coordinate{0, 0}));
    EXPECT_EQ(line->description(), "Polyline []");
}

TEST_F(PolylineNodeTest, MeshIsBuiltOnAttachFromTheFilteredVertices) {
    auto vertices = route();
    // A vertex 5 cm after the first one goes.
    vertices.insert(vertices.begin() + 1, at(metresFrom(vertices[0]->coordinate(), 0, 0.05)));
    auto line = PolylineNode::create();
    line->setPolylineVertices(vertices);
    EXPECT_EQ(line->polylineVertices().size(), 4u);  // detached: not filtered yet
    EXPECT_EQ(line->geometry(), nullptr);
    // Attaching is what filters the list: the inserted near-duplicate drops out, leaving the three
    // route vertices.
    line->setMap(view);
    EXPECT_EQ(line->polylineVertices().size(), 3u);
    ASSERT_NE(line->geometry(), nullptr);
    // Each kept vertex becomes two mesh vertices, one per side of the line: 3 × 2 = 6.
    EXPECT_EQ(line->geometry()->vertexCount(), 6u);
    // Six indices per segment, two triangles: 2 segments × 6 = 12.
    EXPECT_EQ(line->geometry()->elements().front()->indexCount(), 12u);
    // The geometry draws with the node's own material, and that material runs the node's program.
    EXPECT_EQ(line->geometry()->firstMaterial(), line->material());
    EXPECT_EQ(line->material()->program(), line->program());
}

// An empty list, a single vertex, or a width of 0 leaves the old geometry pointer in place. Only a
// list that can be drawn, with a non-zero width, replaces it.
TEST_F(PolylineNodeTest, TooFewVerticesOrNoWidthKeepTheLineDrawnBefore) {
    auto line = PolylineNode::create();
    line->setPolylineVertices(route());
    line->setMap(view);
    auto drawn = line->geometry();
    ASSERT_NE(drawn, nullptr);
    line->setPolylineVertices({});
    EXPECT_EQ(line->geometry(), drawn);
    line->setPolylineVertices({at(kTarget)});
    EXPECT_EQ(line->geometry(), drawn);
    // The width is set before the vertices, so the rebuild that setPolylineVertices starts sees
    // width 0 and keeps `drawn`.
    line->setWidth(0);
    line->setPolylineVertices(route());
    EXPECT_EQ(line->geometry(), drawn);
    line->setWidth(3);
    line->setPolylineVertices(route());
    EXPECT_NE(line->geometry(), drawn);
}

// The third vertex returns to the first, so the line doubles back on itself. The filter leaves two
// vertices, and every float in every source must still be finite.
TEST_F(PolylineNodeTest, OutAndBackCollapsesToAnInvisibleLineWithoutNaN) {
    auto line = PolylineNode::create();
    line->setMap(view);
    line->setPolylineVertices({at(kTarget), at(metresFrom(kTarget, 45, 10)), at(kTarget)});
    EXPECT_EQ(line->polylineVertices().size(), 2u);
    ASSERT_NE(line->geometry(), nullptr);
    for (const auto& source : line->geometry()->sources()) {
        for (float v : source->data()) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

// 300 steps of 1 m whose bearing alternates between 30 and 120 degrees, a right-angle zig-zag, so
// the filter removes none of them.
TEST_F(PolylineNodeTest, LongRoutesGetWideIndices) {
    std::vector<cl::LocationPtr> vertices;
    auto position = kTarget;
    for (int i = 0; i < 300; ++i) {
        position = metresFrom(position, i % 2 ? 30 : 120, 1);
        vertices.push_back(at(position));
    }
    auto line = PolylineNode::create();
    line->setPolylineVertices(vertices);
    line->setMap(view);
    ASSERT_EQ(line->polylineVertices().size(), 300u);
    const auto& element = *line->geometry()->elements().front();
    // 300 vertices give 600 mesh vertices, and the largest index, 599, does not fit in one byte,
    // so each index takes two.
    EXPECT_EQ(element.bytesPerIndex(), 2);
    EXPECT_EQ(element.maxIndex(), 599u);
}

// A long line is built into storage that earlier lines left behind (filled with NaN
// here, as if they had held anything): the geometry is still exactly the one written
// out plainly from the filtered vertices, value for value, with its box and indices.
TEST_F(PolylineNodeTest, LongLineIsBuiltExactlyIntoReusedStorage) {
    constexpr std::size_t kVertices = 6000;
    auto& recycler = scn::StorageRecycler::shared();
    // Each buffer taken from the shared recycler is filled with quiet NaN and given back. 6 ×
    // kVertices floats is the size of one source of the mesh: two mesh vertices of three floats
    // for each line vertex.
    for (std::size_t size : {6 * kVertices, 6 * kVertices, 6 * kVertices, 6 * kVertices}) {
        auto floats = recycler.floats(size);
        std::fill(floats.begin(), floats.end(), std::numeric_limits<float>::quiet_NaN());
        recycler.giveBack(std::move(floats));
    }
    // Index storage gets the same treatment with 0xEE bytes: 12 bytes per vertex covers six
    // two-byte indices per segment.
    auto bytes = recycler.bytes(12 * kVertices);
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0xEE});
    recycler.giveBack(std::move(bytes));

    // Winding, with a repeat now and then that the filter takes out.
    std::vector<cl::LocationPtr> vertices;
    auto position = kTarget;
    // Steps of 1.5 m whose bearing swings with a sine and alternates by ±25 degrees. Every 97th
    // step, i = 0 among them, is pushed twice, and the loop stops at exactly kVertices entries.
    for (std::size_t i = 0; vertices.size() < kVertices; ++i) {
        position = metresFrom(position, 40 * std::sin(i * 0.07) + (i % 2 ? 25 : -25), 1.5);
        vertices.push_back(at(position));
        if (i % 97 == 0) {
            vertices.push_back(at(position));
        }
    }
    auto line = PolylineNode::create();
    line->setPolylineVertices(vertices);
    line->setMap(view);
    // The expected vertices come from the same filter, and the node must hold exactly that list
    // after it is attached.
    const auto kept = PolylineVertexFilter::filtered(vertices);
    ASSERT_EQ(line->polylineVertices(), kept);
    // At least one repeat must be removed, so the mesh is built from fewer vertices than the
    // recycled storage was sized for.
    ASSERT_LT(kept.size(), vertices.size());

    std::vector<Eigen::Vector2f> points;
    for (const auto& vertex : kept) {
        const OpenGlPoint p = ElementGeometry::offsetFromInitialMapPoint(
            vertex->coordinate(), projection()->initialMapPoint());
        // Reference points are offsets from the projection's initial map point, with y negated, as
        // the comparisons below expect the node to store them.
        points.emplace_back(static_cast<float>(p.x), -static_cast<float>(p.y));
    }
    const std::size_t n = points.size();
    std::vector<float> positions, normals;
    scn::BoundingBox box;
    for (std::size_t j = 0; j < n; ++j) {
        // The direction into vertex j; the first vertex, which has no incoming segment, uses the
        // first segment instead.
        const Eigen::Vector2f d = j == 0 ? points[1] - points[0] : points[j] - points[j - 1];
        for (float side : {-1.0f, 1.0f}) {
            positions.insert(positions.end(), {points[j].x(), points[j].y(), 0.0f});
            // The normal is d turned a quarter turn, with its length left as it is. For d = (1,
            // 0), side −1 gives (0, −1) and side +1 gives (0, 1). Both mesh vertices share the
            // point's position.
            normals.insert(normals.end(), {side * -d.y(), side * d.x(), 0.0f});
        }
        box.include(scn::Vector3(points[j].x(), points[j].y(), 0));
    }
    const auto& geometry = *line->geometry();
    // The sources come in the order positions, normals, tangents.
    ASSERT_EQ(geometry.sources().size(), 3u);
    EXPECT_EQ(geometry.sources()[0]->data(), positions);
    EXPECT_EQ(geometry.sources()[1]->data(), normals);
    const auto& tangents = geometry.sources()[2]->data();
    ASSERT_EQ(tangents.size(), 6 * n);
    for (std::size_t j = 0; j < n; ++j) {
        const Eigen::Vector2f in = (j == 0 ? points[1] - points[0] : points[j] - points[j - 1]);
        const Eigen::Vector2f out = (j + 1 < n ? points[j + 1] - points[j] : in);
        // The tangent is the unit bisector of the incoming and outgoing directions. At the last
        // vertex `out` equals `in`, so it is the direction of the last segment.
        const Eigen::Vector2f t = (in.normalized() + out.normalized()).normalized();
        // k takes the values 6j and 6j + 3, the two mesh vertices of point j, which share one
        // tangent.
        for (std::size_t k = 6 * j; k < 6 * j + 6; k += 3) {
            ASSERT_NEAR(tangents[k], t.x(), 1e-6f) << j;
            ASSERT_NEAR(tangents[k + 1], t.y(), 1e-6f) << j;
            ASSERT_EQ(tangents[k + 2], 0.0f) << j;
        }
    }
    EXPECT_EQ(geometry.boundingBox(), box);
    const auto& element = *geometry.elements().front();
    ASSERT_EQ(element.indexCount(), 6 * (n - 1));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::uint32_t b = static_cast<std::uint32_t>(2 * i);
        // b is the first mesh vertex of point i. The segment is the triangles (b+1, b, b+2) and
        // (b+1, b+2, b+3), so for i = 1: 3, 2, 4, 3, 4, 5.
        const std::uint32_t six[] = {b + 1, b, b + 2, b + 1, b + 2, b + 3};
        for (std::size_t k = 0; k < 6; ++k) {
            ASSERT_EQ(element.indexAt(6 * i + k), six[k]) << i;
        }
    }
    // The largest index is the second mesh vertex of the last point: 2n − 1.
    EXPECT_EQ(element.maxIndex(), 2 * n - 1);
}

TEST_F(PolylineNodeTest, WidthInMapPointsFollowsTheZoomEveryFrame) {
    auto line = PolylineNode::create();
    line->setPolylineVertices(route());
    line->setWidth(8);
    line->setMap(view);
    runFor(0.05);
    // The first frame sets the rendering order from the default zIndex 28, less 100.
    EXPECT_EQ(line->renderingOrder(), 28 - 100);
    const float atNineteen = line->widthInMapPoints();
    // The width in map points is 8 view points × the projection's map-to-screen ratio × 2^(22 −
    // internal zoom), within 0.1 %.
    EXPECT_NEAR(atNineteen,
                8 * projection()->mapPointScreenPointRatio() * std::exp2(22.0 - internalZoom()),
                1e-3 * atNineteen);
    moveCamera(0, 0, 21);
    // Each zoom level halves the value, so a quarter means two levels closer, with no call on the
    // line itself.
    EXPECT_NEAR(line->widthInMapPoints(), atNineteen / 4, 1e-3 * atNineteen);
}

// With no vertices, neither a direct update nor frames on a map change the rendering order, even
// though zIndex is 5.
TEST_F(PolylineNodeTest, LineWithoutVerticesOrProjectionIsLeftUntouched) {
    auto line = PolylineNode::create();
    line->setZIndex(5);
    line->update(18, 0, 0);
    EXPECT_EQ(line->renderingOrder(), 0);
    line->setMap(view);
    runFor(0.05);
    EXPECT_EQ(line->renderingOrder(), 0);
}

TEST_F(PolylineNodeTest, UniformsAreBoundFromTheLineAtDrawTime) {
    auto line = PolylineNode::create();
    line->setPolylineVertices(route());
    line->setColor(cg::Color::rgba(1, 0.5, 0, 0.5));
    line->setMap(view);
    runFor(0.05);
    std::vector<std::string> bound;
    for (const auto& [symbol, handler] : line->material()->bindingHandlers()) {
        bound.push_back(symbol);
    }
    EXPECT_EQ(bound, (std::vector<std::string>{"u_lineWidth", "u_color1", "u_color2"}));
    EXPECT_EQ(line->widthInMapPoints(), static_cast<const LineStyle&>(*line).widthInMapPoints());
    // Premultiplying (1, 0.5, 0, 0.5) multiplies each colour channel by the alpha 0.5: (0.5, 0.25,
    // 0, 0.5).
    EXPECT_EQ(LineShader::premultiplied(line->color()), scn::Vector4(0.5f, 0.25f, 0, 0.5f));
    EXPECT_TRUE(line->material()->readsFromDepthBuffer() == false);
    EXPECT_TRUE(line->material()->isDoubleSided());
}

// The factory's line starts detached, with no map and no scene parent. It is a PolylineNode
// underneath, and attaching it builds the geometry.
TEST_F(PolylineNodeTest, FactoryMakesDetachedLinesWithTheirVertices) {
    auto factory = QuorvelMapEngineFactory::lookup();
    ASSERT_TRUE(factory);
    auto line = factory->createMapPolylineWithVertices(route());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->polylineVertices().size(), 3u);
    EXPECT_EQ(line->map(), nullptr);
    auto node = std::dynamic_pointer_cast<PolylineNode>(line);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->parent(), nullptr);
    line->setMap(view);
    EXPECT_NE(node->geometry(), nullptr);
}

// --- Rendering -------------------------------------------------------------------------

// How many view points of the row through `p` are blue, within 40 points of `p`.
double blueRunAcross(const gfx::ImagePtr& frame, cg::Point p) {
    // Converts p to pixels with the frame's scale and scans ±40 view points along that row. Pixels
    // within 60 of blue are counted, and the count is divided back into view points: at scale 2
    // the reach is 80 pixels, and 20 blue pixels make 10 points.
    const double scale = frame->scale();
    const int x = static_cast<int>(p.x * scale);
    const int y = static_cast<int>(p.y * scale);
    const int reach = static_cast<int>(40 * scale);
    int count = 0;
    for (int dx = -reach; dx <= reach; ++dx) {
        if (pixelNear(frame->pixelAt(x + dx, y), kBluePixel, 60)) {
            ++count;
        }
    }
    return count / scale;
}

struct CameraCase {
    float zoom;
    double tilt;
};

class PolylineRendering : public PolylineNodeTest,
                          public testing::WithParamInterface<CameraCase> {};

// A north-south line 10 view points wide measures 10 pixels across at the camera
// target, whatever the zoom and the tilt.
TEST_P(PolylineRendering, LineKeepsItsWidthInViewPoints) {
    // Skipped where no renderer is available.
    QV_REQUIRE_OPENGL(hasRenderer());
    auto line = PolylineNode::create();
    line->setPolylineVertices(route());
    line->setWidth(10);
    line->setMap(view);
    moveCamera(0, GetParam().tilt, GetParam().zoom);
    auto frame = snapshot();
    ASSERT_TRUE(frame);
    // The route's north leg passes through kTarget, so the row at its screen position crosses the
    // line.
    const cg::Point centre = projection()->screenCoordinateFor(kTarget);
    EXPECT_NEAR(blueRunAcross(frame, centre), 10, 1);
    EXPECT_TRUE(pixelNear(pixelAt(frame, centre), kBluePixel));
    // 8 points east lies beyond the half-width of 5, so it must be background.
    EXPECT_TRUE(pixelNear(pixelAt(frame, {centre.x + 8, centre.y}), kWhitePixel));
}

// Two untilted zooms on either side of 19, and one camera tilted by 40.
INSTANTIATE_TEST_SUITE_P(Cameras, PolylineRendering,
                         testing::Values(CameraCase{18.5f, 0}, CameraCase{20.5f, 0},
                                         CameraCase{19.0f, 40}));

}  // namespace

}  // namespace polyline_node_test
