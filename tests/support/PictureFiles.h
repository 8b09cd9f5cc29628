#pragma once
// Encoded pictures for the decoder's tests and benchmarks, made with the same libraries that decode them.
#include <cstdint>
#include <vector>

namespace testsupport {

// `pixels` holds w × h pixels, rows top first: RGBA when `alpha`, else RGB.
std::vector<uint8_t> encodePng(int w, int h, const std::vector<uint8_t>& pixels, bool alpha);
// `rgb` holds w × h RGB pixels, rows top first; quality 1..100.
std::vector<uint8_t> encodeJpeg(int w, int h, const std::vector<uint8_t>& rgb, int quality,
                                bool progressive = false);

} // namespace testsupport
