#include "Platform/scn/SceneRenderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/scn/Camera.h"
#include "Platform/scn/Geometry.h"
#include "Platform/scn/GlContext.h"
#include "Platform/scn/Node.h"
#include "Platform/scn/RenderList.h"
#include "Platform/scn/Scene.h"
#include "Platform/scn/UniformBinding.h"

namespace scn {

namespace {

// The built-in program: unlit colour, optionally times a texture; the colour arrives
// premultiplied and already scaled by the node's opacity.
const char* const kBuiltinVertexShader = R"(#version 100
attribute vec4 a_position;
attribute vec2 a_texcoord;
uniform mat4 u_modelViewProjection;
varying vec2 v_texcoord;
void main() {
    v_texcoord = a_texcoord;
    gl_Position = u_modelViewProjection * vec4(a_position.xyz, 1.0);
}
)";

const char* const kBuiltinFragmentShader = R"(#version 100
precision mediump float;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform float u_textured;
varying vec2 v_texcoord;
void main() {
    vec4 colour = u_color;
    if (u_textured > 0.5) {
        colour *= texture2D(u_texture, v_texcoord);
    }
    gl_FragColor = colour;
}
)";

std::string infoLog(GLuint object, bool isShader) {
    GLint length = 0;
    if (isShader) {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    GLsizei written = 0;
    if (isShader) {
        glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), &written, log.data());
    } else {
        glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), &written, log.data());
    }
    log.resize(static_cast<std::size_t>(std::max(written, 0)));
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) {
        log.pop_back();
    }
    return log.empty() ? "(no details from the driver)" : log;
}

GLuint compileShader(GLenum type, const std::string& source, std::string& error) {
    const char* kind = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
    if (source.empty()) {
        error = std::string("The ") + kind + " shader is empty";
        return 0;
    }
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string("The ") + kind + " shader did not compile: " + infoLog(shader, true);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Answers the linked program, or 0 with the reason in `error`.
GLuint buildProgram(const std::string& vertex, const std::string& fragment, std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, error);
    if (!vs) {
        return 0;
    }
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "The program did not link: " + infoLog(program, false);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

Eigen::Matrix4f narrowed(const Eigen::Matrix4d& m) {
    return m.cast<float>();
}

}  // namespace

struct SceneRenderer::Impl {
    struct ElementBuffer {
        GLuint buffer = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
        GLenum mode = GL_TRIANGLES;
        GLsizei count = 0;
        std::size_t primitives = 0;
        std::string fault;
    };
    struct Mesh {
        std::weak_ptr<Geometry> owner;
        std::uint64_t revision = 0;
        std::size_t vertexCount = 0;
        std::vector<std::pair<GeometrySourcePtr, GLuint>> sources;  // usable sources only
        std::vector<ElementBuffer> elements;
    };
    struct Texture {
        std::weak_ptr<const gfx::Image> owner;
        GLuint id = 0;
    };
    struct CustomProgram {
        std::weak_ptr<Program> owner;
        std::uint64_t revision = 0;
        GLuint id = 0;
        std::vector<std::pair<Semantic, GLint>> attributes;
        std::vector<std::pair<Semantic, GLint>> transforms;
        std::unordered_map<std::string, GLint> uniforms;
    };
    struct Builtin {
        GLuint id = 0;
        GLint position = -1, texcoord = -1, mvp = -1, colour = -1, texture = -1, textured = -1;
    };
    struct Matrices {
        Eigen::Matrix4d model, view, projection;
    };

    GlContext* gl = nullptr;
    int width = 0;
    int height = 0;
    GLuint framebuffer = 0;
    GLuint colourTexture = 0;
    GLuint depthBuffer = 0;
    bool framebufferComplete = false;
    cg::Color background = cg::Color::white();
    FrameStatistics statistics;
    std::string lastError;
    bool uintIndices = false;
    bool depth24 = false;
    GLint maxTextureSize = 2048;
    GLint maxFramebufferSize = 2048;
    Builtin builtin;
    std::unordered_map<std::uint64_t, Mesh> meshes;
    std::unordered_map<const gfx::Image*, Texture> textures;
    std::unordered_map<std::uint64_t, CustomProgram> programs;

