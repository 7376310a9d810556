#pragma once

#include <GLES2/gl2.h>

#include <optional>
#include <string>

#include "Platform/scn/gl/UniqueGlObject.h"

namespace scn::gl {

// A linked GLSL ES program, owned. Built from vertex and fragment source; a source
// that does not compile or a program that does not link yields none, with the
// driver's reason.
class ShaderProgram {
  public:
    static std::optional<ShaderProgram> build(const std::string& vertexSource,
                                              const std::string& fragmentSource,
                                              std::string& error);

    GLuint name() const { return program_.get(); }
    // -1 where the program has no such active attribute or uniform.
    GLint attributeLocation(const std::string& symbol) const;
    GLint uniformLocation(const std::string& symbol) const;

  private:
    explicit ShaderProgram(UniqueProgram program) : program_(std::move(program)) {}
    UniqueProgram program_;
};

}  // namespace scn::gl
