#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv_fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A file of this process that each input overwrites, for readers that take a path.
inline const std::string& scratchFile(const char* extension) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("qv-fuzz-" + std::to_string(::getpid()) + extension))
                                        .string();
    return path;
}

inline const std::string& writeScratchFile(const char* extension, const std::uint8_t* data,
                                           std::size_t size) {
    const std::string& path = scratchFile(extension);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        if (size > 0) {
            std::fwrite(data, 1, size, file);
        }
        std::fclose(file);
    }
    return path;
}

}  // namespace qv_fuzz
