/*
 * Turns a kind and a name into a shared asset object. Static initialisers register one loader
 * function per kind in the single AssetDatabase; load runs the loader for a name not in the cache
 * and keeps the result under "kind:name". The template loader at the end shows the usual path:
 * resolve finds the file in the folders, readTextFile reads it, and the parsed document is wrapped
 * in a prefab. Whatever changes the added folders also empties the cache.
 */
#include "platform/core/Asset.h"

#include <fstream>
#include <sstream>

#include "platform/core/AssetLocation.h"
#include "platform/core/Log.h"

namespace engine {

Value Asset::value(std::string_view key) const {
    if (key == "name") return Value::ofString(name);
    if (key == "kind") return Value::ofString(kind);
    return {};
}

AssetDatabase& AssetDatabase::instance() {
    // Created on first use, so registrars in other source files can call it in whatever order
    // their initialisers run, and never deleted, so it outlives static destructors.
    static auto* db = new AssetDatabase;
    return *db;
}

const std::filesystem::path& AssetDatabase::gameFolder() const {
    // An empty result is stored as well, so the search runs once even when no folder is found.
    if (!gameFolder_) gameFolder_ = locateGameAssets();
    return *gameFolder_;
}

void AssetDatabase::addRoot(const std::filesystem::path& root) {
    // Added folders are searched before the game's own, so that tests and `--assets` bring their own data.
    roots_.push_back(root);
    // A cached name could now resolve to a different file. Assets that callers still hold stay
    // alive through their own pointers.
    cache_.clear();
}

void AssetDatabase::clearRoots() {
    roots_.clear();
    cache_.clear();
}

// With added folders A and B, "templates/x.json" is tried in A, then B, then the game's folder.
// The error code keeps a file system failure from throwing; it counts as not found.
std::optional<std::filesystem::path> AssetDatabase::resolve(const std::filesystem::path& relative) const {
    std::error_code ec;
    for (const auto& r : roots_)
        if (auto p = r / relative; std::filesystem::is_regular_file(p, ec)) return p;
    if (const auto& own = gameFolder(); !own.empty())
        if (auto p = own / relative; std::filesystem::is_regular_file(p, ec)) return p;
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
    // Only successes are cached, so a failed name goes through its loader again on the next call.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto lit = loaders_.find(std::string(kind));
    if (lit == loaders_.end()) {
        error = "unknown asset kind '" + std::string(kind) + "'";
        return nullptr;
    }
    // This tests the text and not the path, so a name like "a..b" is refused too.
    if (name.find("..") != std::string_view::npos) {
        error = "asset name may not leave the asset folders: " + key;
        return nullptr;
    }
    auto asset = lit->second(std::string(name), error);
    if (!asset) {
        if (error.empty()) error = "no asset " + key;
        return nullptr;
    }
    // Stamped here, so a loader need not fill in either field.
    asset->kind = std::string(kind);
    asset->name = std::string(name);
    cache_[key] = asset;
    return asset;
}

bool AssetDatabase::parseReference(std::string_view text, std::string& kind, std::string& name) const {
    // Only the first colon splits: "template:cars/car0" gives "template" and "cars/car0", and
    // later colons stay in the name. The outputs are untouched on failure.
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
    // A plain file is read into storage of its size: a stream buffer that doubles and a copy out of it
    // would hold three times a 1.4 MB model while it loads.
    std::error_code ec;
    const uintmax_t size =
        std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    // Some readable sources, such as pipes, have no size to ask for; they and empty files are read
    // through the stream until it ends.
    if (ec || size == 0) {
        std::ostringstream ss;
        ss << in.rdbuf();
        out = ss.str();
        return true;
    }
    out.resize(static_cast<size_t>(size));
    in.read(out.data(), static_cast<std::streamsize>(size));
    // Drops the unread tail if the file became shorter after its size was taken.
    out.resize(static_cast<size_t>(in.gcount()));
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
                                       doc->releaseText();
                                       auto prefab = std::make_shared<PrefabAsset>();
                                       // Both a bare object and one wrapped as {"object": {...}}
                                       // are accepted.
                                       const Json* root = &doc->root;
                                       if (root->is_object() && root->contains("object"))
                                           root = &(*root)["object"];
                                       if (!root->is_object()) {
                                           error = path->string() + ":1:1: a template holds one object";
                                           return nullptr;
                                       }
                                       // A raw pointer into the document. It stays valid because
                                       // the prefab shares ownership of the document, and moving
                                       // the shared pointer does not move the tree.
                                       prefab->root = root;
                                       prefab->doc = std::move(doc);
                                       return prefab;
                                   });
} // namespace

} // namespace engine
