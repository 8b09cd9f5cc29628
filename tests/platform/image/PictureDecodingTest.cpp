/*
 * Checks that decoding a picture in the background gives the same result as decoding it directly.
 * Each test starts a decoding from JPEG bytes made on the spot, polls until it is done, and only
 * then asks for success, picture or error. One test also drops decodings before they are waited
 * for.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PictureFiles.h"
#include "platform/image/Picture.h"
#include "platform/image/PictureDecoding.h"

using namespace engine;

namespace {

// Gives up after 2000 waits of 5 ms, about 10 seconds, so a stuck worker fails the check that
// follows and doesn't hang the run.
void waitFor(const PictureDecoding& d) {
    for (int i = 0; i < 2000 && !d.done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Bytes count up by 7 and wrap at 256: byte 36 is 252 and byte 37 is 3.
std::vector<uint8_t> gradient(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 7);
    return rgb;
}

} // namespace

// The worker's result is the decoder's own, handed over whole; bad bytes give the decoder's reason.
TEST(PictureDecoding, HandsOverWhatTheDecoderMakesOrItsReason) {
    const auto jpeg = testsupport::encodeJpeg(640, 480, gradient(640, 480), 90);
    DecodedPicture direct;
    std::string error;
    ASSERT_TRUE(decodePicture(jpeg, direct, error));

    PictureDecoding d = PictureDecoding::start(jpeg);
    waitFor(d);
    ASSERT_TRUE(d.done());
    ASSERT_TRUE(d.succeeded());
    DecodedPicture picture = d.takePicture();
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
    EXPECT_TRUE(picture.rgba == direct.rgba);

    // The first 300 bytes still begin like a JPEG, so the failure comes from the decoder and not
    // from an unknown file type.
    const std::vector<uint8_t> garbage(jpeg.begin(), jpeg.begin() + 300);
    PictureDecoding bad = PictureDecoding::start(garbage);
    waitFor(bad);
    ASSERT_TRUE(bad.done());
    EXPECT_FALSE(bad.succeeded());
    EXPECT_FALSE(bad.error().empty());
    EXPECT_TRUE(bad.takePicture().rgba.empty());
}

// A decoding whose routine ended first (the menu was left) is let go: it finishes and frees itself.
TEST(PictureDecoding, OneGivenUpFinishesOnItsOwn) {
    const auto jpeg = testsupport::encodeJpeg(1024, 1024, gradient(1024, 1024), 80);
    for (int i = 0; i < 4; ++i) {
        // Leaves scope at once, without a wait, so its decoding may well still be running.
        PictureDecoding d = PictureDecoding::start(jpeg);
    }
    PictureDecoding last = PictureDecoding::start(jpeg);
    waitFor(last);
    EXPECT_TRUE(last.succeeded());
}
