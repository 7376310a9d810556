#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/gfx/Image.h"
#include "Platform/scn/Program.h"

namespace scn {

class UniformBinding;

// What a material shows: nothing (drawn in white, as a new material is), a colour, or
// an image stretched over the texture coordinates (top row of the image at v = 0).
using MaterialContents = std::variant<std::monostate, cg::Color, gfx::ImagePtr>;

// How a material's transparency is read. Both modes take the alpha of the drawn
// colour (straight-alpha colours and images are blended as premultiplied); the mode
// is kept because callers set it.
enum class TransparencyMode { AOne, RGBZero };

// The look of a geometry: unlit contents, depth-buffer use, face culling, and an
// optional custom shader program with per-draw uniform binding handlers.
class Material {
  public:
    // Called at every draw with this material and a custom program, once per bound
    // uniform the program actually uses.
    using BindingHandler = std::function<void(UniformBinding& binding)>;

    static std::shared_ptr<Material> create() { return std::make_shared<Material>(); }
    static std::shared_ptr<Material> create(MaterialContents diffuse);

    const MaterialContents& diffuse() const { return diffuse_; }
    void setDiffuse(MaterialContents contents) { diffuse_ = std::move(contents); }

    // A material that does not read depth is drawn over what is there, whatever its
    // distance: the rendering order alone decides.
    bool readsFromDepthBuffer() const { return readsDepth_; }
    void setReadsFromDepthBuffer(bool on) { readsDepth_ = on; }
    bool writesToDepthBuffer() const { return writesDepth_; }
    void setWritesToDepthBuffer(bool on) { writesDepth_ = on; }
    TransparencyMode transparencyMode() const { return transparencyMode_; }
    void setTransparencyMode(TransparencyMode mode) { transparencyMode_ = mode; }
    // Single-sided materials show only faces wound counter-clockwise as seen.
    bool isDoubleSided() const { return doubleSided_; }
    void setDoubleSided(bool on) { doubleSided_ = on; }

    const ProgramPtr& program() const { return program_; }
    void setProgram(ProgramPtr program) { program_ = std::move(program); }

    // Sets (or with an empty handler removes) the handler of a uniform `symbol`.
    void handleBindingOfSymbol(const std::string& symbol, BindingHandler handler);
    const std::vector<std::pair<std::string, BindingHandler>>& bindingHandlers() const {
        return bindings_;
    }

  private:
    MaterialContents diffuse_;
    bool readsDepth_ = true;
    bool writesDepth_ = true;
    TransparencyMode transparencyMode_ = TransparencyMode::AOne;
    bool doubleSided_ = false;
    ProgramPtr program_;
    std::vector<std::pair<std::string, BindingHandler>> bindings_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace scn
