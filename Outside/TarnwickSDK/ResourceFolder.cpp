/*
 * Maps relative paths onto files inside one folder and refuses any path that would lead out of it.
 * normalisedRelative performs a purely lexical check and cleanup; resolve joins the result to the
 * folder, resolves symbolic links and checks again that the real path stays inside;
 * resolveExistingFile also requires a regular file.
 */
#include "Outside/TarnwickSDK/ResourceFolder.h"

#include <system_error>

namespace tarnwick {
namespace fs = std::filesystem;

namespace {

bool isInside(const fs::path& child, const fs::path& root) {
    auto rel = child.lexically_relative(root);
    // lexically_relative returns an empty path when the two cannot be related and a path starting
    // with .. when child lies outside root; either counts as outside.
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

}  // namespace

ResourceFolder::ResourceFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    // The folder is stored canonical so that it compares like with like against the canonical
    // candidates in resolve.
    folder_ = ec ? folder.lexically_normal() : canonical;
}

std::optional<fs::path> ResourceFolder::normalisedRelative(std::string_view relativePath) {
    if (relativePath.find('\0') != std::string_view::npos ||
        relativePath.find("://") != std::string_view::npos) {
        return std::nullopt;
    }
    // Server paths are written from the server's root: a leading slash means "the
    // folder", not the file system's root.
    while (!relativePath.empty() && relativePath.front() == '/') {
        relativePath.remove_prefix(1);
    }
    if (relativePath.empty()) {
        return std::nullopt;
    }
    fs::path normal = fs::path(relativePath).lexically_normal();
    // Normalising turns "a/../b" into "b", but "../x" keeps a leading .. and "a/.." becomes ".";
    // neither names a file inside the folder.
    if (normal.empty() || normal.is_absolute() || *normal.begin() == ".." || normal == ".") {
        return std::nullopt;
    }
    return normal;
}

bool ResourceFolder::isSafeRelativePath(std::string_view relativePath) {
    return normalisedRelative(relativePath).has_value();
}

std::optional<fs::path> ResourceFolder::resolve(std::string_view relativePath) const {
    auto relative = normalisedRelative(relativePath);
    // A default-constructed folder has an empty path and resolves nothing.
    if (!relative || folder_.empty()) {
        return std::nullopt;
    }
    fs::path candidate = folder_ / *relative;
    // Symbolic links inside the folder may point anywhere: judge the real target.
    std::error_code ec;
    fs::path real = fs::weakly_canonical(candidate, ec);
    if (ec || !isInside(real, folder_)) {
        return std::nullopt;
    }
    return real;
}

std::optional<fs::path> ResourceFolder::resolveExistingFile(std::string_view relativePath) const {
    auto resolved = resolve(relativePath);
    std::error_code ec;
    if (!resolved || !fs::is_regular_file(*resolved, ec)) {
        return std::nullopt;
    }
    return resolved;
}

}  // namespace tarnwick
