/*
 * Compiles a vertex and a fragment shader from source and links them into an owned program, or
 * yields none with a readable reason in `error`. Each stage stops at the first failure, so `error`
 * holds only the stage that failed; infoLog turns the driver's log for a shader or a program into
 * that text. The compiled shaders are held by UniqueShader owners and released when build returns,
 * whether it succeeds or not.
 */
#include "Platform/scn/gl/ShaderProgram.h"

#include <algorithm>

namespace scn::gl {

namespace {

std::string infoLog(GLuint object, bool isShader) {
    GLint length = 0;
    if (isShader) {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The buffer holds at least one character, so the driver always gets somewhere to write, even
    // when it reports a log length of zero.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    GLsizei written = 0;
    if (isShader) {
        glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), &written, log.data());
    } else {
        glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), &written, log.data());
    }
    // `written` leaves out the terminating NUL, so this trims the padding; a negative count is
    // taken as zero.
    log.resize(static_cast<std::size_t>(std::max(written, 0)));
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) {
        log.pop_back();
    }
    // A log that is empty, or only newlines and spaces, becomes a fixed text so the message never
    // ends at its colon.
    return log.empty() ? "(no details from the driver)" : log;
}

UniqueShader compileShader(GLenum type, const std::string& source, std::string& error) {
    // Any type other than GL_VERTEX_SHADER is named fragment in the message.
    const char* kind = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
    // An empty source is refused before any GL object is made, e.g. "The fragment shader is
    // empty".
    if (source.empty()) {
        error = std::string("The ") + kind + " shader is empty";
        return {};
    }
    UniqueShader shader(glCreateShader(type));
    const char* text = source.c_str();
    glShaderSource(shader.get(), 1, &text, nullptr);
    glCompileShader(shader.get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error =
            std::string("The ") + kind + " shader did not compile: " + infoLog(shader.get(), true);
        return {};
    }
    return shader;
}

}  // namespace

std::optional<ShaderProgram> ShaderProgram::build(const std::string& vertexSource,
                                                  const std::string& fragmentSource,
                                                  std::string& error) {
    UniqueShader vertex = compileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) {
        return std::nullopt;
    }
    // Reached only when the vertex shader compiled, so a later stage never overwrites an earlier
    // error.
    UniqueShader fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        return std::nullopt;
    }
    UniqueProgram program(glCreateProgram());
    glAttachShader(program.get(), vertex.get());
    glAttachShader(program.get(), fragment.get());
    glLinkProgram(program.get());
    // The shaders go with their owners; the linked program keeps what it needs.
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "The program did not link: " + infoLog(program.get(), false);
        return std::nullopt;
    }
    // On success `error` is left as it was.
    return ShaderProgram(std::move(program));
}

GLint ShaderProgram::attributeLocation(const std::string& symbol) const {
    return glGetAttribLocation(program_.get(), symbol.c_str());
}

GLint ShaderProgram::uniformLocation(const std::string& symbol) const {
    return glGetUniformLocation(program_.get(), symbol.c_str());
}

}  // namespace scn::gl
