#pragma once

#include <memory>

#include "Platform/cg/Color.h"
#include "Platform/scn/Material.h"
#include "Platform/scn/Program.h"
#include "Platform/scn/Types.h"

// What the line material reads from its line at every draw.
class LineStyle {
  public:
    virtual ~LineStyle() = default;
    // The line width in scene units (zoom-22 map points) for the current zoom.
    virtual float widthInMapPoints() const = 0;
    virtual cg::Color color() const = 0;
};

// The engine's line shader program (GLSL ES 1.00) and the material that draws a
// LineMesh with it. The vertex shader moves every vertex of the mesh along its miter
// (the tangent turned a quarter to the left) by half the line width, lengthened so the
// line keeps its width across a corner; the fragment shader fills with one colour.
//
// Symbols: attributes a_position (vertex), a_normal (normal), a_tagent (tangent),
// textureCoordinate (texture coordinate); uniforms u_modelViewProjection (transform),
// u_lineWidth (width in scene units), u_color1 (premultiplied fill colour) and
// u_color2 (bound, not used by the fill).
class LineShader {
  public:
    static const char* const kLineVertexShaderString;
    static const char* const kLineFragmentShaderString;

    // A new program with the sources and the symbol semantics.
    static scn::ProgramPtr makeProgram();

    // A material that draws with `program`, binding u_lineWidth, u_color1 and u_color2
    // from `style` at every draw. It holds the style weakly and binds nothing once the
    // style is gone. It reads no depth (the rendering order decides what lies on top),
    // is double-sided and uses transparency mode RGB zero.
    static scn::MaterialPtr makeMaterial(scn::ProgramPtr program,
                                         std::weak_ptr<const LineStyle> style);

    // Red, green and blue multiplied by alpha, then alpha.
    static scn::Vector4 premultiplied(const cg::Color& color);
    // The value bound to u_color2.
    static scn::Vector4 secondColor() { return {0.5f, 0.0f, 0.0f, 0.5f}; }
};
