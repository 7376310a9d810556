#include "Outside/TarnwickSDK/ImageCache.h"

#include <algorithm>

#include "Outside/TarnwickSDK/PictureLoader.h"

namespace tarnwick {

gfx::ImagePtr ImageCache::cached(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& e) { return e.first == file.string(); });
    return it == entries_.end() ? nullptr : it->second;
}

gfx::ImagePtr ImageCache::load(const std::filesystem::path& file) {
    if (auto image = cached(file)) {
        return image;
    }
    // Decoded outside the lock: two threads may decode one file at once, which costs
    // time but never blocks other requests behind a slow decode.
    gfx::ImagePtr image = PictureLoader::loadFile(file);
    if (!image) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& e) { return e.first == file.string(); });
    if (it != entries_.end()) {
        return it->second;
    }
    entries_.emplace_back(file.string(), image);
    if (entries_.size() > kCapacity) {
        entries_.pop_front();
    }
    return image;
}

void ImageCache::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace tarnwick
