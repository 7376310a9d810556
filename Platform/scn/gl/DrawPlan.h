#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "Platform/gfx/Image.h"
#include "Platform/scn/Material.h"
#include "Platform/scn/Types.h"
#include "Platform/scn/gl/MeshCache.h"
#include "Platform/scn/gl/RasterState.h"

namespace scn::gl {

// The draws of one frame in drawing order, planned before the first is issued.
//
// An element that the built-in program draws and that keeps its triangles is carried
// into clip space here, on the processor, and appended to one vertex stream for the
// whole frame. Elements that follow each other in the drawing order with the same
// look (picture or colour, opacity, depth use and culling) become one draw: the driver
// draws the triangles of a draw in order, so the pixels are those of one draw per
// element, while the driver's work per draw is paid once. Everything else (custom
// programs, large elements) is a draw of its own in its place, and ends the run.
class DrawPlan {
  public:
    static constexpr int kFloatsPerVertex = 6;  // clip-space x, y, z, w; then u, v

    // What the elements of one streamed draw share.
    struct Look {
        gfx::ImagePtr image;            // null: the colour alone
        std::array<float, 4> colour{};  // premultiplied, opacity applied
        RasterState raster;
    };
    struct StreamedDraw {
        Look look;
        GLint first = 0;    // first vertex in the stream
        GLsizei count = 0;  // vertices
        std::size_t triangles = 0;
    };
    struct DirectDraw {
        std::uint32_t item = 0;  // place in the draw list's items
        const Mesh* mesh = nullptr;
        std::uint32_t element = 0;
        MaterialPtr material;  // held: a binding handler may replace it mid-frame
        RasterState raster;
    };
    using Step = std::variant<StreamedDraw, DirectDraw>;

    // Joining is on at first; off, each streamed element is a draw of its own (the
    // same vertices, the same pixels).
    void setJoinsDraws(bool on) { joins_ = on; }
    bool joinsDraws() const { return joins_; }

    // Empties the plan, keeping its storage for the next frame.
    void clear();
    // Appends `element`'s kept triangles carried by `modelViewProjection`.
    void addStreamed(const Mesh::Element& element, const Eigen::Matrix4f& modelViewProjection,
                     const gfx::ImagePtr& image, const std::array<float, 4>& colour,
                     const RasterState& raster);
    void addDirect(DirectDraw draw);
    // Once every draw is planned: a draw that writes depth without testing it, after
    // the last draw that tests depth, writes what nobody reads (each frame clears the
    // depth buffer first), so it neither tests nor writes. The colours stay the same;
    // the rasteriser is spared the depth traffic.
    void dropUnreadDepthWrites();

    const std::vector<Step>& steps() const { return steps_; }
    // kFloatsPerVertex floats per vertex of every streamed draw.
    const std::vector<float>& stream() const { return stream_; }

  private:
    bool joins_ = true;
    std::vector<Step> steps_;
    std::vector<float> stream_;
};

}  // namespace scn::gl
