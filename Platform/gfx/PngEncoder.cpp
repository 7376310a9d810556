#include "Platform/gfx/PngEncoder.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <system_error>

namespace gfx {

std::optional<std::vector<std::uint8_t>> PngEncoder::encode(const Image& image) {
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0 ||
        static_cast<png_uint_32>(image.pixelWidth()) > PNG_UINT_31_MAX / 4) {
        return std::nullopt;
    }
    png_image info;
    std::memset(&info, 0, sizeof info);
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(image.pixelWidth());
    info.height = static_cast<png_uint_32>(image.pixelHeight());
    info.format = PNG_FORMAT_RGBA;
    const void* pixels = image.pixels().data();
    auto stride = static_cast<png_int_32>(image.pixelWidth() * 4);

    // One pass into a buffer of libpng's upper bound for the stream: asking for the size
    // first would compress the whole picture twice. Should the bound fall short, libpng
    // answers the size it needs, and a second pass writes into that.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(info);
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&info, bytes.data(), &size, 0, pixels, stride, nullptr)) {
        if (size <= bytes.size()) {
            png_image_free(&info);
            return std::nullopt;
        }
        bytes.resize(size);
        if (!png_image_write_to_memory(&info, bytes.data(), &size, 0, pixels, stride, nullptr)) {
            png_image_free(&info);
            return std::nullopt;
        }
    }
    bytes.resize(size);
    return bytes;
}

bool PngEncoder::writeFile(const Image& image, const std::filesystem::path& path) {
    auto bytes = encode(image);
    if (!bytes) {
        return false;
    }
    // Written beside the target and renamed over it, so a failed write never leaves a
    // broken picture under the real name.
    std::filesystem::path temporary = path;
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes->data()),
                  static_cast<std::streamsize>(bytes->size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace gfx
