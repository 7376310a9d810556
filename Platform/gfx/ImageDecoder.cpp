/*
 * Recognises PNG and JPEG by their leading bytes and hands the bytes to the matching decoder,
 * after replacing an unusable scale with 1. decodeFile() checks the file's size against the limits
 * before reading the whole file. It then decodes with the given scale or, when none is given, with
 * the scale the file name announces.
 */
#include "Platform/gfx/ImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>
#include <vector>

#include "Platform/gfx/JpegDecoder.h"
#include "Platform/gfx/PngDecoder.h"

namespace gfx {

namespace {

double sanitisedScale(double scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

}  // namespace

ImageDecoder::Format ImageDecoder::detectFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= sizeof kPng &&
        std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) {
        return Format::Png;
    }
    // A JPEG starts with the start-of-image marker FF D8, followed by the FF of the next marker.
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
        return Format::Jpeg;
    }
    return Format::Unknown;
}

DecodeResult ImageDecoder::decode(std::span<const std::uint8_t> bytes, double scale,
                                  const DecodeLimits& limits) {
    switch (detectFormat(bytes)) {
        case Format::Png:
            return PngDecoder::decode(bytes, sanitisedScale(scale), limits);
        case Format::Jpeg:
            return JpegDecoder::decode(bytes, sanitisedScale(scale), limits);
        case Format::Unknown:
            break;
    }
    // Empty input gets a message of its own, apart from data that is present but not recognised.
    return DecodeResult::failure(bytes.empty() ? "no image data" : "not a PNG or JPEG image");
}

DecodeResult ImageDecoder::decode(std::string_view bytes, double scale,
                                  const DecodeLimits& limits) {
    return decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  scale, limits);
}

DecodeResult ImageDecoder::decodeFile(const std::filesystem::path& path,
                                      std::optional<double> scale, const DecodeLimits& limits) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return DecodeResult::failure("cannot read " + path.string() + ": " + error.message());
    }
    // This is checked before the buffer below is allocated, so an oversized file is refused
    // without being read.
    if (size > limits.maxFileBytes) {
        return DecodeResult::failure(path.string() + " is larger than " +
                                     std::to_string(limits.maxFileBytes) + " bytes");
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank between the size query and the read fails here, because read() sets
    // failbit when it gets fewer bytes than asked for.
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()),
                            static_cast<std::streamsize>(bytes.size()))) {
        return DecodeResult::failure("cannot read " + path.string());
    }
    return decode(bytes, scale.value_or(scaleFromFileName(path)), limits);
}

double ImageDecoder::scaleFromFileName(const std::filesystem::path& path) {
    std::string stem = path.stem().string();
    for (int factor : {2, 3}) {
        std::string suffix = "@" + std::to_string(factor) + "x";
        if (stem.size() > suffix.size() && stem.ends_with(suffix)) {
            return factor;
        }
    }
    return 1.0;
}

}  // namespace gfx
