#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/scn/Semantic.h"
#include "Platform/scn/gl/BufferPool.h"

namespace scn {
class Geometry;
class GeometryElement;
}  // namespace scn

namespace scn::gl {

class GlStateCache;

// One geometry as the GPU holds it: a buffer per usable vertex source and one per
// element, checked once at upload (indices past the vertices make a faulty element).
// Small elements (a quad, a marker) are unrolled into vertex arrays of their own and
// drawn without indices: the driver's indexed path costs more per draw than a few
// repeated vertices, and equal unrolled elements share their buffers. Small elements
// also keep their triangles on the processor's side, so that the renderer can carry
// them into clip space itself and join the elements of many nodes in one draw.
struct Mesh {
    // A vertex of a kept triangle: position and texture coordinates as the built-in
    // program reads them (missing components 0).
    struct LocalVertex {
        float x = 0, y = 0, z = 0;
        float u = 0, v = 0;
    };
    struct VertexArray {
        Semantic semantic;
        GLint components = 0;
        GpuBufferPtr buffer;
    };
    struct Element {
        GpuBufferPtr buffer;  // the indices; none for an unrolled element
        std::vector<VertexArray> unrolled;
        GLenum indexType = GL_UNSIGNED_SHORT;
        GLenum mode = GL_TRIANGLES;
        GLsizei count = 0;
        std::size_t primitives = 0;
        std::string fault;
        // The element's triangles, three vertices each (a strip taken apart with its
        // winding kept), when it has at most kLargestStreamed indices.
        bool streamable = false;
        std::vector<LocalVertex> triangles;
    };

    std::weak_ptr<Geometry> owner;
    std::uint64_t revision = 0;
    std::size_t vertexCount = 0;
    std::vector<VertexArray> sources;  // usable sources only
    std::vector<Element> elements;

    // The vertex data `element` is drawn from.
    const VertexArray* source(const Element& element, Semantic semantic) const;
};

// The meshes of the geometries drawn, by geometry identity and revision: uploaded at
// first use and again after a change, released once their geometry is gone.
class MeshCache {
  public:
    MeshCache(GlStateCache& state, bool uintIndices)
        : state_(state), pool_(state), uintIndices_(uintIndices) {}

    // Where a draw found its mesh last frame: most frames draw the same geometries in
    // the same order, and the hint saves the lookup.
    struct Hint {
        std::uint64_t geometry = 0;
        std::uint64_t generation = 0;
        Mesh* mesh = nullptr;
    };

    Mesh& meshFor(const std::shared_ptr<Geometry>& geometry);
    Mesh& meshFor(const std::shared_ptr<Geometry>& geometry, Hint& hint);
    // Releases the meshes of geometries that are gone. Walking every mesh costs more
    // than a frame of alike items should, so this looks only every few frames; until
    // then a dead geometry's buffers merely wait.
    void sweep();

    // Elements of at most this many indices are unrolled.
    static constexpr std::size_t kLargestUnrolled = 96;
    // Elements of at most this many indices keep their triangles (a rounded plane,
    // the engine's disc, has 204).
    static constexpr std::size_t kLargestStreamed = 256;

  private:
    void upload(Mesh& mesh, const Geometry& geometry);
    Mesh::Element uploadElement(const GeometryElement& element, const Geometry& geometry,
                                const Mesh& mesh);
    void unroll(const GeometryElement& element, const Geometry& geometry, const Mesh& mesh,
                Mesh::Element& out);
    static void keepTriangles(const GeometryElement& element, const Geometry& geometry,
                              const Mesh& mesh, Mesh::Element& out);

    static constexpr int kFramesPerSweep = 30;

    GlStateCache& state_;
    BufferPool pool_;
    bool uintIndices_;
    std::unordered_map<std::uint64_t, Mesh> meshes_;
    std::uint64_t generation_ = 1;  // changes whenever meshes go
    int framesSinceSweep_ = 0;
};

}  // namespace scn::gl
