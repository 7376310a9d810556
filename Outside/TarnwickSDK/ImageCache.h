#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>

#include "Platform/gfx/Image.h"

namespace tarnwick {

// Decoded pictures by file, full size, so repeated requests (every venue marker asks
// for its logo) decode once, and so the platform can tell which pictures it "already
// has" for synchronous requests. Bounded; the oldest entry goes first. Thread-safe.
class ImageCache {
  public:
    static constexpr std::size_t kCapacity = 128;

    // The cached picture of `file`, or null.
    gfx::ImagePtr cached(const std::filesystem::path& file) const;
    // The cached picture, else decodes the file and keeps the result (null on failure).
    gfx::ImagePtr load(const std::filesystem::path& file);
    void clear();

  private:
    mutable std::mutex mutex_;
    std::deque<std::pair<std::string, gfx::ImagePtr>> entries_;
};

}  // namespace tarnwick
