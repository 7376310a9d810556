/*
 * Sets uniform values for a custom program. A normal binding calls the matching glUniform on
 * location_. A recording binding instead appends a kind tag and the exact bits of the values, so
 * two recordings are equal exactly when the handlers set the same kinds of value with
 * bit-identical contents in the same order.
 */
#include "Platform/scn/UniformBinding.h"

#include <GLES2/gl2.h>

#include <bit>

namespace scn {

UniformBinding UniformBinding::recording(const std::string& symbol, const Node& node,
                                         std::vector<std::uint64_t>& record) {
    UniformBinding binding(symbol, -1, node);
    // The record is held by pointer, so the caller's vector must outlive the binding.
    binding.record_ = &record;
    return binding;
}

void UniformBinding::record(std::uint64_t kind, const float* values, int count) {
    record_->push_back(kind);
    for (int i = 0; i < count; ++i) {
        // Each float takes one 64-bit entry holding its 32 bits unchanged, so 0.0 and -0.0 record
        // differently. Example: setVector2(1, 2) appends three entries: 2, then the bits of 1.0f,
        // then the bits of 2.0f.
        record_->push_back(std::bit_cast<std::uint32_t>(values[i]));
    }
}

void UniformBinding::setFloat(float value) {
    if (record_) {
        record(1, &value, 1);
        return;
    }
    glUniform1f(location_, value);
}

void UniformBinding::setVector2(const Vector2& value) {
    if (record_) {
        record(2, value.data(), 2);
        return;
    }
    glUniform2f(location_, value.x(), value.y());
}

void UniformBinding::setVector3(const Vector3& value) {
    if (record_) {
        record(3, value.data(), 3);
        return;
    }
    glUniform3f(location_, value.x(), value.y(), value.z());
}

void UniformBinding::setVector4(const Vector4& value) {
    if (record_) {
        record(4, value.data(), 4);
        return;
    }
    glUniform4f(location_, value.x(), value.y(), value.z(), value.w());
}

void UniformBinding::setMatrix4(const Matrix4& value) {
    if (record_) {
        // The matrix is recorded in the column-major order that data() gives.
        record(16, value.data(), 16);
        return;
    }
    // Eigen keeps column-major storage, as OpenGL ES expects (no transpose in ES 2.0).
    glUniformMatrix4fv(location_, 1, GL_FALSE, value.data());
}

void UniformBinding::setInt(int value) {
    if (record_) {
        // Tag 5 differs from the float tags 1 to 4 and 16. A negative int such as -1 is stored as
        // 4294967295, not sign-extended.
        record_->push_back(5);
        record_->push_back(static_cast<std::uint32_t>(value));
        return;
    }
    glUniform1i(location_, value);
}

}  // namespace scn
