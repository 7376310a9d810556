/*
 * Checks the image codec from both ends: PNGs made by PngEncoder and JPEGs written straight with
 * libjpeg go through ImageDecoder, and the decoded pixels, size and scale, or the error text, are
 * compared with what went in. Helpers build pictures whose pixels all differ, JPEGs with one
 * colour per quadrant, and PNGs whose header claims another size, with a local CRC so that the
 * changed header still passes its checksum. DecodeLimits are passed with each call, and a per-test
 * scratch folder holds the files that the file tests write and goes away when the test ends.
 */
#include <gtest/gtest.h>

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "Platform/gfx/ImageDecoder.h"
#include "Platform/gfx/PngEncoder.h"
#include "support/ProcessScratchFolder.h"

using gfx::DecodeLimits;
using gfx::Image;
using gfx::ImageDecoder;
using gfx::PngEncoder;
using gfx::Rgba8;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture whose every pixel differs, with transparent and half-transparent parts.
gfx::ImagePtr samplePicture(int width, int height) {
    // Pixel (x, y) is (16x, 16y, (7x + 13y) mod 256) with alpha 255 - 8y, and column 0 is fully
    // transparent; pixel (1, 2) is (16, 32, 33, 239). Red and green wrap at 16 columns or rows, so
    // the pixels stay distinct up to 16 a side, and the transparent column still carries colour
    // that a premultiplying codec would lose.
    std::vector<Rgba8> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back({static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                              static_cast<std::uint8_t>((x * 7 + y * 13) % 256),
                              static_cast<std::uint8_t>(x == 0 ? 0 : 255 - y * 8)});
        }
    }
    return Image::create(width, height, std::move(pixels));
}

Bytes encodePng(const Image& image) {
    auto bytes = PngEncoder::encode(image);
    // A failed encode is recorded as a test failure and returns empty bytes, so the caller goes on
    // and fails at the decode instead of reading a missing value.
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(Bytes{});
}

enum class JpegKind { Rgb, Grey, AdobeCmyk };

// A JPEG of one colour per quadrant, written with libjpeg itself. `colours` are RGB
// (grey uses the red value; CMYK writes the Adobe inverted form of the given RGB).
Bytes encodeJpeg(int width, int height, JpegKind kind, const std::vector<Rgba8>& quadrants) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates and grows the output buffer itself and sets size once compression
    // finishes; the buffer is copied into the returned bytes and then released with free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // One component for grey, three for RGB and four for CMYK, matching the colour space on the
    // next line.
    info.input_components = kind == JpegKind::Grey ? 1 : kind == JpegKind::Rgb ? 3 : 4;
    info.in_color_space = kind == JpegKind::Grey  ? JCS_GRAYSCALE
                          : kind == JpegKind::Rgb ? JCS_RGB
                                                  : JCS_CMYK;
    jpeg_set_defaults(&info);
    // Quality 100 keeps the quadrant colours within the small tolerances that the JPEG test
    // allows.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * info.input_components);
    while (info.next_scanline < info.image_height) {
        int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            // Quadrant index 0 is top-left, 1 top-right, 2 bottom-left and 3 bottom-right; at 32 x
            // 16, pixel (20, 3) takes quadrants[1] and (20, 9) takes quadrants[3].
            const Rgba8& c = quadrants[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            unsigned char* p = &row[static_cast<std::size_t>(x) * info.input_components];
            if (kind == JpegKind::Grey) {
                p[0] = c.r;
            } else if (kind == JpegKind::Rgb) {
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            } else {
                // Pure colours: CMY = 255 - RGB with no black, stored inverted.
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            }
        }
        // libjpeg takes an array of row pointers; each pass writes one row, and next_scanline
        // advances by the rows it accepted, which ends the loop.
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// Colour may drift within the tolerance, but alpha must match exactly, because every JPEG pixel
// these tests expect is opaque.
void expectClose(Rgba8 actual, Rgba8 expected, int tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_EQ(actual.a, expected.a);
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t length) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // A bitwise CRC-32 of the kind PNG chunks carry: 0u - (crc & 1) is all ones when the
            // low bit is set and zero otherwise, so the polynomial is mixed in only on those
            // steps, with no branch.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    // The register starts at all ones and is inverted at the end, as the PNG checksum requires.
    return ~crc;
}

void putBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Writes the most significant byte first, the byte order PNG uses: 0x00000100 becomes 00
        // 00 01 00.
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// A valid PNG whose header claims other dimensions (checksum fixed up).
Bytes pngClaimingSize(std::uint32_t width, std::uint32_t height) {
    // The pixel data stays 4 x 4 and only the header changes, so a decoder that checks dimensions
    // before reading pixels rejects the file with its size message and not with a data error.
    Bytes bytes = encodePng(*samplePicture(4, 4));
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ... CRC after 13 bytes.
    putBigEndian(bytes, 16, width);
    putBigEndian(bytes, 20, height);
    // The IHDR CRC covers the chunk type and its 13 data bytes, which is 17 bytes from offset 12,
    // and sits at 8 + 4 + 4 + 13 = 29; if it were not recomputed, the file would fail as corrupt
    // instead of as oversized.
    putBigEndian(bytes, 29, crc32(&bytes[12], 17));
    return bytes;
}

class ScratchDirectory {
  public:
    ScratchDirectory() : path_(qv_test::ProcessScratchFolder::makeFolder("image-codec")) {}
    // remove_all runs in the destructor, so the folder goes even when an ASSERT ends the test
    // early.
    ~ScratchDirectory() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace

TEST(ImageCodec, PngRoundTripKeepsEveryPixelWithStraightAlpha) {
    auto original = samplePicture(16, 9);
    // Scale 2 halves the point size, so 16 x 9 pixels become 8 x 4.5 points. Exact pixel equality
    // covers the fully transparent column, whose colour survives only with straight alpha.
    auto result = ImageDecoder::decode(encodePng(*original), 2.0);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.image->pixelWidth(), 16);
    EXPECT_EQ(result.image->pixelHeight(), 9);
    EXPECT_EQ(result.image->pixels(), original->pixels());
    EXPECT_EQ(result.image->scale(), 2.0);
    EXPECT_EQ(result.image->size(), (cg::Size{8, 4.5}));
}

// Noise does not compress: the encoded stream is about as large as it can be, and the
// encoder's buffer, sized for the worst case, still holds it in one pass.
TEST(ImageCodec, PngRoundTripOfNoiseThatDoesNotCompress) {
    std::vector<Rgba8> pixels;
    std::uint32_t state = 12345;
    auto next = [&state] {
        // A linear congruential generator with a constant seed, so every run encodes the same
        // noise; the top byte of the state is taken.
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    };
    for (int i = 0; i < 97 * 61; ++i) {
        pixels.push_back({next(), next(), next(), 255});
    }
    auto original = Image::create(97, 61, std::move(pixels));
    const Bytes encoded = encodePng(*original);
    // 97 x 61 pixels of three random bytes each make 17751 bytes of raw colour; an encoding larger
    // than that shows the data did not compress.
    EXPECT_GT(encoded.size(), std::size_t{97 * 61 * 3});
    auto result = ImageDecoder::decode(encoded, 1.0);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.image->pixels(), original->pixels());
}

TEST(ImageCodec, ScaleThatIsNotAPositiveNumberCountsAsOne) {
    Bytes png = encodePng(*samplePicture(2, 2));
    for (double scale : {0.0, -2.0, double(NAN), double(INFINITY)}) {
        auto result = ImageDecoder::decode(png, scale);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.image->scale(), 1.0);
    }
}

TEST(ImageCodec, FormatIsRecognisedBySignature) {
    EXPECT_EQ(ImageDecoder::detectFormat(encodePng(*samplePicture(2, 2))),
              ImageDecoder::Format::Png);
    EXPECT_EQ(ImageDecoder::detectFormat(encodeJpeg(8, 8, JpegKind::Rgb, {{}, {}, {}, {}})),
              ImageDecoder::Format::Jpeg);
    // Bytes with no PNG or JPEG signature, and empty input, give Unknown.
    EXPECT_EQ(ImageDecoder::detectFormat(Bytes{'G', 'I', 'F', '8'}), ImageDecoder::Format::Unknown);
    EXPECT_EQ(ImageDecoder::detectFormat(Bytes{}), ImageDecoder::Format::Unknown);
}

