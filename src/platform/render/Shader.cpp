/*
 * Connects shaders to the asset database: a loader registered under "shader" turns a JSON file
 * into a Shader, and find() asks the database for one by name.
 */
#include "platform/render/Shader.h"

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"

namespace engine {

std::shared_ptr<Shader> Shader::find(const std::string& name) {
    std::string error;
    auto s = std::dynamic_pointer_cast<Shader>(AssetDatabase::instance().load("shader", name, error));
    // The cast also yields null for an asset of another type. The warning is keyed by name, so
    // repeated lookups do not flood the log.
    if (!s)
        Log::warnOnce("shader:" + name,
                      "Shader not found: " + name + (error.empty() ? "" : " (" + error + ")"));
    return s;
}

namespace {
// assets/shaders/<name>.json: { "properties": { "_Color": [1, 1, 1, 1], "_Metallic": 0, "_MainTex": null } }
const AssetKindRegistrar
    shaders("shader", [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
        JsonDoc doc;
        if (!loadAssetJson("shaders", name, doc, error)) return nullptr;
        auto s = std::make_shared<Shader>();
        // The properties block is optional; without it the shader loads and declares nothing.
        if (doc.root.contains("properties") &&
            !parseMaterialProperties(doc, doc.root["properties"], "/properties", s->properties, error))
            return nullptr;
        return s;
    });
} // namespace

} // namespace engine
