#pragma once
// JSON documents that remember where each value stood in the file, so that a bad scene file is refused with
// its line and column.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

struct JsonDoc {
    std::string file;
    Json root;
    // The text that was parsed. A document kept for long lets it go (`releaseText`) and reads `file` again
    // on the first `where`: positions are wanted only for a message, and a scene's text is as large as the
    // whole mesh of its track.
    mutable std::string text;
    bool textInFile = false;
    void releaseText() {
        std::string().swap(text);
        textInFile = true;
    }
    // "file:line:column" for the deepest recorded pointer that prefixes `pointer`.
    std::string where(const std::string& pointer) const;

    // Byte offset of each value by JSON pointer ("/objects/2/components/0/fields/Price"), found by reading
    // the text again on the first `where`: most files (meshes, materials) never ask, and keeping a position
    // per value costs more than the parse itself.
    mutable std::unordered_map<std::string, size_t> offsets;
    mutable bool offsetsRead = false;

    // Byte offsets where lines start, filled on the first `where`: a scene asks for a position per
    // reference, and scanning from the top each time grows with the square of the file.
    mutable std::vector<size_t> lineStarts;
};

constexpr int kMaxJsonDepth = 64;

// Parses text; on failure false with "file:line:column: message" in error. A generated file names the tool
// that writes it under the top-level text "generator": that is for the people who edit it, so the document
// leaves it out.
bool parseJsonDoc(std::string text, const std::string& file, JsonDoc& out, std::string& error);

// Checked reads of file data for code outside the scene loader, which never throw on a value of the wrong
// type. The member `key` of `j`: null when `j` is no object or has no such member.
const Json* jsonMember(const Json* j, std::string_view key);
// The member's text: null when it is absent or not text.
const std::string* jsonText(const Json* j, std::string_view key);

} // namespace engine
