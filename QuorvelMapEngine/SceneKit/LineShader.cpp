/*
 * Holds the line shader sources, a program that ties scene semantics to their attribute and
 * uniform names, and a material whose binding handlers read a LineStyle at every draw.
 * makeMaterial takes the program that makeProgram returns.
 */
#include "QuorvelMapEngine/SceneKit/LineShader.h"

#include <utility>

#include "Platform/scn/UniformBinding.h"

// A point's two vertices carry opposite normals but one tangent, so the dot product flips sign and
// they move to opposite sides. On a straight run miter and normal align, and the offset is half
// the width (2 for width 4). At a right-angle corner the dot is about 0.707, which gives about
// 2.83.
const char* const LineShader::kLineVertexShaderString = R"(#version 100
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
    float miterLength = (u_lineWidth * 0.5) / dot(miter, normal);
    vec2 translated = a_position.xy + miter * miterLength;
    gl_Position = u_modelViewProjection * vec4(translated, a_position.zw);
    texcoord = textureCoordinate;
}
)";

const char* const LineShader::kLineFragmentShaderString = R"(#version 100
uniform lowp vec4 u_color1;
uniform lowp vec4 u_color2;
varying highp vec2 texcoord;

void main() {
    gl_FragColor = u_color1;
}
)";

// Each name must match its spelling in the shader sources, or that input goes unbound.
scn::ProgramPtr LineShader::makeProgram() {
    auto program = scn::Program::create(kLineVertexShaderString, kLineFragmentShaderString);
    program->setSemantic(scn::Semantic::Vertex, "a_position");
    program->setSemantic(scn::Semantic::Normal, "a_normal");
    program->setSemantic(scn::Semantic::TextureCoordinate, "textureCoordinate");
    program->setSemantic(scn::Semantic::Tangent, "a_tagent");
    program->setSemantic(scn::Semantic::ModelViewProjectionTransform, "u_modelViewProjection");
    return program;
}

scn::MaterialPtr LineShader::makeMaterial(scn::ProgramPtr program,
                                          std::weak_ptr<const LineStyle> style) {
    auto material = scn::Material::create();
    // Each handler locks the weak style at every draw; once the style is gone, nothing is set.
    material->handleBindingOfSymbol("u_lineWidth", [style](scn::UniformBinding& binding) {
        if (auto line = style.lock()) {
            binding.setFloat(line->widthInMapPoints());
        }
    });
    material->handleBindingOfSymbol("u_color1", [style](scn::UniformBinding& binding) {
        if (auto line = style.lock()) {
            binding.setVector4(premultiplied(line->color()));
        }
    });
    material->handleBindingOfSymbol("u_color2", [style](scn::UniformBinding& binding) {
        if (style.lock()) {
            binding.setVector4(secondColor());
        }
    });
    material->setReadsFromDepthBuffer(false);
    material->setTransparencyMode(scn::TransparencyMode::RGBZero);
    material->setDoubleSided(true);
    material->setProgram(std::move(program));
    return material;
}

// For example, (1, 0.5, 0) at alpha 0.5 gives (0.5, 0.25, 0, 0.5).
scn::Vector4 LineShader::premultiplied(const cg::Color& color) {
    const auto alpha = static_cast<float>(color.alpha);
    return {static_cast<float>(color.red) * alpha, static_cast<float>(color.green) * alpha,
            static_cast<float>(color.blue) * alpha, alpha};
}
