#pragma once

#include <string>

#include "CairoSurface.h"
#include "SampleBuildingLayout.h"

namespace samplebuilding {

// Draws the sample building's pictures with Cairo: level plans (north up, covering the
// building frame), category pictograms (black on transparent, so callers can tint
// them), venue logos and venue pictures.
class PlanPainter {
  public:
    static constexpr double kPixelsPerMetre = 20;
    static constexpr int kCategoryLogoSize = 64;
    static constexpr int kVenueLogoSize = 96;
    static constexpr int kVenueImageWidth = 240;
    static constexpr int kVenueImageHeight = 150;

    explicit PlanPainter(const Layout& layout) : layout_(layout) {}

    Surface paintLevel(const Level& level) const;
    Surface paintCategoryLogo(const Category& category) const;
    Surface paintVenueLogo(const Venue& venue) const;
    Surface paintVenueImage(const Venue& venue) const;

  private:
    const Layout& layout_;
};

}  // namespace samplebuilding
