#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <optional>
#include <string>

#include "Platform/scn/gl/ShaderProgram.h"

namespace scn::gl {

// The renderer's own programs: unlit colour, or a texture (on unit 0) times a colour;
// the colour arrives premultiplied and already scaled by the node's opacity. Positions
// are either the geometry's own, moved by a model-view-projection uniform, or already
// in clip space (vertices the renderer transformed itself, for draws that join the
// elements of several nodes). Uniform locations are looked up once; the colour is sent
// only when it changes (a program keeps its uniforms between draws, and only its
// renderer uses it).
class BuiltinProgram {
  public:
    struct Variant {
        bool textured = false;
        bool clipSpacePositions = false;
    };

    static std::optional<BuiltinProgram> build(Variant variant, std::string& error);

    GLuint name() const { return program_.name(); }
    GLint positionLocation() const { return position_; }
    GLint textureCoordinateLocation() const { return texcoord_; }

    // Not used by the clip-space variants.
    void setModelViewProjection(const float* columnMajor4x4);
    void setColour(const std::array<float, 4>& premultiplied);

  private:
    explicit BuiltinProgram(ShaderProgram program);

    ShaderProgram program_;
    GLint position_ = -1;
    GLint texcoord_ = -1;
    GLint mvp_ = -1;
    GLint colour_ = -1;
    std::optional<std::array<float, 4>> sentColour_;
};

}  // namespace scn::gl
