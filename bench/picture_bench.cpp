// News picture figures: decoding runs on the game thread, so its cost is a frame's hitch.
#include <benchmark/benchmark.h>

#include <vector>

#include "PictureFiles.h"
#include "platform/image/Picture.h"

namespace {

// A picture with some detail, so that neither encoder gets an easy ride.
std::vector<uint8_t> pattern(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = static_cast<uint8_t>(x ^ y), p[1] = static_cast<uint8_t>(x * 3 + y),
            p[2] = static_cast<uint8_t>(y * 5);
        }
    return rgb;
}

std::vector<uint8_t> png(int side) {
    return testsupport::encodePng(side, side, pattern(side, side), false);
}

std::vector<uint8_t> jpeg(int side) {
    return testsupport::encodeJpeg(side, side, pattern(side, side), 85);
}

void decode(benchmark::State& state, const std::vector<uint8_t>& data) {
    engine::DecodedPicture picture;
    std::string error;
    for (auto _ : state) {
        bool ok = engine::decodePicture(data, picture, error);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

void BM_DecodeNewsPicturePng(benchmark::State& state) {
    decode(state, png(static_cast<int>(state.range(0))));
}
void BM_DecodeNewsPictureJpeg(benchmark::State& state) {
    decode(state, jpeg(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DecodeNewsPicturePng)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeNewsPictureJpeg)->Arg(512)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// The 20000 x 20000 header is refused before any pixel memory is taken.
void BM_RefuseOversizedPicture(benchmark::State& state) {
    auto data = jpeg(16);
    for (size_t i = 2; i + 9 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == 0xC0) {
            data[i + 5] = 0x4E, data[i + 6] = 0x20, data[i + 7] = 0x4E, data[i + 8] = 0x20; // 20000
            break;
        }
    decode(state, data);
}
BENCHMARK(BM_RefuseOversizedPicture)->Unit(benchmark::kMicrosecond);

} // namespace