    bool setUp(std::string& error);
    void tearDown();
    void resizeFramebuffer(int w, int h);
    void releaseFramebuffer();
    void sweepCaches();
    void render(const Scene& scene, const std::shared_ptr<const Node>& pointOfView);
    void drawItem(const DrawItem& item, const Matrices& m);
    void drawElement(const DrawItem& item, Mesh& mesh, std::size_t index, const Material& material,
                     const Matrices& m);
    bool drawWithBuiltin(const DrawItem& item, Mesh& mesh, const Material& material,
                         const Matrices& m, std::vector<GLint>& enabled);
    bool drawWithProgram(const DrawItem& item, Mesh& mesh, const Material& material,
                         const Matrices& m, std::vector<GLint>& enabled);
    void applyMaterialState(const Material& material, const Eigen::Matrix4d& modelView);
    void bindSource(GLint location, const Mesh& mesh, Semantic semantic,
                    std::vector<GLint>& enabled);
    Mesh* meshFor(const std::shared_ptr<Geometry>& geometry);
    GLuint textureFor(const gfx::ImagePtr& image);
    CustomProgram* programFor(const ProgramPtr& program);
    gfx::ImagePtr readPixels(double scale) const;
    void fail(std::string message) { lastError = std::move(message); }
};

bool SceneRenderer::Impl::setUp(std::string& error) {
    gl = GlContext::shared(&error);
    if (!gl || !gl->makeCurrent()) {
        if (error.empty()) {
            error = "The OpenGL ES context cannot be made current on this thread";
        }
        return false;
    }
    uintIndices = gl->hasExtension("GL_OES_element_index_uint");
    depth24 = gl->hasExtension("GL_OES_depth24");
    GLint renderbufferSize = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    maxFramebufferSize = std::min({maxTextureSize, renderbufferSize, viewport[0], viewport[1]});

    std::string programError;
    builtin.id = buildProgram(kBuiltinVertexShader, kBuiltinFragmentShader, programError);
    if (!builtin.id) {
        error = "The built-in program failed: " + programError;
        return false;
    }
    builtin.position = glGetAttribLocation(builtin.id, "a_position");
    builtin.texcoord = glGetAttribLocation(builtin.id, "a_texcoord");
    builtin.mvp = glGetUniformLocation(builtin.id, "u_modelViewProjection");
    builtin.colour = glGetUniformLocation(builtin.id, "u_color");
    builtin.texture = glGetUniformLocation(builtin.id, "u_texture");
    builtin.textured = glGetUniformLocation(builtin.id, "u_textured");
    return true;
}

