/*
 * Checks the picture decoder with PNG and JPEG data encoded in memory. Good pictures must come
 * back as RGBA rows of the right size, while oversized, damaged or foreign data must give an error
 * and no pixels. The size tests patch the width and height inside finished files, which shows that
 * the limit is applied to the header before any pixels are decoded.
 */
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "platform/image/Picture.h"

using namespace engine;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes encodePng(int w, int h) {
    Bytes rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 7);
    return testsupport::encodePng(w, h, rgba, true);
}

Bytes encodeJpeg(int w, int h, bool progressive = false) {
    Bytes rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 200; // red everywhere
    return testsupport::encodeJpeg(w, h, rgb, 95, progressive);
}

// CRC-32 as PNG uses it, one bit at a time. The term 0u - (c & 1u) is all ones when the lowest bit
// is set and 0 otherwise, so the polynomial is mixed in only for a set bit.
uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Highest byte first, as PNG stores its numbers: 20000 becomes 00 00 4E 20.
void put32(uint8_t* p, uint32_t v) {
    p[0] = v >> 24, p[1] = v >> 16, p[2] = v >> 8, p[3] = v;
}

// Rewrites the size in the header chunk (and its checksum), leaving the pixel data as it was.
Bytes withPngSize(Bytes png, uint32_t w, uint32_t h) {
    // The 8 signature bytes, the chunk length and the chunk type take up 16 bytes, so the width is
    // at 16 and the height at 20. The checksum at 29 must be renewed, or the file would fail for
    // that and not for its size.
    put32(&png[16], w);
    put32(&png[20], h);
    put32(&png[29], crc32(&png[12], 17)); // "IHDR" and its 13 bytes
    return png;
}

// Looks for the frame header of a baseline (C0) or progressive (C2) JPEG. Behind the marker come
// two length bytes and the precision, then the height before the width. If there is no such
// marker, the data comes back unchanged.
Bytes withJpegSize(Bytes jpeg, uint16_t w, uint16_t h) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = h >> 8, jpeg[i + 6] = h & 0xFF, jpeg[i + 7] = w >> 8, jpeg[i + 8] = w & 0xFF;
            break;
        }
    return jpeg;
}

// True only if the size was the reason: a decoding that fails with another message gives false,
// which is what the 4096 cases rely on.
bool refusedForSize(const Bytes& data) {
    DecodedPicture p;
    std::string error;
    bool ok = decodePicture(data, p, error);
    return !ok && error.find("refused") != std::string::npos && p.rgba.empty();
}

} // namespace

TEST(Picture, PngDecodesToRgbaRowsTopFirst) {
    Bytes png = encodePng(3, 2);
    DecodedPicture p;
    std::string error;
    ASSERT_TRUE(decodePicture(png, p, error)) << error;
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    ASSERT_EQ(p.rgba.size(), 24u);
    for (size_t i = 0; i < p.rgba.size(); ++i)
        EXPECT_EQ(p.rgba[i], static_cast<uint8_t>(i * 7));
}

TEST(Picture, JpegDecodesBaselineAndProgressive) {
    for (bool progressive : {false, true}) {
        Bytes jpeg = encodeJpeg(16, 8, progressive);
        DecodedPicture p;
        std::string error;
        ASSERT_TRUE(decodePicture(jpeg, p, error)) << error;
        EXPECT_EQ(p.width, 16);
        EXPECT_EQ(p.height, 8);
        ASSERT_EQ(p.rgba.size(), 16u * 8u * 4u);
        // JPEG is lossy, so the colour may be off by a little. The alpha is exact, since the
        // format carries none and it has to be filled in.
        EXPECT_NEAR(p.rgba[0], 200, 8);
        EXPECT_NEAR(p.rgba[1], 0, 8);
        EXPECT_EQ(p.rgba[3], 255);
    }
}

TEST(Picture, SidesAbove4096AreRefusedFromTheHeader) {
    Bytes png = encodePng(2, 2);
    Bytes jpeg = encodeJpeg(8, 8);
    EXPECT_TRUE(refusedForSize(withPngSize(png, 20000, 20000)));
    // One side over the limit is enough, even where the picture has few pixels in all.
    EXPECT_TRUE(refusedForSize(withPngSize(png, 4097, 1)));
    EXPECT_TRUE(refusedForSize(withPngSize(png, 1, 4097)));
    EXPECT_TRUE(refusedForSize(withJpegSize(jpeg, 20000, 20000)));
    EXPECT_TRUE(refusedForSize(withJpegSize(jpeg, 4097, 8)));
    // 4096 passes the size test; the pixel data, made for a smaller picture, then fails to decode.
    EXPECT_FALSE(refusedForSize(withPngSize(png, 4096, 2)));
    EXPECT_FALSE(refusedForSize(withJpegSize(jpeg, 4096, 8)));
}

TEST(Picture, DamagedOrForeignDataIsRefusedWithoutEndingTheProcess) {
    Bytes png = encodePng(4, 4);
    Bytes jpeg = encodeJpeg(32, 32);
    Bytes text{'h', 'e', 'l', 'l', 'o'};
    Bytes pngHalf(png.begin(), png.begin() + png.size() / 2);
    Bytes jpegHalf(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    Bytes jpegMarkerOnly{0xFF, 0xD8, 0xFF};
    Bytes jpegGarbage = jpeg;
    // The first 20 bytes stay intact, so the data is still recognised as a JPEG and the damage is
    // met further in.
    for (size_t i = 20; i < jpegGarbage.size(); i += 3)
        jpegGarbage[i] = 0xFF;
    Bytes pngBadCrc = png;
    // Flips a bit in the top byte of the height, turning 4 into 16777220, and leaves the old
    // checksum in place.
    pngBadCrc[20] ^= 1;
    const std::pair<const char*, const Bytes*> cases[] = {
        {"empty", nullptr},
        {"text", &text},
        {"half a PNG", &pngHalf},
        {"half a JPEG", &jpegHalf},
        {"JPEG marker", &jpegMarkerOnly},
        {"JPEG garbage", &jpegGarbage},
        {"PNG bad checksum", &pngBadCrc},
    };
    for (auto [name, data] : cases) {
        SCOPED_TRACE(name);
        DecodedPicture p;
        std::string error;
        // The null entry stands for an empty span, the case of no data at all.
        EXPECT_FALSE(
            decodePicture(data ? std::span<const uint8_t>(*data) : std::span<const uint8_t>(), p, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(p.rgba.empty());
        EXPECT_EQ(p.width, 0);
    }
}
