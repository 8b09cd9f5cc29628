#pragma once
// Decoding pictures that come from the network: PNG through libpng's simplified reader and JPEG through
// libjpeg-turbo, both into RGBA8 rows, top row first. A picture larger than kMaxPictureSide on either side
// is refused from its header, before any pixel is decoded.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

constexpr int kMaxPictureSide = 4096;

enum class PictureFormat { Unknown, Png, Jpeg };

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width × height × 4 bytes
};

// Recognised by the first bytes, whatever the address or the server's content type says.
PictureFormat sniffPictureFormat(std::span<const uint8_t> data);

// False with the reason in `error` for anything that is not a whole, readable PNG or JPEG within the size
// limit; `out` is then empty.
bool decodePicture(std::span<const uint8_t> data, DecodedPicture& out, std::string& error);

} // namespace engine