void SceneRenderer::Impl::releaseFramebuffer() {
    if (framebuffer) {
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (colourTexture) {
        glDeleteTextures(1, &colourTexture);
    }
    if (depthBuffer) {
        glDeleteRenderbuffers(1, &depthBuffer);
    }
    framebuffer = colourTexture = depthBuffer = 0;
    framebufferComplete = false;
}

void SceneRenderer::Impl::tearDown() {
    if (!gl || !gl->makeCurrent()) {
        return;  // nothing can be released without the context
    }
    releaseFramebuffer();
    for (auto& [id, mesh] : meshes) {
        for (auto& [source, buffer] : mesh.sources) {
            glDeleteBuffers(1, &buffer);
        }
        for (auto& element : mesh.elements) {
            glDeleteBuffers(1, &element.buffer);
        }
    }
    for (auto& [image, texture] : textures) {
        glDeleteTextures(1, &texture.id);
    }
    for (auto& [id, program] : programs) {
        if (program.id) {
            glDeleteProgram(program.id);
        }
    }
    if (builtin.id) {
        glDeleteProgram(builtin.id);
    }
    meshes.clear();
    textures.clear();
    programs.clear();
}

void SceneRenderer::Impl::resizeFramebuffer(int w, int h) {
    width = std::clamp(w, 0, maxFramebufferSize);
    height = std::clamp(h, 0, maxFramebufferSize);
    if (!gl->makeCurrent()) {
        fail("The OpenGL ES context cannot be made current on this thread");
        return;
    }
    releaseFramebuffer();
    if (width == 0 || height == 0) {
        return;
    }
    glGenTextures(1, &colourTexture);
    glBindTexture(GL_TEXTURE_2D, colourTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER,
                          depth24 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    framebufferComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!framebufferComplete) {
        fail("The off-screen framebuffer is incomplete");
    }
}

void SceneRenderer::Impl::sweepCaches() {
    // Content whose owner is gone: its GPU copy goes too.
    std::erase_if(meshes, [](auto& entry) {
        if (!entry.second.owner.expired()) {
            return false;
        }
        for (auto& [source, buffer] : entry.second.sources) {
            glDeleteBuffers(1, &buffer);
        }
        for (auto& element : entry.second.elements) {
            glDeleteBuffers(1, &element.buffer);
        }
        return true;
    });
    std::erase_if(textures, [](auto& entry) {
        if (!entry.second.owner.expired()) {
            return false;
        }
        glDeleteTextures(1, &entry.second.id);
        return true;
    });
    std::erase_if(programs, [](auto& entry) {
        if (!entry.second.owner.expired()) {
            return false;
        }
        if (entry.second.id) {
            glDeleteProgram(entry.second.id);
        }
        return true;
    });
}

SceneRenderer::Impl::Mesh* SceneRenderer::Impl::meshFor(const std::shared_ptr<Geometry>& geometry) {
    Mesh& mesh = meshes[geometry->identifier()];
    if (!mesh.owner.expired() && mesh.revision == geometry->revision()) {
        return &mesh;
    }
    for (auto& [source, buffer] : mesh.sources) {
        glDeleteBuffers(1, &buffer);
    }
    for (auto& element : mesh.elements) {
        glDeleteBuffers(1, &element.buffer);
    }
    mesh = Mesh{};
    mesh.owner = geometry;
    mesh.revision = geometry->revision();
    mesh.vertexCount = geometry->vertexCount();

    for (const auto& source : geometry->sources()) {
        // A source shorter than the vertex source would be read past its end.
        if (source->vectorCount() < mesh.vertexCount || source->data().empty()) {
            continue;
        }
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(source->data().size() * sizeof(float)),
                     source->data().data(), GL_STATIC_DRAW);
        mesh.sources.emplace_back(source, buffer);
    }
    for (const auto& element : geometry->elements()) {
        ElementBuffer out;
        out.mode =
            element->primitiveType() == PrimitiveType::Triangles ? GL_TRIANGLES : GL_TRIANGLE_STRIP;
        out.primitives = element->primitiveCount();
        const std::size_t count = element->indexCount();
        if (count > 0 && element->maxIndex() >= mesh.vertexCount) {
            out.fault = "A geometry element refers to vertex " +
                        std::to_string(element->maxIndex()) + " of " +
                        std::to_string(mesh.vertexCount);
        } else if (count > static_cast<std::size_t>(std::numeric_limits<GLsizei>::max())) {
            out.fault = "A geometry element has too many indices";
        }
        if (!out.fault.empty() || count == 0) {
            mesh.elements.push_back(std::move(out));
            continue;
        }
        std::vector<std::uint8_t> narrowedIndices;
        const std::vector<std::uint8_t>* bytes = &element->data();
        switch (element->bytesPerIndex()) {
            case 1:
                out.indexType = GL_UNSIGNED_BYTE;
                break;
            case 2:
                out.indexType = GL_UNSIGNED_SHORT;
                break;
            default:
                if (uintIndices) {
                    out.indexType = GL_UNSIGNED_INT;
                } else if (element->maxIndex() <= std::numeric_limits<std::uint16_t>::max()) {
                    // Without 32-bit index support, indices that fit go as 16 bits.
                    out.indexType = GL_UNSIGNED_SHORT;
                    narrowedIndices.resize(count * 2);
                    for (std::size_t i = 0; i < count; ++i) {
                        auto v = static_cast<std::uint16_t>(element->indexAt(i));
                        std::memcpy(narrowedIndices.data() + 2 * i, &v, 2);
                    }
                    bytes = &narrowedIndices;
                } else {
                    out.fault = "32-bit indices are not supported by this driver";
                }
                break;
        }
        if (out.fault.empty()) {
            out.count = static_cast<GLsizei>(count);
            glGenBuffers(1, &out.buffer);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.buffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes->size()),
                         bytes->data(), GL_STATIC_DRAW);
        }
        mesh.elements.push_back(std::move(out));
    }
    return &mesh;
}

