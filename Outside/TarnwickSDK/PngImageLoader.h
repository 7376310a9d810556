#pragma once

#include <cstdint>
#include <filesystem>

#include "Platform/gfx/Image.h"

namespace tarnwick {

// Reads the platform's pictures (PNG files of the venue folder) and fits them to a
// requested largest side. Files that are not PNG, are damaged, or announce more than
// kMaximumSide pixels on a side or kMaximumPixels in all, or are larger than
// kMaximumFileSize, are refused (null) before any pixel memory is taken.
class PngImageLoader {
  public:
    static constexpr std::uint32_t kMaximumSide = 16384;
    static constexpr std::uint64_t kMaximumPixels = 32ull * 1024 * 1024;
    static constexpr std::uintmax_t kMaximumFileSize = 64ull * 1024 * 1024;

    static gfx::ImagePtr loadFile(const std::filesystem::path& file);
    // The image scaled down so that its largest side is at most `maximumDimension`
    // pixels (never scaled up); the image itself when it fits or the limit is 0 or less.
    static gfx::ImagePtr fitToMaximumDimension(const gfx::ImagePtr& image,
                                               int64_t maximumDimension);
};

}  // namespace tarnwick
