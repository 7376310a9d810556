#include "Platform/scn/gl/BuiltinProgram.h"

namespace scn::gl {

namespace {

const char* const kVertexShader = R"(#version 100
attribute vec4 a_position;
attribute vec2 a_texcoord;
uniform mat4 u_modelViewProjection;
varying vec2 v_texcoord;
void main() {
    v_texcoord = a_texcoord;
    gl_Position = u_modelViewProjection * vec4(a_position.xyz, 1.0);
}
)";

// Positions that the renderer already carried into clip space, with their w.
const char* const kClipSpaceVertexShader = R"(#version 100
attribute vec4 a_position;
attribute vec2 a_texcoord;
varying vec2 v_texcoord;
void main() {
    v_texcoord = a_texcoord;
    gl_Position = a_position;
}
)";

const char* const kColourFragmentShader = R"(#version 100
precision mediump float;
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

// A variant of its own rather than a branch: a software rasteriser runs both sides of
// a branch for every fragment.
const char* const kTextureFragmentShader = R"(#version 100
precision mediump float;
uniform vec4 u_color;
uniform sampler2D u_texture;
varying vec2 v_texcoord;
void main() {
    gl_FragColor = u_color * texture2D(u_texture, v_texcoord);
}
)";

}  // namespace

std::optional<BuiltinProgram> BuiltinProgram::build(Variant variant, std::string& error) {
    auto program = ShaderProgram::build(
        variant.clipSpacePositions ? kClipSpaceVertexShader : kVertexShader,
        variant.textured ? kTextureFragmentShader : kColourFragmentShader, error);
    if (!program) {
        return std::nullopt;
    }
    return BuiltinProgram(std::move(*program));
}

BuiltinProgram::BuiltinProgram(ShaderProgram program) : program_(std::move(program)) {
    position_ = program_.attributeLocation("a_position");
    texcoord_ = program_.attributeLocation("a_texcoord");
    mvp_ = program_.uniformLocation("u_modelViewProjection");
    colour_ = program_.uniformLocation("u_color");
    // A sampler reads texture unit 0 unless set otherwise, as the renderer uses it.
}

void BuiltinProgram::setModelViewProjection(const float* columnMajor4x4) {
    glUniformMatrix4fv(mvp_, 1, GL_FALSE, columnMajor4x4);
}

void BuiltinProgram::setColour(const std::array<float, 4>& premultiplied) {
    if (sentColour_ != premultiplied) {
        glUniform4f(colour_, premultiplied[0], premultiplied[1], premultiplied[2],
                    premultiplied[3]);
        sentColour_ = premultiplied;
    }
}

}  // namespace scn::gl
