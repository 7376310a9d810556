#include "QuorvelWendmoor/Utils/QVLWendmoorResourceBundle.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/gfx/ImageDecoder.h"
#include "Platform/rt/Exception.h"

namespace {

// An object with internal linkage: its address names the file this library was loaded
// from, never a copy in the host.
const char kLibraryAnchor = 0;

std::mutex gBundleMutex;
std::shared_ptr<ns::Bundle> gBundle;

// The file names a named image may have, best first for a screen of scale 2.
std::vector<std::string> imageFileCandidates(const std::string& name) {
    std::filesystem::path path(name);
    std::string extension = path.extension().string();
    std::string stem = name.substr(0, name.size() - extension.size());
    if (extension.empty()) {
        extension = ".png";
    }
    return {stem + "@2x" + extension, stem + extension, stem + "@3x" + extension};
}

}  // namespace

std::shared_ptr<ns::Bundle> QVLWendmoorResourceBundle::bundle() {
    std::lock_guard lock(gBundleMutex);
    if (gBundle == nullptr) {
        // A missing bundle is looked for again next time; a found one is kept.
        gBundle = bundleInside(ns::Bundle::forLibraryContaining(&kLibraryAnchor));
    }
    return gBundle;
}

std::shared_ptr<ns::Bundle> QVLWendmoorResourceBundle::requireBundle() {
    std::shared_ptr<ns::Bundle> found = bundle();
    if (found == nullptr) {
        throw rt::Exception(kMissingBundleException, kMissingBundleReason);
    }
    return found;
}

std::shared_ptr<ns::Bundle> QVLWendmoorResourceBundle::bundleInside(
    const std::shared_ptr<ns::Bundle>& container) {
    if (container == nullptr) {
        return nullptr;
    }
    std::optional<std::string> path = container->pathForResource(kBundleName, kBundleType);
    return path ? ns::Bundle::atPath(*path) : nullptr;
}

std::shared_ptr<ns::Bundle> QVLWendmoorResourceBundle::requireBundleInside(
    const std::shared_ptr<ns::Bundle>& container) {
    std::shared_ptr<ns::Bundle> found = bundleInside(container);
    if (found == nullptr) {
        throw rt::Exception(kMissingBundleException, kMissingBundleReason);
    }
    return found;
}

gfx::ImagePtr QVLWendmoorResourceBundle::imageNamed(const std::string& name,
                                                    const std::shared_ptr<ns::Bundle>& bundle) {
    if (bundle == nullptr || name.empty()) {
        return nullptr;
    }
    for (const std::string& file : imageFileCandidates(name)) {
        // The bundle refuses names that would climb out of its folder.
        std::optional<std::string> path = bundle->pathForResource(file, "");
        if (!path) {
            continue;
        }
        gfx::DecodeResult decoded = gfx::ImageDecoder::decodeFile(*path);
        if (decoded) {
            return decoded.image;
        }
    }
    return nullptr;
}
