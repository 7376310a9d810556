#pragma once

#include <string>

#include "Platform/scn/Types.h"

namespace scn {

class Node;

// Handed to a material's binding handler while its custom program is in use: sets
// the value of one uniform for the draw that is about to happen.
class UniformBinding {
  public:
    UniformBinding(const std::string& symbol, int location, const Node& node)
        : symbol_(symbol), location_(location), node_(node) {}

    const std::string& symbol() const { return symbol_; }
    // The uniform's location in the linked program.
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
    const std::string& symbol_;
    int location_;
    const Node& node_;
};

}  // namespace scn
