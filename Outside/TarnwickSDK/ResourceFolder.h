#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// The folder a venue file lives in, which plays the part of the platform's server:
// "relative server paths" name files inside it. A path that would leave the folder
// (absolute after the leading slashes are dropped, "..", or a symbolic link pointing
// out) is refused rather than followed, so a venue file or a caller cannot make the
// platform read arbitrary files.
class ResourceFolder {
  public:
    ResourceFolder() = default;
    explicit ResourceFolder(const std::filesystem::path& folder);

    const std::filesystem::path& path() const { return folder_; }

    // Lexical check only: no NUL, no URL scheme, no ".." that climbs above the root.
    static bool isSafeRelativePath(std::string_view relativePath);
    // The file's absolute path when it stays inside the folder (the file need not exist).
    std::optional<std::filesystem::path> resolve(std::string_view relativePath) const;
    // Like resolve(), and the file exists as a regular file.
    std::optional<std::filesystem::path> resolveExistingFile(std::string_view relativePath) const;

  private:
    static std::optional<std::filesystem::path> normalisedRelative(std::string_view relativePath);

    std::filesystem::path folder_;
};

}  // namespace tarnwick