GLuint SceneRenderer::Impl::textureFor(const gfx::ImagePtr& image) {
    auto found = textures.find(image.get());
    if (found != textures.end()) {
        if (found->second.owner.lock() == image) {
            return found->second.id;
        }
        glDeleteTextures(1, &found->second.id);
        textures.erase(found);
    }
    // Premultiplied, so that filtering does not bleed the colour of clear pixels.
    int w = image->pixelWidth(), h = image->pixelHeight();
    int step = 1;
    while (w / step > maxTextureSize || h / step > maxTextureSize) {
        ++step;  // too large for the driver: every step-th pixel
    }
    const int tw = std::max(1, w / step), th = std::max(1, h / step);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th) * 4,
                                   0);
    if (w > 0 && h > 0) {
        for (int y = 0; y < th; ++y) {
            for (int x = 0; x < tw; ++x) {
                gfx::Rgba8 p = image->pixelAt(x * step, y * step);
                std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * tw + x) * 4];
                out[0] = static_cast<std::uint8_t>((p.r * p.a + 127) / 255);
                out[1] = static_cast<std::uint8_t>((p.g * p.a + 127) / 255);
                out[2] = static_cast<std::uint8_t>((p.b * p.a + 127) / 255);
                out[3] = p.a;
            }
        }
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Sizes need not be powers of two: no mipmaps, edges clamped (ES 2.0 rules).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures[image.get()] = Texture{image, id};
    return id;
}

SceneRenderer::Impl::CustomProgram* SceneRenderer::Impl::programFor(const ProgramPtr& program) {
    CustomProgram& built = programs[program->identifier()];
    if (!built.owner.expired() && built.revision == program->revision()) {
        return built.id ? &built : nullptr;
    }
    if (built.id) {
        glDeleteProgram(built.id);
    }
    built = CustomProgram{};
    built.owner = program;
    built.revision = program->revision();
    std::string error;
    built.id = buildProgram(program->vertexShader(), program->fragmentShader(), error);
    if (!built.id) {
        // Reported once per revision of the sources; the draws are skipped.
        program->reportError(error);
        fail(error);
        return nullptr;
    }
    program->clearError();
    for (const auto& [symbol, semantic] : program->semantics()) {
        if (isVertexSemantic(semantic)) {
            GLint location = glGetAttribLocation(built.id, symbol.c_str());
            if (location >= 0) {
                built.attributes.emplace_back(semantic, location);
            }
        } else {
            GLint location = glGetUniformLocation(built.id, symbol.c_str());
            if (location >= 0) {
                built.transforms.emplace_back(semantic, location);
            }
        }
    }
    return &built;
}

void SceneRenderer::Impl::applyMaterialState(const Material& material,
                                             const Eigen::Matrix4d& modelView) {
    if (material.readsFromDepthBuffer()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else if (material.writesToDepthBuffer()) {
        // OpenGL writes depth only while the test is on: a test that always passes.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(material.writesToDepthBuffer() ? GL_TRUE : GL_FALSE);
    if (material.isDoubleSided()) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // A mirroring transform turns the winding over.
        const bool mirrored = modelView.topLeftCorner<3, 3>().determinant() < 0;
        glFrontFace(mirrored ? GL_CW : GL_CCW);
    }
}

void SceneRenderer::Impl::bindSource(GLint location, const Mesh& mesh, Semantic semantic,
                                     std::vector<GLint>& enabled) {
    if (location < 0) {
        return;
    }
    for (const auto& [source, buffer] : mesh.sources) {
        if (source->semantic() == semantic) {
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            glVertexAttribPointer(static_cast<GLuint>(location), source->componentsPerVector(),
                                  GL_FLOAT, GL_FALSE, 0, nullptr);
            glEnableVertexAttribArray(static_cast<GLuint>(location));
            enabled.push_back(location);
            return;
        }
    }
    // No such data: a constant (0, 0, 0, 1) for every vertex.
    glDisableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttrib4f(static_cast<GLuint>(location), 0, 0, 0, 1);
}

bool SceneRenderer::Impl::drawWithBuiltin(const DrawItem& item, Mesh& mesh,
                                          const Material& material, const Matrices& m,
                                          std::vector<GLint>& enabled) {
    glUseProgram(builtin.id);
    bindSource(builtin.position, mesh, Semantic::Vertex, enabled);
    bindSource(builtin.texcoord, mesh, Semantic::TextureCoordinate, enabled);
    Eigen::Matrix4f mvp = narrowed(m.projection * m.view * m.model);
    glUniformMatrix4fv(builtin.mvp, 1, GL_FALSE, mvp.data());

    const auto opacity = static_cast<float>(item.opacity);
    const auto& diffuse = material.diffuse();
    if (const auto* image = std::get_if<gfx::ImagePtr>(&diffuse); image && *image) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textureFor(*image));
        glUniform1i(builtin.texture, 0);
        glUniform1f(builtin.textured, 1.0f);
        glUniform4f(builtin.colour, opacity, opacity, opacity, opacity);
    } else {
        cg::Color c = cg::Color::white();
        if (const auto* colour = std::get_if<cg::Color>(&diffuse)) {
            c = *colour;
        }
        const auto a = static_cast<float>(c.alpha) * opacity;
        glUniform1f(builtin.textured, 0.0f);
        glUniform4f(builtin.colour, static_cast<float>(c.red) * a, static_cast<float>(c.green) * a,
                    static_cast<float>(c.blue) * a, a);
    }
    return true;
}

