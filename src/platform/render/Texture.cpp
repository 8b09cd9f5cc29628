/*
 * Creates textures from raw bytes or loads them by name. Loaded ones carry a size and a source
 * path but no pixels: a PNG gives its size from the header, a JSON file states it. Pixels arrive
 * through setPixels(), which checks them against the size and bumps the version.
 */
#include "platform/render/Texture.h"

#include <png.h>

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"

namespace engine {

std::shared_ptr<Texture> Texture::create(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->kind = "texture";
    // The size must be set before setPixels(), which checks the byte count against it. A mismatch
    // yields a texture without pixels, not null.
    t->width = width < 0 ? 0 : width;
    t->height = height < 0 ? 0 : height;
    t->setPixels(std::move(rgba));
    return t;
}

std::shared_ptr<Texture> Texture::find(const std::string& name) {
    std::string error;
    auto a = std::dynamic_pointer_cast<Texture>(AssetDatabase::instance().load("texture", name, error));
    if (!a)
        Log::warnOnce("texture:" + name,
                      "Texture not found: " + name + (error.empty() ? "" : " (" + error + ")"));
    return a;
}

void Texture::setPixels(std::vector<uint8_t> rgba) {
    // Four bytes per pixel, so 2x2 needs 16. Widening to size_t before multiplying keeps large
    // sizes from overflowing int. An empty list is accepted and clears the pixels.
    if (!rgba.empty() && rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::warning("Texture pixels of " + std::to_string(rgba.size()) + " bytes do not match " +
                     std::to_string(width) + "x" + std::to_string(height) + "; pixels dropped");
        rgba.clear();
    }
    pixels = std::move(rgba);
    // Bumped even when the pixels were dropped, since the earlier ones are gone as well.
    ++version_;
}

Value Texture::value(std::string_view key) const {
    if (key == "width") return Value::ofInt(width);
    if (key == "height") return Value::ofInt(height);
    return Asset::value(key);
}

bool readPngSize(const std::string& path, int& width, int& height) {
    // libpng's simplified reader needs a zeroed struct with the version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // The simplified reader parses the header only until finish_read is called.
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        // If the file cannot be opened or parsed, width and height keep the caller's values.
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return width > 0 && height > 0;
}

namespace {
std::shared_ptr<Asset> loadTexture(const std::string& name, std::string& error) {
    auto& db = AssetDatabase::instance();
    // A PNG wins over a JSON file of the same name, whose wrap mode is then not read.
    if (auto png = db.resolve("textures/" + name + ".png")) {
        auto t = std::make_shared<Texture>();
        if (!readPngSize(png->string(), t->width, t->height)) {
            error = png->string() + ": not a readable PNG picture";
            return nullptr;
        }
        t->sourcePath = png->string();
        return t;
    }
    JsonDoc doc;
    if (!loadAssetJson("textures", name, doc, error)) {
        // Only the missing-file message is reworded, to name both accepted forms; errors inside an
        // existing JSON file pass through unchanged.
        if (error.rfind("no file", 0) == 0) error = "no texture file textures/" + name + ".json or .png";
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    const Json& j = doc.root;
    for (const char* key : {"width", "height"}) {
        // Compared as 64-bit before the narrowing to int below, so an oversized number is refused
        // and cannot wrap into the valid range.
        if (!j.contains(key) || !j[key].is_number_integer() || j[key].get<int64_t>() <= 0 ||
            j[key].get<int64_t>() > 16384) {
            error = assetError(doc, j.contains(key) ? std::string("/") + key : "",
                               std::string("\"") + key + "\" is a whole number from 1 to 16384");
            return nullptr;
        }
    }
    t->width = j["width"].get<int>();
    t->height = j["height"].get<int>();
    if (j.contains("wrap")) {
        std::string w = j["wrap"].is_string() ? j["wrap"].get<std::string>() : "";
        if (w == "Repeat")
            t->wrapMode = TextureWrapMode::Repeat;
        else if (w == "Clamp")
            t->wrapMode = TextureWrapMode::Clamp;
        else if (w == "Mirror")
            t->wrapMode = TextureWrapMode::Mirror;
        else {
            // An unknown word and a value that is not a string both end here; leaving "wrap" out
            // keeps the texture's default mode.
            error = assetError(doc, "/wrap", "\"wrap\" is \"Repeat\", \"Clamp\" or \"Mirror\"");
            return nullptr;
        }
    }
    if (j.contains("picture")) {
        if (!j["picture"].is_string()) {
            error = assetError(doc, "/picture", "\"picture\" is a file name under textures/");
            return nullptr;
        }
        // Only the path is recorded; the size remains the one stated in the JSON file.
        t->sourcePath = "textures/" + j["picture"].get<std::string>();
    }
    return t;
}

const AssetKindRegistrar textures("texture", loadTexture);
} // namespace

} // namespace engine
