#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/scn/GeometryElement.h"
#include "Platform/scn/GeometrySource.h"
#include "Platform/scn/Material.h"
#include "Platform/scn/Types.h"

namespace scn {

// Drawable content of a node: vertex sources, index elements and materials (element i
// is drawn with material i modulo the number of materials; a geometry without
// materials is drawn with a default white one). May be shared by several nodes.
//
// Sources and elements are checked when drawn: an element whose indices reach past the
// vertices is not drawn, and a source shorter than the vertex source is ignored.
class Geometry {
  public:
    static std::shared_ptr<Geometry> create(std::vector<GeometrySourcePtr> sources,
                                            std::vector<GeometryElementPtr> elements);
    Geometry();
    virtual ~Geometry();
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    const std::vector<GeometrySourcePtr>& sources() const { return sources_; }
    const std::vector<GeometryElementPtr>& elements() const { return elements_; }
    GeometrySourcePtr sourceForSemantic(Semantic semantic) const;
    // Number of vertices: the vector count of the vertex source (0 without one).
    std::size_t vertexCount() const;

    const std::vector<MaterialPtr>& materials() const { return materials_; }
    void setMaterials(std::vector<MaterialPtr> materials);
    // The first material, or null when there is none. New geometries have one.
    MaterialPtr firstMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }

    // The box of the vertex positions in the geometry's own space; empty without any.
    const BoundingBox& boundingBox() const { return box_; }

    // For the renderer: identity and revision of the content it uploaded.
    std::uint64_t identifier() const { return identifier_; }
    std::uint64_t revision() const { return revision_; }

  protected:
    // Replaces the content (geometries that rebuild themselves from parameters).
    void setContent(std::vector<GeometrySourcePtr> sources,
                    std::vector<GeometryElementPtr> elements);

  private:
    std::vector<GeometrySourcePtr> sources_;
    std::vector<GeometryElementPtr> elements_;
    std::vector<MaterialPtr> materials_;
    BoundingBox box_;
    std::uint64_t identifier_;
    std::uint64_t revision_ = 0;
};

using GeometryPtr = std::shared_ptr<Geometry>;

}  // namespace scn
