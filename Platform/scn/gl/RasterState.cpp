#include "Platform/scn/gl/RasterState.h"

#include "Platform/scn/Material.h"
#include "Platform/scn/gl/GlStateCache.h"

namespace scn::gl {

RasterState RasterState::of(const Material& material, double determinant) {
    RasterState raster;
    if (material.readsFromDepthBuffer()) {
        raster.depthTest = true;
        raster.depthFunc = GL_LEQUAL;
    } else if (material.writesToDepthBuffer()) {
        // OpenGL writes depth only while the test is on: a test that always passes.
        raster.depthTest = true;
        raster.depthFunc = GL_ALWAYS;
    }
    raster.depthMask = material.writesToDepthBuffer();
    // Back faces are culled unless the material is double-sided.
    raster.cullFace = !material.isDoubleSided();
    if (raster.cullFace && determinant < 0) {
        raster.frontFace = GL_CW;
    }
    return raster;
}

void RasterState::applyTo(GlStateCache& state) const {
    state.depthTest = depthTest;
    if (depthTest) {
        state.depthFunc = depthFunc;
    }
    state.depthMask = depthMask;
    state.cullFace = cullFace;
    if (cullFace) {
        state.frontFace = frontFace;
    }
}

}  // namespace scn::gl