TEST(ImageCodec, BadBytesFailWithAMessage) {
    Bytes pngSignatureOnly = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes pngThenGarbage = pngSignatureOnly;
    pngThenGarbage.insert(pngThenGarbage.end(), 64, 0x5a);
    Bytes jpegThenGarbage = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x02, 0x13, 0x37, 0x00, 0xff, 0x00};
    Bytes corruptPng = encodePng(*samplePicture(8, 8));
    corruptPng[corruptPng.size() / 2] ^= 0xff;  // inside the compressed data: CRC mismatch
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"PNG signature only", pngSignatureOnly},
        {"PNG signature then garbage", pngThenGarbage},
        {"JPEG start then garbage", jpegThenGarbage},
        {"PNG with a damaged chunk", corruptPng},
    };
    // Each case must fail the same way whatever stage rejects it: no image and a non-empty
    // message.
    for (const auto& [name, bytes] : cases) {
        auto result = ImageDecoder::decode(bytes);
        EXPECT_FALSE(result.ok()) << name;
        EXPECT_EQ(result.image, nullptr) << name;
        EXPECT_FALSE(result.error.empty()) << name;
    }
}

TEST(ImageCodec, TruncatedFilesFailAtEveryCut) {
    Bytes png = encodePng(*samplePicture(32, 32));
    Bytes jpeg = encodeJpeg(32, 32, JpegKind::Rgb,
                            {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 255}});
    // Cuts through headers and pixel data. (A PNG cut inside its final 12-byte end
    // chunk still holds every pixel and may decode.)
    for (const Bytes* whole : {&png, &jpeg}) {
        // Cutting 13 bytes removes the whole 12-byte PNG end chunk and the last byte of the chunk
        // before it, so that chunk's CRC is incomplete; half of a 32 x 32 file cuts through pixel
        // data.
        for (std::size_t cut : {std::size_t{1}, std::size_t{9}, std::size_t{30}, whole->size() / 2,
                                whole->size() - 13}) {
            Bytes truncated(whole->begin(), whole->begin() + static_cast<long>(cut));
            auto result = ImageDecoder::decode(truncated);
            EXPECT_FALSE(result.ok()) << "cut at " << cut << " of " << whole->size();
        }
        // The uncut file decodes, so the failures above come from the cuts alone.
        EXPECT_TRUE(ImageDecoder::decode(*whole).ok());
    }
    // libjpeg would pad data that stops early with grey; even a file that lacks only its
    // end marker is refused.
    Bytes noEnd(jpeg.begin(), jpeg.end() - 2);
    EXPECT_FALSE(ImageDecoder::decode(noEnd).ok());
}

TEST(ImageCodec, OversizedDimensionsAreRejectedBeforeDecoding) {
    // Claims of 100000 x 100000 and 9000 x 10 from a file of a few dozen bytes.
    for (auto [width, height] : {std::pair{100000u, 100000u}, std::pair{9000u, 10u}}) {
        auto result = ImageDecoder::decode(pngClaimingSize(width, height));
        EXPECT_FALSE(result.ok());
        // Only the size message is accepted, so a rejection that comes later, from the 4 x 4 data,
        // does not count.
        EXPECT_NE(result.error.find("exceeds"), std::string::npos) << result.error;
    }
    // Within the side limit but over the pixel limit.
    DecodeLimits tight;
    // 8191 x 4 is 32764 pixels and the claimed 8192 x 4 is 32768, four over, while the width stays
    // within the default side limit.
    tight.maxPixels = 8191 * 4;
    auto wide = ImageDecoder::decode(pngClaimingSize(8192, 4), 1.0, tight);
    EXPECT_NE(wide.error.find("exceeds"), std::string::npos) << wide.error;
}

TEST(ImageCodec, LimitsAreSetPerCall) {
    Bytes png = encodePng(*samplePicture(64, 16));
    Bytes jpeg = encodeJpeg(64, 16, JpegKind::Rgb, {{}, {}, {}, {}});
    DecodeLimits narrow;
    narrow.maxWidth = 63;
    DecodeLimits few;
    // 64 x 16 is 1024 pixels, so 1023 is one short. The exact limits show that each bound is
    // inclusive, and decoding the same bytes under different limits in turn shows that no limit
    // carries over from one call to the next.
    few.maxPixels = 64 * 16 - 1;
    DecodeLimits exact;
    exact.maxWidth = 64;
    exact.maxHeight = 16;
    exact.maxPixels = 64 * 16;
    for (const Bytes* bytes : {&png, &jpeg}) {
        EXPECT_FALSE(ImageDecoder::decode(*bytes, 1.0, narrow).ok());
        EXPECT_FALSE(ImageDecoder::decode(*bytes, 1.0, few).ok());
        EXPECT_TRUE(ImageDecoder::decode(*bytes, 1.0, exact).ok());
    }
}

