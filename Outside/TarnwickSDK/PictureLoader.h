#pragma once

#include <cstdint>
#include <filesystem>

#include "Platform/gfx/ImageDecoder.h"

namespace tarnwick {

// Reads the platform's pictures (PNG or JPEG files of the venue folder) with the
// platform's decoder and fits them to a requested largest side. Damaged files, files
// that are no picture and pictures beyond kLimits give no picture (null); the limits
// are checked before any pixel memory is taken.
class PictureLoader {
  public:
    static const gfx::DecodeLimits kLimits;

    static gfx::ImagePtr loadFile(const std::filesystem::path& file);
    // The image scaled down so that its largest side is at most `maximumDimension`
    // pixels (never scaled up); the image itself when it fits or the limit is 0 or less.
    static gfx::ImagePtr fitToMaximumDimension(const gfx::ImagePtr& image,
                                               int64_t maximumDimension);
};

}  // namespace tarnwick
