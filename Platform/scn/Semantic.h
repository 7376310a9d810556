#pragma once

namespace scn {

// What a geometry source holds, and what a symbol of a custom shader program stands
// for. The first five name per-vertex data; the transforms are per-draw matrices.
enum class Semantic {
    Vertex,
    Normal,
    TextureCoordinate,
    Tangent,
    Color,
    ModelTransform,
    ViewTransform,
    ProjectionTransform,
    ModelViewTransform,
    ModelViewProjectionTransform,
};

inline bool isVertexSemantic(Semantic s) {
    return s == Semantic::Vertex || s == Semantic::Normal || s == Semantic::TextureCoordinate ||
           s == Semantic::Tangent || s == Semantic::Color;
}

}  // namespace scn
