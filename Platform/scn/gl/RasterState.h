#pragma once

#include <GLES2/gl2.h>

namespace scn {
class Material;
}  // namespace scn

namespace scn::gl {

class GlStateCache;

// How one draw meets the depth buffer and which faces it culls, as one value that
// draws can compare: draws of equal raster state may be joined.
struct RasterState {
    bool depthTest = false;
    GLenum depthFunc = GL_LEQUAL;
    bool depthMask = true;
    bool cullFace = false;
    GLenum frontFace = GL_CCW;

    bool operator==(const RasterState&) const = default;

    // What `material` asks for, drawn through a transform (view times model) whose
    // 3 x 3 part has the determinant `determinant`: a mirroring transform turns the
    // winding over.
    static RasterState of(const Material& material, double determinant);
    void applyTo(GlStateCache& state) const;
};

}  // namespace scn::gl
