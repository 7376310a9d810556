#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/ProcessScratchFolder.h"

namespace qv_fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A file of this process that each input overwrites, for readers that take a path; it goes
// with the process's scratch folder when the process ends.
inline const std::string& scratchFile(const char* extension) {
    static const std::string path =
        (qv_test::ProcessScratchFolder::path() / (std::string("input") + extension)).string();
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
