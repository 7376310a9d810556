#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/scn/Program.h"
#include "Platform/scn/Semantic.h"
#include "Platform/scn/gl/ShaderProgram.h"

namespace scn::gl {

class GlStateCache;

// A material's custom program as linked, with the locations of its bound symbols.
struct LinkedProgram {
    std::weak_ptr<Program> owner;
    std::uint64_t revision = 0;
    std::optional<ShaderProgram> program;  // none when it failed to build
    std::vector<std::pair<Semantic, GLint>> attributes;
    std::vector<std::pair<Semantic, GLint>> transforms;
    // Locations of the uniforms the binding handlers set, looked up at first use.
    std::unordered_map<std::string, GLint> uniforms;

    GLint uniformLocation(const std::string& symbol);
};

// Custom programs by identity and revision of their sources: built at first use and
// again after a change; a failure is reported once per revision.
class ProgramCache {
  public:
    explicit ProgramCache(GlStateCache& state) : state_(state) {}

    // The linked program, or null when it does not build (`error` then says why, once).
    LinkedProgram* programFor(const ProgramPtr& program, std::string& error);
    void sweep();

  private:
    GlStateCache& state_;
    std::unordered_map<std::uint64_t, LinkedProgram> programs_;
};

}  // namespace scn::gl
