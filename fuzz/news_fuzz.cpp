// libFuzzer target: whatever the news server sends, as the news reply and as its picture.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frontend/NewsReply.h"
#include "platform/image/Picture.h"

// Feeds the same bytes to the news splitter and to the picture decoder, and traps when either
// breaks its promise about the result; refused input is a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    auto fields = splitNewsReply(body);
    size_t total = fields.size() - 1; // the bars
    for (const auto& f : fields)
        total += f.size();
    // Splitting must lose nothing: "a|b|c" gives three fields, so 2 bars plus 3 characters equal
    // the 5 bytes.
    if (total != size) __builtin_trap();
    (void)newsActionFor(fields);

    engine::DecodedPicture picture;
    std::string error;
    if (engine::decodePicture(std::span<const uint8_t>(data, size), picture, error)) {
        if (picture.width <= 0 || picture.height <= 0 || picture.width > engine::kMaxPictureSide ||
            picture.height > engine::kMaxPictureSide ||
            picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4)
            __builtin_trap();
    } else if (!picture.rgba.empty() || error.empty()) {
        // A refused picture must leave no pixels behind and must say why.
        __builtin_trap();
    }
    return 0;
}