bool SceneRenderer::Impl::drawWithProgram(const DrawItem& item, Mesh& mesh,
                                          const Material& material, const Matrices& m,
                                          std::vector<GLint>& enabled) {
    CustomProgram* program = programFor(material.program());
    if (!program) {
        return false;
    }
    glUseProgram(program->id);
    for (const auto& [semantic, location] : program->attributes) {
        bindSource(location, mesh, semantic, enabled);
    }
    for (const auto& [semantic, location] : program->transforms) {
        Eigen::Matrix4d value;
        switch (semantic) {
            case Semantic::ModelTransform:
                value = m.model;
                break;
            case Semantic::ViewTransform:
                value = m.view;
                break;
            case Semantic::ProjectionTransform:
                value = m.projection;
                break;
            case Semantic::ModelViewTransform:
                value = m.view * m.model;
                break;
            default:
                value = m.projection * m.view * m.model;
                break;
        }
        Eigen::Matrix4f f = narrowed(value);
        glUniformMatrix4fv(location, 1, GL_FALSE, f.data());
    }
    // A copy: a handler may change the material's handlers while they are called.
    const auto handlers = material.bindingHandlers();
    for (const auto& [symbol, handler] : handlers) {
        auto found = program->uniforms.find(symbol);
        if (found == program->uniforms.end()) {
            found =
                program->uniforms.emplace(symbol, glGetUniformLocation(program->id, symbol.c_str()))
                    .first;
        }
        // A uniform the program does not use has no location: nothing to bind.
        if (found->second >= 0) {
            UniformBinding binding(symbol, found->second, *item.node);
            handler(binding);
        }
    }
    return true;
}

void SceneRenderer::Impl::drawElement(const DrawItem& item, Mesh& mesh, std::size_t index,
                                      const Material& material, const Matrices& m) {
    const ElementBuffer& element = mesh.elements[index];
    if (!element.fault.empty()) {
        ++statistics.skippedElements;
        fail(element.fault);
        return;
    }
    if (element.count == 0 || mesh.vertexCount == 0) {
        return;
    }
    applyMaterialState(material, m.view * m.model);
    std::vector<GLint> enabled;
    const bool ready = material.program() ? drawWithProgram(item, mesh, material, m, enabled)
                                          : drawWithBuiltin(item, mesh, material, m, enabled);
    if (ready) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, element.buffer);
        glDrawElements(element.mode, element.count, element.indexType, nullptr);
        ++statistics.drawCalls;
        statistics.triangles += element.primitives;
    } else {
        ++statistics.skippedElements;
    }
    for (GLint location : enabled) {
        glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
}

void SceneRenderer::Impl::drawItem(const DrawItem& item, const Matrices& m) {
    if (item.opacity <= 0) {
        return;
    }
    Mesh* mesh = meshFor(item.geometry);
    // Hold the materials: a binding handler may change the geometry mid-draw.
    const auto materials = item.geometry->materials();
    static const auto fallback = std::make_shared<const Material>();
    for (std::size_t i = 0; i < mesh->elements.size(); ++i) {
        const Material& material = materials.empty() ? *fallback : *materials[i % materials.size()];
        drawElement(item, *mesh, i, material, m);
    }
}

