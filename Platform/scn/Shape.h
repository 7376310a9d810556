#pragma once

#include <memory>

#include "Platform/cg/Path.h"
#include "Platform/scn/Geometry.h"

namespace scn {

// A flat shape: the filled area of a path in the x-y plane of its node (z = 0),
// facing +z. Curves are flattened; sub-paths are filled by the even-odd rule, so a
// sub-path inside another is a hole. A path without area gives an empty geometry.
class Shape : public Geometry {
  public:
    static std::shared_ptr<Shape> create(const cg::Path& path);

    const cg::Path& path() const { return path_; }
    void setPath(const cg::Path& path);

    // Straight segments per curve when flattening.
    static constexpr int kSegmentsPerCurve = 16;

  private:
    void rebuild();

    cg::Path path_;
};

}  // namespace scn
