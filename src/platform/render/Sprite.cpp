/*
 * Builds sprites from files or at run time, both ending in Sprite::create(), which fits the
 * rectangle to the texture. The registered loader first tries the sprite's JSON file, then a PNG
 * of the same name, then a texture of that name. Loader failures travel back as an error text,
 * which find() puts into its warning.
 */
#include "platform/render/Sprite.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"
#include "platform/render/Texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->kind = "sprite";
    if (texture) {
        float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
        // The corner is clamped before the size, so the room left is never negative, as std::clamp
        // needs its upper bound not below its lower. On a 64 pixel wide texture, x 50 with width
        // 30 becomes width 14. Without a texture the rectangle stays as given.
        rect.x = std::clamp(rect.x, 0.0f, w);
        rect.y = std::clamp(rect.y, 0.0f, h);
        rect.width = std::clamp(rect.width, 0.0f, w - rect.x);
        rect.height = std::clamp(rect.height, 0.0f, h - rect.y);
    }
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // Zero or a negative scale becomes 100, so the stored value can be divided by.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return s;
}

std::shared_ptr<Sprite> Sprite::find(const std::string& name) {
    std::string error;
    auto s = std::dynamic_pointer_cast<Sprite>(AssetDatabase::instance().load("sprite", name, error));
    if (!s)
        Log::warnOnce("sprite:" + name,
                      "Sprite not found: " + name + (error.empty() ? "" : " (" + error + ")"));
    return s;
}

Value Sprite::value(std::string_view key) const {
    if (key == "texture") return texture ? Value::ofAsset(texture) : Value();
    if (key == "rect") return Value::ofVector({rect.x, rect.y, rect.width, rect.height});
    return Asset::value(key);
}

namespace {
// Needs exactly n numbers. Values are written as they are read, so after a failure the output may
// be partly overwritten and must not be used.
bool readNumbers(const Json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!jsonNumber(j[i], out[i])) return false;
    }
    return true;
}

// assets/sprites/<name>.json: { "texture": "texture:name", "rect": [x, y, w, h], "pivot": [0.5, 0.5] };
// without a file, a picture sprites/<name>.png or the texture of the same name is shown whole.
std::shared_ptr<Asset> loadSprite(const std::string& name, std::string& error) {
    auto& db = AssetDatabase::instance();
    JsonDoc doc;
    if (!loadAssetJson("sprites", name, doc, error)) {
        // rfind with position 0 tests for a prefix. Only a missing file leads to the fallbacks; a
        // JSON file that exists but is faulty keeps its own error, so a mistake in it is not
        // hidden behind a picture of the same name.
        if (error.rfind("no file", 0) != 0) return nullptr;
        std::shared_ptr<Texture> tex;
        if (auto png = db.resolve("sprites/" + name + ".png")) {
            // This texture is made here and not through the database, so its kind and source path
            // are filled in by hand. Only the size is read from the PNG.
            tex = std::make_shared<Texture>();
            if (!readPngSize(png->string(), tex->width, tex->height)) {
                error = png->string() + ": not a readable PNG picture";
                return nullptr;
            }
            tex->kind = "texture";
            tex->sourcePath = png->string();
        } else {
            std::string why;
            tex = std::dynamic_pointer_cast<Texture>(db.load("texture", name, why));
            if (!tex) {
                error = "no sprite file sprites/" + name + ".json or .png, and no texture " + name;
                return nullptr;
            }
        }
        // The failed JSON lookup left its message here, which must not accompany a successful
        // result.
        error.clear();
        // Read before the call, because tex is moved from in the same argument list and the order
        // of evaluating arguments is not fixed.
        float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
        return Sprite::create(std::move(tex), {0, 0, w, h});
    }
    const Json& j = doc.root;
    if (!j.contains("texture") || !j["texture"].is_string()) {
        // The error points at the key when it has the wrong type, and at the document's root when
        // it is missing.
        error = assetError(doc, j.contains("texture") ? "/texture" : "",
                           "\"texture\" names the sprite's texture");
        return nullptr;
    }
    std::string texName = assetNameFrom(j["texture"].get<std::string>(), "texture");
    std::string why;
    auto tex = std::dynamic_pointer_cast<Texture>(db.load("texture", texName, why));
    if (!tex) {
        error = assetError(doc, "/texture", "no texture " + texName + (why.empty() ? "" : ": " + why));
        return nullptr;
    }
    // Starts as the whole texture, so a file without "rect" shows all of it.
    float r[4] = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
    if (j.contains("rect") && !readNumbers(j["rect"], r, 4)) {
        error = assetError(doc, "/rect", "\"rect\" is [x, y, width, height] in pixels");
        return nullptr;
    }
    float p[2] = {0.5f, 0.5f};
    // The numbers are not limited to 0..1, so a pivot may lie outside the rectangle.
    if (j.contains("pivot") && !readNumbers(j["pivot"], p, 2)) {
        error = assetError(doc, "/pivot", "\"pivot\" is [x, y] within the rectangle");
        return nullptr;
    }
    float ppu = 100;
    if (j.contains("pixelsPerUnit")) {
        // Stricter than create(): a bad scale in a file is an error, not silently replaced by 100.
        if (!jsonNumber(j["pixelsPerUnit"], ppu) || ppu <= 0) {
            error = assetError(doc, "/pixelsPerUnit", "\"pixelsPerUnit\" is a number above 0");
            return nullptr;
        }
    }
    return Sprite::create(std::move(tex), {r[0], r[1], r[2], r[3]}, {p[0], p[1]}, ppu);
}

const AssetKindRegistrar sprites("sprite", loadSprite);
} // namespace

} // namespace engine
