#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/cg/Geometry.h"
#include "Platform/gfx/Image.h"
#include "Platform/ui/ImageView.h"

// A named marker of the side view: its icon, shown by its image view centred on its
// picture position once both icon and position are known.
class SideviewMarker {
  public:
    std::shared_ptr<ui::ImageView> imageView;
    gfx::ImagePtr icon;
    std::optional<cg::Point> position;
    std::optional<std::string> identifier;
};
