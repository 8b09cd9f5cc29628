#include "platform/core/Asset.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace engine {

Value Asset::value(std::string_view key) const {
    if (key == "name") return Value::ofString(name);
    if (key == "kind") return Value::ofString(kind);
    return {};
}

AssetDatabase& AssetDatabase::instance() {
    static auto* db = new AssetDatabase;
    return *db;
}

void AssetDatabase::addRoot(const std::filesystem::path& root) {
    // Extra roots go before the project's own folder so that tests can add their own data.
    std::filesystem::path project = std::filesystem::path(RACEGAME_SOURCE_DIR) / "assets";
    auto pos = roots_.end();
    if (!roots_.empty() && roots_.back() == project) pos = roots_.end() - 1;
    roots_.insert(pos, root);
    if (roots_.back() != project) roots_.push_back(project);
    cache_.clear();
}

void AssetDatabase::clearRoots() {
    roots_.clear();
    cache_.clear();
}

std::optional<std::filesystem::path> AssetDatabase::resolve(const std::filesystem::path& relative) const {
    std::vector<std::filesystem::path> search = roots_;
    if (search.empty()) search.push_back(std::filesystem::path(RACEGAME_SOURCE_DIR) / "assets");
    for (const auto& r : search) {
        std::error_code ec;
        auto p = r / relative;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

void AssetDatabase::registerKind(std::string kind, Loader loader) {
    loaders_[std::move(kind)] = std::move(loader);
}

bool AssetDatabase::isKind(std::string_view kind) const {
    return loaders_.count(std::string(kind)) != 0;
}

std::shared_ptr<Asset> AssetDatabase::load(std::string_view kind, std::string_view name, std::string& error) {
    std::string key = std::string(kind) + ":" + std::string(name);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto lit = loaders_.find(std::string(kind));
    if (lit == loaders_.end()) {
        error = "unknown asset kind '" + std::string(kind) + "'";
        return nullptr;
    }
    if (name.find("..") != std::string_view::npos) {
        error = "asset name may not leave the asset folders: " + key;
        return nullptr;
    }
    auto asset = lit->second(std::string(name), error);
    if (!asset) {
        if (error.empty()) error = "no asset " + key;
        return nullptr;
    }
    asset->kind = std::string(kind);
    asset->name = std::string(name);
    cache_[key] = asset;
    return asset;
}

bool AssetDatabase::parseReference(std::string_view text, std::string& kind, std::string& name) const {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string k(text.substr(0, colon));
    if (!isKind(k)) return false;
    kind = std::move(k);
    name = std::string(text.substr(colon + 1));
    return true;
}

bool readTextFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

namespace {
// Templates: assets/templates/<name>.json holding one object.
const AssetKindRegistrar templates("template",
                                   [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
                                       auto path =
                                           AssetDatabase::instance().resolve("templates/" + name + ".json");
                                       if (!path) {
                                           error = "no template file templates/" + name + ".json";
                                           return nullptr;
                                       }
                                       std::string text;
                                       if (!readTextFile(*path, text)) {
                                           error = "cannot read " + path->string();
                                           return nullptr;
                                       }
                                       auto doc = std::make_shared<JsonDoc>();
                                       if (!parseJsonDoc(std::move(text), path->string(), *doc, error))
                                           return nullptr;
                                       auto prefab = std::make_shared<PrefabAsset>();
                                       const Json* root = &doc->root;
                                       if (root->is_object() && root->contains("object"))
                                           root = &(*root)["object"];
                                       if (!root->is_object()) {
                                           error = path->string() + ":1:1: a template holds one object";
                                           return nullptr;
                                       }
                                       prefab->root = root;
                                       prefab->doc = std::move(doc);
                                       return prefab;
                                   });
} // namespace

} // namespace engine
