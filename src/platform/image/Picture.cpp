/*
 * Turns PNG or JPEG bytes into RGBA pixels, choosing the decoder by the leading bytes. Both
 * decoders read the header first and refuse an empty or oversized picture before any pixel memory
 * is reserved. libjpeg reports a fatal error by jumping back into decodeJpeg, so that function
 * keeps the error and progress records alive for as long as the decompressor. A failed decode
 * leaves a reason in error and an empty picture.
 */
#include "platform/image/Picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace engine {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A side exactly at the limit is accepted.
bool sideTooLarge(unsigned long w, unsigned long h) {
    return w > kMaxPictureSide || h > kMaxPictureSide;
}

std::string sizeText(unsigned long w, unsigned long h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

bool decodePng(std::span<const uint8_t> data, DecodedPicture& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // begin_read parses the chunks up to the first pixel data, so the size is known before any decoding.
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        error = std::string("not a readable PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || sideTooLarge(image.width, image.height)) {
        error = "PNG of " + sizeText(image.width, image.height) + " pixels refused";
        png_image_free(&image);
        return false;
    }
    // Set between the two read calls: libpng then converts whatever the file holds, such as
    // palette or grey, to four 8-bit channels. PNG_IMAGE_SIZE below depends on it; a 2 x 3 picture
    // needs 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first. No background colour is needed
    // because the alpha channel is kept.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    png_image_free(&image);
    return true;
}

// libjpeg's default error_exit ends the process; ours jumps back into decodeJpeg. Only libjpeg's own C
// frames lie between the setjmp and the longjmp, so no destructor is skipped.
struct JpegErrors {
    // Must stay the first member: libjpeg only knows this part, and the callbacks cast its address
    // back to JpegErrors. JpegProgress follows the same rule.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

// Progressive pictures can be made of thousands of tiny scans that take minutes to absorb.
constexpr int kMaxJpegScans = 256;

struct JpegProgress {
    jpeg_progress_mgr mgr;
    JpegErrors* errors;
};

[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    // The text is written before the jump, because the setjmp branch in decodeJpeg reads it from
    // there.
    cinfo->err->format_message(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// libjpeg uses negative levels for warnings. When the data runs out it only warns and carries on
// with made-up input, so without this flag a cut-off picture would pass as complete.
void jpegMessage(j_common_ptr cinfo, int level) {
    // Warnings are not printed; the one that matters is a body that ended early.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegErrors*>(cinfo->err)->truncated = true;
}

void jpegProgress(j_common_ptr cinfo) {
    auto* p = reinterpret_cast<JpegProgress*>(cinfo->progress);
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // Scan 256 is still accepted; scan 257 ends the decode through the same jump as a libjpeg
    // error.
    if (d->input_scan_number > kMaxJpegScans) {
        std::snprintf(p->errors->message, sizeof p->errors->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(p->errors->jump, 1);
    }
}

bool decodeJpeg(std::span<const uint8_t> data, DecodedPicture& out, std::string& error) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    JpegProgress progress;
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&errors, 0, sizeof errors);
    std::memset(&progress, 0, sizeof progress);
    // Fills in the default handlers, so our own must be set after it. It also has to come before
    // jpeg_create_decompress, which can already report an error.
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegErrorExit;
    errors.mgr.emit_message = jpegMessage;
    progress.mgr.progress_monitor = jpegProgress;
    progress.errors = &errors;
    // Placed before the first call that can fail. Since cinfo was zeroed, destroying it works even
    // if its creation did not finish.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = std::string("damaged JPEG: ") + errors.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // jpeg_create_decompress clears the structure apart from the error handler, so the progress
    // hook and the memory limit can only be set after it.
    cinfo.progress = &progress.mgr;
    // A 4096 x 4096 progressive picture needs about 100 MB of coefficients; beyond that libjpeg gives up.
    cinfo.mem->max_memory_to_use = 192L * 1024 * 1024;
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
        sideTooLarge(cinfo.image_width, cinfo.image_height)) {
        std::snprintf(errors.message, sizeof errors.message, "JPEG of %u x %u pixels refused",
                      cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        error = errors.message;
        return false;
    }
    // jpeg_read_header picks a default output format, so this has to follow it and come before
    // jpeg_start_decompress. It is a libjpeg-turbo extension that fills the alpha byte with 255.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        error = "JPEG colour layout not supported";
        return false;
    }
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        // With a width of 100, row 3 starts at byte 1200.
        JSAMPROW row = out.rgba.data() + static_cast<size_t>(cinfo.output_scanline) * out.width * 4;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
        if (errors.truncated) break;
    }
    bool truncated = errors.truncated || cinfo.output_scanline < cinfo.output_height;
    // Called only when all rows were read, since libjpeg treats an early finish as an error. It
    // reads on to the end marker and may raise the warning itself, which is why errors.truncated
    // is tested again below.
    if (!truncated) jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (truncated || errors.truncated) {
        error = "JPEG ends early";
        return false;
    }
    return true;
}

} // namespace

// The length is checked before any byte is read, so short or empty input gives Unknown.
PictureFormat sniffPictureFormat(std::span<const uint8_t> data) {
    if (data.size() >= sizeof kPngSignature &&
        std::memcmp(data.data(), kPngSignature, sizeof kPngSignature) == 0)
        return PictureFormat::Png;
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

bool decodePicture(std::span<const uint8_t> data, DecodedPicture& out, std::string& error) {
    out = {};
    bool ok = false;
    switch (sniffPictureFormat(data)) {
    case PictureFormat::Png:
        ok = decodePng(data, out, error);
        break;
    case PictureFormat::Jpeg:
        ok = decodeJpeg(data, out, error);
        break;
    case PictureFormat::Unknown:
        error = "neither a PNG nor a JPEG picture";
        break;
    }
    // A decoder may have set the size and some pixels before it failed; clearing keeps a partial
    // picture from reaching the caller.
    if (!ok) out = {};
    return ok;
}

} // namespace engine
