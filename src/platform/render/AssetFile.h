#pragma once
// Reading the JSON file of a render or audio asset ("materials/<name>.json") with positions for messages.
#include <string>
#include <string_view>

#include "platform/core/JsonDoc.h"
#include "platform/core/Numbers.h"

namespace engine {

// Finds `folder/name.json` under the asset roots and parses it into `doc`; on failure false with the reason
// ("file:line:column: message" when the text is malformed).
bool loadAssetJson(std::string_view folder, std::string_view name, JsonDoc& doc, std::string& error);

// "file:line:column: message" for the value at `pointer` of `doc`.
std::string assetError(const JsonDoc& doc, const std::string& pointer, std::string_view message);

// Accepts "kind:name" or a bare name for a reference of the given kind inside an asset file.
std::string assetNameFrom(std::string_view text, std::string_view kind);

// The number `j` holds, when it fits T (see numberFits): a value past T's range is refused, never wrapped.
template <class T> bool jsonNumber(const Json& j, T& out) {
    return j.is_number() && numberFits(j.get<double>(), out);
}

} // namespace engine
