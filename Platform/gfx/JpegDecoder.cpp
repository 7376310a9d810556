#include "Platform/gfx/JpegDecoder.h"

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace gfx {

namespace {

static_assert(sizeof(Rgba8) == 4, "pixels are handed to libjpeg as packed RGBA bytes");

// Everything libjpeg touches lives in this plain C struct. libjpeg reports errors by
// calling back into us, and the only way out of its frames is a longjmp; it lands in
// runGuarded() below, and every frame it crosses is a C-style step function that holds
// no C++ object, so no destructor is ever skipped.
struct JpegSession {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool created;
    const unsigned char* input;
    unsigned long inputSize;
    unsigned char* output;   // width * height RGBA pixels, owned by the caller
    unsigned char* cmykRow;  // one row of CMYK samples, owned by the caller
};

[[noreturn]] void failSession(j_common_ptr common) {
    auto* session = static_cast<JpegSession*>(common->client_data);
    (*common->err->format_message)(common, session->message);
    std::longjmp(session->jump, 1);
}

// libjpeg would print warnings to stderr and pad data that ends early with grey; a
// truncated file is a failure for us, other warnings are ignored.
void onMessage(j_common_ptr common, int level) {
    if (level < 0) {
        common->err->num_warnings++;
        if (common->err->msg_code == JWRN_JPEG_EOF) {
            failSession(common);
        }
    }
}

void stepCreate(JpegSession* s) {
    jpeg_create_decompress(&s->info);
    s->created = true;
    s->info.client_data = s;
}

void stepReadHeader(JpegSession* s) {
    jpeg_mem_src(&s->info, s->input, s->inputSize);
    jpeg_read_header(&s->info, TRUE);
}

bool isCmyk(const JpegSession* s) {
    return s->info.jpeg_color_space == JCS_CMYK || s->info.jpeg_color_space == JCS_YCCK;
}

void stepStart(JpegSession* s) {
    s->info.out_color_space = isCmyk(s) ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&s->info);
}

// Adobe writes CMYK inverted (0 = full ink); others write it plainly.
void convertCmykRow(const JpegSession* s, unsigned char* out) {
    bool inverted = s->info.saw_Adobe_marker != 0;
    for (JDIMENSION x = 0; x < s->info.output_width; ++x) {
        const unsigned char* p = s->cmykRow + 4 * x;
        unsigned c = inverted ? p[0] : 255u - p[0];
        unsigned m = inverted ? p[1] : 255u - p[1];
        unsigned y = inverted ? p[2] : 255u - p[2];
        unsigned k = inverted ? p[3] : 255u - p[3];
        out[4 * x + 0] = static_cast<unsigned char>((c * k + 127) / 255);
        out[4 * x + 1] = static_cast<unsigned char>((m * k + 127) / 255);
        out[4 * x + 2] = static_cast<unsigned char>((y * k + 127) / 255);
        out[4 * x + 3] = 255;
    }
}

void stepReadRows(JpegSession* s) {
    std::size_t stride = static_cast<std::size_t>(s->info.output_width) * 4;
    while (s->info.output_scanline < s->info.output_height) {
        unsigned char* out = s->output + stride * s->info.output_scanline;
        JSAMPROW row = isCmyk(s) ? s->cmykRow : out;
        if (jpeg_read_scanlines(&s->info, &row, 1) != 1) {
            // Suspension cannot happen with a memory source; treat it as broken data.
            ERREXIT(&s->info, JERR_INPUT_EOF);
        }
        if (isCmyk(s)) {
            convertCmykRow(s, out);
        }
    }
}

// The one landing place for libjpeg's longjmp.
bool runGuarded(JpegSession* s, void (*step)(JpegSession*)) {
    if (setjmp(s->jump) != 0) {
        return false;
    }
    step(s);
    return true;
}

// Releases libjpeg's state on every path out of decode().
struct SessionGuard {
    JpegSession* session;
    ~SessionGuard() {
        if (session->created) {
            jpeg_destroy_decompress(&session->info);
        }
    }
};

DecodeResult failure(const JpegSession& s) {
    return DecodeResult::failure(std::string("JPEG: ") + s.message);
}

}  // namespace

DecodeResult JpegDecoder::decode(std::span<const std::uint8_t> bytes, double scale,
                                 const DecodeLimits& limits) {
    JpegSession session;
    std::memset(&session, 0, sizeof session);
    session.info.err = jpeg_std_error(&session.errors);
    session.errors.error_exit = failSession;
    session.errors.emit_message = onMessage;
    session.input = bytes.data();
    session.inputSize = static_cast<unsigned long>(bytes.size());
    SessionGuard guard{&session};

    if (bytes.empty()) {
        return DecodeResult::failure("JPEG: no data");
    }
    if (!runGuarded(&session, stepCreate) || !runGuarded(&session, stepReadHeader)) {
        return failure(session);
    }
    std::int64_t width = session.info.image_width;
    std::int64_t height = session.info.image_height;
    // Checked before the decoder allocates its buffers.
    if (!limits.allows(width, height)) {
        return DecodeResult::failure(limits.describeRejection(width, height));
    }
    if (!runGuarded(&session, stepStart)) {
        return failure(session);
    }
    std::vector<Rgba8> pixels;
    std::vector<unsigned char> cmykRow;
    try {
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        cmykRow.resize(static_cast<std::size_t>(width) * 4);
    } catch (const std::bad_alloc&) {
        return DecodeResult::failure("JPEG: out of memory for the pixels");
    }
    session.output = reinterpret_cast<unsigned char*>(pixels.data());
    session.cmykRow = cmykRow.data();
    if (!runGuarded(&session, stepReadRows)) {
        return failure(session);
    }
    return {std::make_shared<const Image>(static_cast<int>(width), static_cast<int>(height),
                                          std::move(pixels), scale),
            {}};
}

}  // namespace gfx
