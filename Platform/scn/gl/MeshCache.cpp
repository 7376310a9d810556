/*
 * Builds and keeps the GPU copy of each geometry, keyed by the geometry's identifier and checked
 * against its revision and whether its owner still exists. meshFor returns the stored Mesh or
 * resets it and uploads anew. upload makes one buffer per usable source, then uploadElement checks
 * each element's indices and, by index count, keeps its triangles, unrolls it or uploads an index
 * buffer. Whenever GPU objects may be let go (replaced content, a sweep that erases meshes),
 * state_ forgets everything, since the driver can hand out the released names again.
 */
#include "Platform/scn/gl/MeshCache.h"

#include <cstring>
#include <limits>

#include "Platform/scn/Geometry.h"
#include "Platform/scn/gl/GlStateCache.h"

namespace scn::gl {

namespace {

// A source shorter than the vertex source would be read past its end.
bool isUsable(const GeometrySource& source, std::size_t vertexCount) {
    // A source with no data is also rejected, so a geometry of zero vertices keeps no sources.
    return source.vectorCount() >= vertexCount && !source.data().empty();
}

}  // namespace

const Mesh::VertexArray* Mesh::source(const Element& element, Semantic semantic) const {
    // An element without an index buffer reads its own unrolled arrays; an indexed one reads the
    // mesh's shared sources. The first array with the semantic wins; null when none matches.
    for (const auto& array : element.buffer ? sources : element.unrolled) {
        if (array.semantic == semantic) {
            return &array;
        }
    }
    return nullptr;
}

Mesh& MeshCache::meshFor(const std::shared_ptr<Geometry>& geometry, Hint& hint) {
    // The hint counts only if it names this geometry and was written in the current generation;
    // sweep bumps the generation when it erases meshes, so hint.mesh is dereferenced, by
    // short-circuit, only after both tests pass.
    if (hint.geometry == geometry->identifier() && hint.generation == generation_ &&
        hint.mesh->revision == geometry->revision()) {
        return *hint.mesh;
    }
    Mesh& mesh = meshFor(geometry);
    hint = {geometry->identifier(), generation_, &mesh};
    return mesh;
}

Mesh& MeshCache::meshFor(const std::shared_ptr<Geometry>& geometry) {
    // operator[] inserts an empty Mesh on first sight; its expired owner forces an upload.
    Mesh& mesh = meshes_[geometry->identifier()];
    // An expired owner means the stored content belonged to a geometry that is gone, so it is
    // rebuilt even at an equal revision.
    if (mesh.revision == geometry->revision() && !mesh.owner.expired()) {
        return mesh;
    }
    // A freshly inserted mesh has nothing to let go, so the state cache keeps what it knows.
    const bool replacing = !mesh.sources.empty() || !mesh.elements.empty();
    mesh = Mesh{};
    if (replacing) {
        // Buffers may have gone with the old content; their names can come back.
        state_.forgetAll();
    }
    mesh.owner = geometry;
    mesh.revision = geometry->revision();
    upload(mesh, *geometry);
    return mesh;
}

void MeshCache::upload(Mesh& mesh, const Geometry& geometry) {
    mesh.vertexCount = geometry.vertexCount();
    for (const auto& source : geometry.sources()) {
        // Unusable sources are skipped; the elements still upload, and draws find no array for
        // that semantic.
        if (!isUsable(*source, mesh.vertexCount)) {
            continue;
        }
        mesh.sources.push_back({source->semantic(), source->componentsPerVector(),
                                pool_.obtain(GL_ARRAY_BUFFER, source->data().data(),
                                             source->data().size() * sizeof(float))});
    }
    for (const auto& element : geometry.elements()) {
        mesh.elements.push_back(uploadElement(*element, geometry, mesh));
    }
}

void MeshCache::unroll(const GeometryElement& element, const Geometry& geometry, const Mesh& mesh,
                       Mesh::Element& out) {
    // Each usable source's vectors are copied in index order, so vertex i of the result is the
    // vertex named by index i: indices 0,1,2,2,1,3 with 3 components give 18 floats, drawn as 6
    // vertices without indices.
    const std::size_t count = element.indexCount();
    std::vector<float> data;
    for (const auto& source : geometry.sources()) {
        if (!isUsable(*source, mesh.vertexCount)) {
            continue;
        }
        const auto components = static_cast<std::size_t>(source->componentsPerVector());
        data.clear();
        data.reserve(count * components);
        for (std::size_t i = 0; i < count; ++i) {
            // Indices were checked against vertexCount before this runs, and isUsable guarantees
            // that many vectors, so the read stays inside the data.
            const auto* vertex = source->data().data() + element.indexAt(i) * components;
            data.insert(data.end(), vertex, vertex + components);
        }
        out.unrolled.push_back(
            {source->semantic(), source->componentsPerVector(),
             pool_.obtain(GL_ARRAY_BUFFER, data.data(), data.size() * sizeof(float))});
    }
}

void MeshCache::keepTriangles(const GeometryElement& element, const Geometry& geometry,
                              const Mesh& mesh, Mesh::Element& out) {
    // Only the first usable position source and the first usable texture-coordinate source are
    // read; later ones of the same semantic are ignored.
    const GeometrySource* positions = nullptr;
    const GeometrySource* coordinates = nullptr;
    for (const auto& source : geometry.sources()) {
        if (!isUsable(*source, mesh.vertexCount)) {
            continue;
        }
        if (source->semantic() == Semantic::Vertex && !positions) {
            positions = source.get();
        } else if (source->semantic() == Semantic::TextureCoordinate && !coordinates) {
            coordinates = source.get();
        }
    }
    // A missing source leaves its fields at 0; a one-component position gives y and z of 0.
    auto vertexAt = [&](std::uint32_t index) {
        Mesh::LocalVertex vertex;
        if (positions) {
            const auto n = static_cast<std::size_t>(positions->componentsPerVector());
            const float* p = positions->data().data() + index * n;
            vertex.x = p[0];
            vertex.y = n > 1 ? p[1] : 0.0f;
            vertex.z = n > 2 ? p[2] : 0.0f;
        }
        if (coordinates) {
            const auto n = static_cast<std::size_t>(coordinates->componentsPerVector());
            const float* c = coordinates->data().data() + index * n;
            vertex.u = c[0];
            vertex.v = n > 1 ? c[1] : 0.0f;
        }
        return vertex;
    };
    const std::size_t count = element.indexCount();
    out.streamable = true;
    // Only whole triangles are kept: 7 indices give two triangles, and the seventh index is
    // dropped.
    if (element.primitiveType() == PrimitiveType::Triangles) {
        out.triangles.reserve(count - count % 3);
        for (std::size_t i = 0; i + 2 < count; i += 3) {
            for (std::size_t k = 0; k < 3; ++k) {
                out.triangles.push_back(vertexAt(element.indexAt(i + k)));
            }
        }
        return;
    }
    // A strip: every other triangle is wound the other way round, as the driver reads it.
    for (std::size_t i = 0; i + 2 < count; ++i) {
        const bool odd = i % 2 == 1;
        out.triangles.push_back(vertexAt(element.indexAt(odd ? i + 1 : i)));
        out.triangles.push_back(vertexAt(element.indexAt(odd ? i : i + 1)));
        out.triangles.push_back(vertexAt(element.indexAt(i + 2)));
    }
}

Mesh::Element MeshCache::uploadElement(const GeometryElement& element, const Geometry& geometry,
                                       const Mesh& mesh) {
    const std::size_t vertexCount = mesh.vertexCount;
    Mesh::Element out;
    // Any primitive type other than triangles is drawn as a strip.
    out.mode =
        element.primitiveType() == PrimitiveType::Triangles ? GL_TRIANGLES : GL_TRIANGLE_STRIP;
    out.primitives = element.primitiveCount();
    const std::size_t count = element.indexCount();
    // Checked before anything is uploaded, so a faulty element has no buffers and a count of 0.
    if (count > 0 && element.maxIndex() >= vertexCount) {
        out.fault = "A geometry element refers to vertex " + std::to_string(element.maxIndex()) +
                    " of " + std::to_string(vertexCount);
        return out;
    }
    // count becomes a GLsizei below, so a larger element is refused rather than cut short.
    if (count > static_cast<std::size_t>(std::numeric_limits<GLsizei>::max())) {
        out.fault = "A geometry element has too many indices";
        return out;
    }
    // An empty element is kept, with count 0 and no buffers.
    if (count == 0) {
        return out;
    }
    out.count = static_cast<GLsizei>(count);
    // Up to 96 indices an element both keeps its triangles and is unrolled; from 97 to 256 it
    // keeps its triangles and also gets an index buffer; above 256 it gets only the index buffer.
    if (count <= kLargestStreamed) {
        keepTriangles(element, geometry, mesh, out);
    }
    if (count <= kLargestUnrolled) {
        unroll(element, geometry, mesh, out);
        return out;
    }
    std::vector<std::uint8_t> narrowedIndices;
    const std::vector<std::uint8_t>* bytes = &element.data();
    // 1- and 2-byte indices are uploaded as they stand; any other width takes the 32-bit path.
    switch (element.bytesPerIndex()) {
        case 1:
            out.indexType = GL_UNSIGNED_BYTE;
            break;
        case 2:
            out.indexType = GL_UNSIGNED_SHORT;
            break;
        default:
            if (uintIndices_) {
                out.indexType = GL_UNSIGNED_INT;
            } else if (element.maxIndex() <= std::numeric_limits<std::uint16_t>::max()) {
                // Without 32-bit index support, indices that fit go as 16 bits.
                out.indexType = GL_UNSIGNED_SHORT;
                // Each index is written as two bytes in host order, the order in which the driver
                // reads client-supplied unsigned shorts.
                narrowedIndices.resize(count * 2);
                for (std::size_t i = 0; i < count; ++i) {
                    auto v = static_cast<std::uint16_t>(element.indexAt(i));
                    std::memcpy(narrowedIndices.data() + 2 * i, &v, 2);
                }
                bytes = &narrowedIndices;
            } else {
                out.fault = "32-bit indices are not supported by this driver";
                return out;
            }
            break;
    }
    out.buffer = pool_.obtain(GL_ELEMENT_ARRAY_BUFFER, bytes->data(), bytes->size());
    return out;
}

void MeshCache::sweep() {
    // With kFramesPerSweep at 30, the walk runs on the 30th call and on every 30th call after
    // that.
    if (++framesSinceSweep_ < kFramesPerSweep) {
        return;
    }
    framesSinceSweep_ = 0;
    // Content whose owner is gone: its GPU copy goes too.
    const auto released =
        std::erase_if(meshes_, [](const auto& entry) { return entry.second.owner.expired(); });
    // Bumping generation_ voids every Hint, since some may point at erased meshes. The pool sweeps
    // and the state is forgotten only when something was actually erased.
    if (released > 0) {
        ++generation_;
        pool_.sweep();
        state_.forgetAll();
    }
}

}  // namespace scn::gl
