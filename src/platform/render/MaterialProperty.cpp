/*
 * Turns a JSON "properties" object into typed MaterialProperty records and looks them up by name.
 * The shape of each JSON value alone picks its type, with no reference to a shader. Texture names
 * are loaded through the asset database during parsing, so a missing texture fails the whole
 * parse. Errors carry a pointer to the offending entry, built up as parsing descends.
 */
#include "platform/render/MaterialProperty.h"

#include "platform/core/Asset.h"
#include "platform/render/AssetFile.h"
#include "platform/render/Texture.h"

namespace engine {
namespace {

// Writes straight into `out`, which must have room for maxCount floats. Elements the array doesn't
// supply keep the caller's values, and a failure part way leaves the earlier ones overwritten.
bool numbers(const Json& j, float* out, size_t minCount, size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!jsonNumber(j[i], out[i])) return false;
    }
    return true;
}

bool textureFrom(const JsonDoc& doc, const Json& j, const std::string& ptr, MaterialProperty& p,
                 std::string& error) {
    p.type = MaterialPropertyType::Texture;
    // Null or an empty string is a valid "no texture": the property has the Texture type and a
    // null pointer.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return true;
    if (!j.is_string()) {
        error = assetError(doc, ptr, "a texture is written as \"texture:name\" or null");
        return false;
    }
    std::string name = assetNameFrom(j.get<std::string>(), "texture");
    std::string why;
    // The cast also yields null when the loaded asset isn't a Texture, so that case takes the same
    // error path as a failed load.
    p.texture = std::dynamic_pointer_cast<Texture>(AssetDatabase::instance().load("texture", name, why));
    if (!p.texture) {
        error = assetError(doc, ptr, "no texture " + name + (why.empty() ? "" : ": " + why));
        return false;
    }
    return true;
}

} // namespace

// Appends to `out` as it goes. On failure the properties parsed before the bad one are still
// there, so a caller must not use `out` after false.
bool parseMaterialProperties(const JsonDoc& doc, const Json& props, const std::string& pointer,
                             std::vector<MaterialProperty>& out, std::string& error) {
    if (!props.is_object()) {
        error = assetError(doc, pointer, "\"properties\" is an object of name: value");
        return false;
    }
    for (auto it = props.begin(); it != props.end(); ++it) {
        std::string ptr = pointer + "/" + it.key();
        MaterialProperty p;
        p.name = it.key();
        const Json& v = it.value();
        if (v.is_number()) {
            p.type = MaterialPropertyType::Float;
            if (!jsonNumber(v, p.value)) {
                error = assetError(doc, ptr, "a number property is " + numberRange<float>());
                return false;
            }
        } else if (v.is_array()) {
            // Alpha starts at 1, so [1, 0, 0] becomes opaque red (1, 0, 0, 1).
            float c[4] = {1, 1, 1, 1};
            if (!numbers(v, c, 3, 4)) {
                error = assetError(doc, ptr, "a colour is an array of 3 or 4 numbers");
                return false;
            }
            p.type = MaterialPropertyType::Color;
            p.color = {c[0], c[1], c[2], c[3]};
        } else if (v.is_object() && v.contains("vector")) {
            float c[4] = {0, 0, 0, 0};
            if (!numbers(v["vector"], c, 2, 4)) {
                error = assetError(doc, ptr + "/vector", "a vector is an array of 2 to 4 numbers");
                return false;
            }
            p.type = MaterialPropertyType::Vector;
            p.vector = {c[0], c[1], c[2], c[3]};
        } else if (v.is_object()) {
            // "texture" may be left out: {"scale": [2, 2]} gives a property with no texture but a
            // scale of 2, 2, and its offset stays at 0, 0.
            if (!textureFrom(doc, v.contains("texture") ? v["texture"] : Json(nullptr), ptr + "/texture", p,
                             error))
                return false;
            float uv[2];
            if (v.contains("offset")) {
                if (!numbers(v["offset"], uv, 2, 2)) {
                    error = assetError(doc, ptr + "/offset", "\"offset\" is an array of 2 numbers");
                    return false;
                }
                p.offset = {uv[0], uv[1]};
            }
            if (v.contains("scale")) {
                if (!numbers(v["scale"], uv, 2, 2)) {
                    error = assetError(doc, ptr + "/scale", "\"scale\" is an array of 2 numbers");
                    return false;
                }
                p.scale = {uv[0], uv[1]};
            }
        } else if (!textureFrom(doc, v, ptr, p, error)) {
            return false;
        }
        out.push_back(std::move(p));
    }
    return true;
}

// A linear scan that returns the first match. The pointer refers into `props`, so it is invalid
// once that vector reallocates.
const MaterialProperty* findProperty(const std::vector<MaterialProperty>& props, std::string_view name) {
    for (const auto& p : props)
        if (p.name == name) return &p;
    return nullptr;
}

} // namespace engine
