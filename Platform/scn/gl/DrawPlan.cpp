/*
 * Builds one frame's draw steps. Streamed draws have their vertices transformed on the CPU into
 * stream_ as clip-space positions plus texture coordinates; direct draws are stored as given. With
 * joins_ on, a streamed element with the same image, colour and raster state as the streamed step
 * just before it extends that step. dropUnreadDepthWrites runs backward over the finished steps.
 */
#include "Platform/scn/gl/DrawPlan.h"

#include <type_traits>

namespace scn::gl {

void DrawPlan::clear() {
    steps_.clear();
    stream_.clear();
}

void DrawPlan::addStreamed(const Mesh::Element& element, const Eigen::Matrix4f& modelViewProjection,
                           const gfx::ImagePtr& image, const std::array<float, 4>& colour,
                           const RasterState& raster) {
    // An element without triangles adds neither vertices nor a step.
    if (element.triangles.empty()) {
        return;
    }
    // first counts vertices, not floats. Example: after 12 streamed vertices, the next element
    // starts at vertex 12.
    const std::size_t first = stream_.size() / kFloatsPerVertex;
    stream_.resize(stream_.size() + element.triangles.size() * kFloatsPerVertex);
    float* out = stream_.data() + first * kFloatsPerVertex;
    for (const Mesh::LocalVertex& vertex : element.triangles) {
        // The product the built-in program computes, in the same order.
        const Eigen::Vector4f clip =
            modelViewProjection * Eigen::Vector4f(vertex.x, vertex.y, vertex.z, 1.0f);
        out[0] = clip.x();
        out[1] = clip.y();
        out[2] = clip.z();
        out[3] = clip.w();
        out[4] = vertex.u;
        out[5] = vertex.v;
        out += kFloatsPerVertex;
    }
    const auto count = static_cast<GLsizei>(element.triangles.size());
    // count is vertices and triangles is count / 3.
    const std::size_t triangles = element.triangles.size() / 3;
    // Only the step just added can be extended, and only if it is streamed; its vertices end where
    // these begin, so the joined range stays contiguous.
    if (joins_ && !steps_.empty()) {
        if (auto* last = std::get_if<StreamedDraw>(&steps_.back());
            last && last->look.image == image && last->look.colour == colour &&
            last->look.raster == raster) {
            last->count += count;
            last->triangles += triangles;
            return;
        }
    }
    steps_.push_back(
        StreamedDraw{{image, colour, raster}, static_cast<GLint>(first), count, triangles});
}

void DrawPlan::addDirect(DirectDraw draw) {
    steps_.push_back(std::move(draw));
}

void DrawPlan::dropUnreadDepthWrites() {
    // Walks from the last step back. A draw tested with any function other than GL_ALWAYS reads
    // the depth written before it, so the walk stops there. Example: steps A (GL_LESS), B and C
    // (both GL_ALWAYS) turn off depth on C and B and stop at A.
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        RasterState& raster = std::visit(
            [](auto& draw) -> RasterState& {
                if constexpr (std::is_same_v<std::decay_t<decltype(draw)>, StreamedDraw>) {
                    return draw.look.raster;
                } else {
                    return draw.raster;
                }
            },
            *step);
        if (raster.depthTest && raster.depthFunc != GL_ALWAYS) {
            return;  // this one reads what the draws before it wrote
        }
        // With GL_ALWAYS the test always passes, so disabling it changes no colour output; the
        // depth write is dropped because no later draw reads it. Steps without a depth test are
        // left alone and the walk continues past them.
        if (raster.depthTest) {
            raster.depthTest = false;
            raster.depthMask = false;
        }
    }
}

}  // namespace scn::gl
