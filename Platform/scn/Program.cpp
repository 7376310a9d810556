/*
 * Holds a shader program's two sources and its symbol-to-semantic bindings. Each instance takes a
 * process-wide identifier when constructed, and every setter raises the revision, so whoever
 * compiled an earlier revision can tell that the program changed.
 */
#include "Platform/scn/Program.h"

#include <algorithm>
#include <atomic>

namespace scn {

namespace {
// Atomic so that programs created on different threads still get distinct identifiers.
std::atomic<std::uint64_t> nextProgramIdentifier{1};
}

std::shared_ptr<Program> Program::create(std::string vertexShader, std::string fragmentShader) {
    auto program = std::make_shared<Program>();
    program->vertexShader_ = std::move(vertexShader);
    program->fragmentShader_ = std::move(fragmentShader);
    return program;
}

Program::Program() : identifier_(nextProgramIdentifier++) {}

void Program::setVertexShader(std::string source) {
    vertexShader_ = std::move(source);
    ++revision_;
}

void Program::setFragmentShader(std::string source) {
    fragmentShader_ = std::move(source);
    ++revision_;
}

// Binding a symbol again replaces its semantic in place rather than adding a second entry. The
// revision rises even when the semantic is unchanged.
void Program::setSemantic(Semantic semantic, const std::string& symbol) {
    auto it = std::find_if(semantics_.begin(), semantics_.end(),
                           [&](const auto& entry) { return entry.first == symbol; });
    if (it != semantics_.end()) {
        it->second = semantic;
    } else {
        semantics_.emplace_back(symbol, semantic);
    }
    ++revision_;
}

std::optional<Semantic> Program::semanticForSymbol(const std::string& symbol) const {
    for (const auto& [name, semantic] : semantics_) {
        if (name == symbol) {
            return semantic;
        }
    }
    return std::nullopt;
}

// The message is stored before the handler runs, so lastError() already returns it inside the
// handler.
void Program::reportError(const std::string& message) {
    lastError_ = message;
    if (errorHandler_) {
        errorHandler_(message);
    }
}

}  // namespace scn
