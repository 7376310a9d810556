#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/scn/Types.h"

namespace scn {

class Node;

// Handed to a material's binding handler while its custom program is in use: sets
// the value of one uniform for the draw that is about to happen.
//
// A scene view also calls the handlers between frames, with a recording binding (no
// location, no GL), to learn whether the values they give have changed since the
// last drawn frame. Handlers should therefore only set values, whenever called.
class UniformBinding {
  public:
    UniformBinding(const std::string& symbol, int location, const Node& node)
        : symbol_(symbol), location_(location), node_(node) {}
    // A binding that appends the values set to `record` instead of setting a uniform;
    // its location is -1.
    static UniformBinding recording(const std::string& symbol, const Node& node,
                                    std::vector<std::uint64_t>& record);

    const std::string& symbol() const { return symbol_; }
    // The uniform's location in the linked program; -1 for a recording binding.
    int location() const { return location_; }
    // The node being drawn.
    const Node& node() const { return node_; }

    void setFloat(float value);
    void setVector2(const Vector2& value);
    void setVector3(const Vector3& value);
    void setVector4(const Vector4& value);
    void setMatrix4(const Matrix4& value);
    void setInt(int value);

  private:
    // Appends a tag for the kind of value and then its floats.
    void record(std::uint64_t kind, const float* values, int count);

    const std::string& symbol_;
    int location_;
    const Node& node_;
    std::vector<std::uint64_t>* record_ = nullptr;
};

}  // namespace scn
