/*
 * Turns an asset's folder and name into a parsed JSON document whose root is an object, stopping
 * at the first step that fails with the reason in `error`.
 */
#include "platform/render/AssetFile.h"

#include "platform/core/Asset.h"

namespace engine {

bool loadAssetJson(std::string_view folder, std::string_view name, JsonDoc& doc, std::string& error) {
    std::string relative = std::string(folder) + "/" + std::string(name) + ".json";
    auto path = AssetDatabase::instance().resolve(relative);
    if (!path) {
        error = "no file " + relative;
        return false;
    }
    std::string text;
    if (!readTextFile(*path, text)) {
        error = "cannot read " + path->string();
        return false;
    }
    if (!parseJsonDoc(std::move(text), path->string(), doc, error)) return false;
    doc.releaseText();
    // Well-formed JSON can still be an array or a bare number, so `doc` may already be filled when
    // this returns false.
    if (!doc.root.is_object()) {
        error = assetError(doc, "", "expected an object");
        return false;
    }
    return true;
}

std::string assetError(const JsonDoc& doc, const std::string& pointer, std::string_view message) {
    return doc.where(pointer) + ": " + std::string(message);
}

std::string assetNameFrom(std::string_view text, std::string_view kind) {
    // The strict size test keeps text[kind.size()] in range. With kind "texture", "texture:wall"
    // gives "wall" and "texture:" an empty name, while "audio:wall" comes back whole.
    if (text.size() > kind.size() && text.substr(0, kind.size()) == kind && text[kind.size()] == ':')
        return std::string(text.substr(kind.size() + 1));
    return std::string(text);
}

} // namespace engine
