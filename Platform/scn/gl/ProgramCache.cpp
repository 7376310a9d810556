/*
 * Links the programs that are drawn, keyed by identifier and rebuilt when the revision changes or
 * the owning object is gone. It records the locations of the attributes and transform uniforms
 * that the program's semantics name. Other uniform locations are looked up on first use and kept
 * per linked program.
 */
#include "Platform/scn/gl/ProgramCache.h"

#include "Platform/scn/gl/GlStateCache.h"

namespace scn::gl {

GLint LinkedProgram::uniformLocation(const std::string& symbol) {
    auto found = uniforms.find(symbol);
    // Whatever location the program reports is cached, a missing uniform included, so each symbol
    // is asked for only once.
    if (found == uniforms.end()) {
        found = uniforms.emplace(symbol, program->uniformLocation(symbol)).first;
    }
    return found->second;
}

LinkedProgram* ProgramCache::programFor(const ProgramPtr& program, std::string& error) {
    LinkedProgram& linked = programs_[program->identifier()];
    if (!linked.owner.expired() && linked.revision == program->revision()) {
        // A failed build stays cached with a null program, so it is not retried until the revision
        // changes.
        return linked.program ? &linked : nullptr;
    }
    if (linked.program) {
        state_.forgetAll();  // the old program's name can come back
    }
    linked = LinkedProgram{};
    linked.owner = program;
    linked.revision = program->revision();
    linked.program =
        ShaderProgram::build(program->vertexShader(), program->fragmentShader(), error);
    if (!linked.program) {
        // Reported once per revision of the sources; the draws are skipped.
        program->reportError(error);
        return nullptr;
    }
    program->clearError();
    for (const auto& [symbol, semantic] : program->semantics()) {
        if (isVertexSemantic(semantic)) {
            // Symbols without a location (negative) are left out.
            if (GLint location = linked.program->attributeLocation(symbol); location >= 0) {
                linked.attributes.emplace_back(semantic, location);
            }
        } else if (GLint location = linked.program->uniformLocation(symbol); location >= 0) {
            linked.transforms.emplace_back(semantic, location);
        }
    }
    return &linked;
}

void ProgramCache::sweep() {
    // Unlike MeshCache::sweep, this walks every entry on each call.
    if (std::erase_if(programs_, [](const auto& entry) { return entry.second.owner.expired(); }) >
        0) {
        state_.forgetAll();
    }
}

}  // namespace scn::gl