void SceneRenderer::Impl::render(const Scene& scene,
                                 const std::shared_ptr<const Node>& pointOfView) {
    statistics = FrameStatistics{};
    if (!gl->makeCurrent()) {
        fail("The OpenGL ES context cannot be made current on this thread");
        return;
    }
    sweepCaches();
    if (!framebufferComplete) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    const cg::Color bg = scene.background().value_or(background);
    glDepthMask(GL_TRUE);
    glClearColor(static_cast<float>(bg.red * bg.alpha), static_cast<float>(bg.green * bg.alpha),
                 static_cast<float>(bg.blue * bg.alpha), static_cast<float>(bg.alpha));
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const auto camera = pointOfView ? pointOfView->camera() : nullptr;
    if (!camera) {
        fail("No point of view with a camera: only the background is drawn");
        return;
    }
    Matrices m;
    Eigen::Matrix4d cameraWorld = pointOfView->worldTransform();
    bool invertible = false;
    cameraWorld.computeInverseWithCheck(m.view, invertible);
    if (!invertible || !m.view.allFinite()) {
        fail("The point of view has no usable transform");
        return;
    }
    auto items = RenderList::collect(scene.rootNode());
    RenderList::sortForDrawing(items);
    auto [zNear, zFar] = camera->automaticallyAdjustsZRange()
                             ? RenderList::fittedDepthRange(items, m.view, {1.0, 100.0})
                             : std::pair{camera->zNear(), camera->zFar()};
    m.projection = camera->projectionMatrix(double(width) / height, zNear, zFar);

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& item : items) {
        m.model = item.worldTransform;
        drawItem(item, m);
    }
    glDepthMask(GL_TRUE);
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", error);
        fail(std::string("OpenGL reported error ") + code + " while drawing");
    }
}

gfx::ImagePtr SceneRenderer::Impl::readPixels(double scale) const {
    static_assert(sizeof(gfx::Rgba8) == 4, "pixels are read straight into the image");
    std::vector<gfx::Rgba8> pixels(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height));
    if (framebufferComplete && gl->makeCurrent() && !pixels.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // OpenGL rows run bottom-up, images top-down.
        const auto w = static_cast<std::size_t>(width);
        for (int y = 0; y < height / 2; ++y) {
            std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * w),
                             pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * w),
                             pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * w));
        }
        // The framebuffer holds premultiplied colour; images straight alpha.
        for (gfx::Rgba8& p : pixels) {
            const unsigned a = p.a;
            if (a == 255) {
                continue;
            }
            if (a == 0) {
                p = {};
                continue;
            }
            auto straight = [a](unsigned c) {
                return static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
            };
            p = {straight(p.r), straight(p.g), straight(p.b), p.a};
        }
    }
    return gfx::Image::create(width, height, std::move(pixels), scale);
}

SceneRenderer::SceneRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SceneRenderer::~SceneRenderer() {
    impl_->tearDown();
}

std::shared_ptr<SceneRenderer> SceneRenderer::create(int pixelWidth, int pixelHeight,
                                                     std::string* error) {
    auto impl = std::make_unique<Impl>();
    std::string failure;
    if (!impl->setUp(failure)) {
        if (error) {
            *error = failure;
        }
        return nullptr;
    }
    impl->resizeFramebuffer(pixelWidth, pixelHeight);
    return std::shared_ptr<SceneRenderer>(new SceneRenderer(std::move(impl)));
}

int SceneRenderer::pixelWidth() const {
    return impl_->width;
}
int SceneRenderer::pixelHeight() const {
    return impl_->height;
}

void SceneRenderer::setPixelSize(int pixelWidth, int pixelHeight) {
    if (pixelWidth != impl_->width || pixelHeight != impl_->height || !impl_->framebufferComplete) {
        impl_->resizeFramebuffer(pixelWidth, pixelHeight);
    }
}

const cg::Color& SceneRenderer::backgroundColor() const {
    return impl_->background;
}
void SceneRenderer::setBackgroundColor(const cg::Color& colour) {
    impl_->background = colour;
}

void SceneRenderer::render(const Scene& scene, const std::shared_ptr<const Node>& pointOfView) {
    impl_->render(scene, pointOfView);
}

gfx::ImagePtr SceneRenderer::readPixels(double scale) const {
    return impl_->readPixels(scale);
}

gfx::ImagePtr SceneRenderer::snapshot(const Scene& scene,
                                      const std::shared_ptr<const Node>& pointOfView,
                                      double scale) {
    render(scene, pointOfView);
    return readPixels(scale);
}

const SceneRenderer::FrameStatistics& SceneRenderer::lastFrameStatistics() const {
    return impl_->statistics;
}

const std::string& SceneRenderer::lastError() const {
    return impl_->lastError;
}

std::string SceneRenderer::rendererName() {
    GlContext* gl = GlContext::shared();
    return gl ? gl->rendererName() : std::string();
}

}  // namespace scn
