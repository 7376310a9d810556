#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/scn/Semantic.h"

namespace scn {

// A custom shader program in GLSL ES 1.00 ("#version 100"): vertex and fragment
// source and the meaning of its attributes and transform uniforms. The renderer
// compiles it at its first draw; compile and link failures are reported to the error
// handler (once per set of sources) and kept in lastError(), and whatever uses the
// program is then not drawn. Any other uniform is set by the material's binding
// handlers (Material::handleBindingOfSymbol).
class Program {
  public:
    using ErrorHandler = std::function<void(const std::string& message)>;

    static std::shared_ptr<Program> create(std::string vertexShader, std::string fragmentShader);
    Program();

    const std::string& vertexShader() const { return vertexShader_; }
    void setVertexShader(std::string source);
    const std::string& fragmentShader() const { return fragmentShader_; }
    void setFragmentShader(std::string source);

    // Binds `symbol` (an attribute or a mat4 uniform of the program) to `semantic`.
    void setSemantic(Semantic semantic, const std::string& symbol);
    std::optional<Semantic> semanticForSymbol(const std::string& symbol) const;
    const std::vector<std::pair<std::string, Semantic>>& semantics() const { return semantics_; }

    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    // The last compile or link failure; empty while the program builds fine.
    const std::string& lastError() const { return lastError_; }

    // For the renderer: identity and revision of what it compiled.
    std::uint64_t identifier() const { return identifier_; }
    std::uint64_t revision() const { return revision_; }
    void reportError(const std::string& message);
    void clearError() { lastError_.clear(); }

  private:
    std::string vertexShader_;
    std::string fragmentShader_;
    std::vector<std::pair<std::string, Semantic>> semantics_;
    ErrorHandler errorHandler_;
    std::string lastError_;
    std::uint64_t identifier_;
    std::uint64_t revision_ = 1;
};

using ProgramPtr = std::shared_ptr<Program>;

}  // namespace scn