TEST(ImageCodec, JpegDecodesRgbGreyAndAdobeCmykAsOpaquePixels) {
    std::vector<Rgba8> colours = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // Grey is tested separately below, because its decoded pixels repeat one value in all three
    // channels instead of matching these colours.
    for (JpegKind kind : {JpegKind::Rgb, JpegKind::AdobeCmyk}) {
        auto result = ImageDecoder::decode(encodeJpeg(32, 16, kind, colours), 2.0);
        ASSERT_TRUE(result.ok()) << result.error;
        const auto& image = *result.image;
        EXPECT_EQ(image.pixelWidth(), 32);
        EXPECT_EQ(image.pixelHeight(), 16);
        EXPECT_EQ(image.scale(), 2.0);
        // Away from the quadrant borders, where JPEG smears colours.
        expectClose(image.pixelAt(4, 2), colours[0], 6);
        expectClose(image.pixelAt(27, 2), colours[1], 6);
        expectClose(image.pixelAt(4, 13), colours[2], 6);
        expectClose(image.pixelAt(27, 13), colours[3], 6);
    }
    auto grey = ImageDecoder::decode(
        encodeJpeg(16, 16, JpegKind::Grey,
                   {{40, 0, 0, 255}, {40, 0, 0, 255}, {200, 0, 0, 255}, {200, 0, 0, 255}}));
    ASSERT_TRUE(grey.ok()) << grey.error;
    // The grey JPEG is 40 in its top half and 200 in its bottom half; a decoded grey pixel spreads
    // its value to red, green and blue and is opaque.
    expectClose(grey.image->pixelAt(3, 3), {40, 40, 40, 255}, 3);
    expectClose(grey.image->pixelAt(12, 12), {200, 200, 200, 255}, 3);
}

TEST(ImageCodec, FilesDecodeWithTheScaleTheirNameAnnounces) {
    ScratchDirectory scratch;
    auto picture = samplePicture(8, 6);
    auto retina = scratch.path() / "pin@2x.png";
    ASSERT_TRUE(PngEncoder::writeFile(*picture, retina));
    // A successful writeFile leaves no .partial file beside the result.
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "pin@2x.png.partial"));

    // With no scale argument, the scale comes from the @2x in the name; the explicit 1.0 below
    // overrides it.
    auto fromName = ImageDecoder::decodeFile(retina);
    ASSERT_TRUE(fromName.ok()) << fromName.error;
    EXPECT_EQ(fromName.image->scale(), 2.0);
    EXPECT_EQ(fromName.image->pixels(), picture->pixels());
    EXPECT_EQ(ImageDecoder::decodeFile(retina, 1.0).image->scale(), 1.0);

    auto missing = ImageDecoder::decodeFile(scratch.path() / "missing.png");
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error.empty());

    DecodeLimits smallFiles;
    smallFiles.maxFileBytes = 10;
    // A ten-byte file limit refuses the file before it is decoded.
    EXPECT_FALSE(ImageDecoder::decodeFile(retina, std::nullopt, smallFiles).ok());

    // @2x and @3x are read with or without an extension or a folder, while @4x, a marker with no
    // base name, and a marker followed by another dotted part all read as 1.
    const std::pair<const char*, double> names[] = {
        {"a.png", 1}, {"a@2x.png", 2}, {"dir/a@3x.jpg", 3}, {"@2x.png", 1},
        {"a@2x", 2},  {"a@4x.png", 1}, {"a@2x.b.png", 1}};
    for (const auto& [name, scale] : names) {
        EXPECT_EQ(ImageDecoder::scaleFromFileName(name), scale) << name;
    }
}

TEST(ImageCodec, EncoderRefusesEmptyImagesAndUnwritablePaths) {
    // Zero width gives no encoding, and writeFile fails without leaving a file, both for a folder
    // that does not exist and for an empty image.
    EXPECT_FALSE(PngEncoder::encode(Image(0, 5, {})).has_value());
    ScratchDirectory scratch;
    auto nowhere = scratch.path() / "no-such-dir" / "a.png";
    EXPECT_FALSE(PngEncoder::writeFile(*samplePicture(2, 2), nowhere));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_FALSE(PngEncoder::writeFile(Image(0, 0, {}), scratch.path() / "empty.png"));
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "empty.png"));
}
