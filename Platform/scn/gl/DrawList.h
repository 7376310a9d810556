#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/scn/RenderList.h"

namespace scn::gl {

// The scene flattened for drawing, kept from frame to frame: the items' storage is
// reused, and the drawing order (ascending rendering order, ties in tree order) is
// sorted again only when the sequence of rendering orders changed.
class DrawList {
  public:
    void collect(const std::shared_ptr<const Node>& root);
    // In tree order, as collected.
    const std::vector<DrawItem>& items() const { return items_; }
    // Indices into items() in drawing order.
    const std::vector<std::uint32_t>& drawingOrder() const { return order_; }
    // Lets go of the scene's nodes between frames.
    void clear() { items_.clear(); }

  private:
    void sortIfChanged();

    std::vector<DrawItem> items_;
    std::vector<std::int64_t> sortedFor_;  // the rendering orders order_ was sorted for
    std::vector<std::uint32_t> order_;
};

}  // namespace scn::gl
