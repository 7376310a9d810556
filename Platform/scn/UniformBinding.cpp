#include "Platform/scn/UniformBinding.h"

#include <GLES2/gl2.h>

namespace scn {

void UniformBinding::setFloat(float value) {
    glUniform1f(location_, value);
}

void UniformBinding::setVector2(const Vector2& value) {
    glUniform2f(location_, value.x(), value.y());
}

void UniformBinding::setVector3(const Vector3& value) {
    glUniform3f(location_, value.x(), value.y(), value.z());
}

void UniformBinding::setVector4(const Vector4& value) {
    glUniform4f(location_, value.x(), value.y(), value.z(), value.w());
}

void UniformBinding::setMatrix4(const Matrix4& value) {
    // Eigen keeps column-major storage, as OpenGL ES expects (no transpose in ES 2.0).
    glUniformMatrix4fv(location_, 1, GL_FALSE, value.data());
}

void UniformBinding::setInt(int value) {
    glUniform1i(location_, value);
}

}  // namespace scn
