#pragma once
// Assets: named data loaded from the asset folders ("kind:name" in scene files), cached while used.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/JsonDoc.h"
#include "platform/core/Value.h"

namespace engine {

class Asset {
  public:
    virtual ~Asset() = default;
    std::string kind; // "material", "template", ...
    std::string name; // as written after the colon; empty for an asset made at run time

    // A named value of the asset for the runner's field paths ("name", "kind", a material's "_Metallic");
    // none when the asset has no such value.
    virtual Value value(std::string_view key) const;
    // Sets such a value from the runner (text as typed, or a value); false when it cannot be set.
    virtual bool setValue(std::string_view, const Value&) { return false; }
};

// A stored object model ("template:cars/car0"): the object data, instantiated on demand.
class PrefabAsset : public Asset {
  public:
    std::shared_ptr<const JsonDoc> doc;
    const Json* root = nullptr; // the object inside the document
};

class AssetDatabase {
  public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& name, std::string& error)>;
    static AssetDatabase& instance();

    // Folders searched in order for asset files, before the game's own assets folder, which is always last.
    void addRoot(const std::filesystem::path& root);
    // Forgets the added folders; the game's own folder stays.
    void clearRoots();
    const std::vector<std::filesystem::path>& roots() const { return roots_; }
    // The game's own assets folder, found on first use from where the program is (see AssetLocation.h).
    const std::filesystem::path& gameFolder() const;
    // The first existing file at `relative` under the roots.
    std::optional<std::filesystem::path> resolve(const std::filesystem::path& relative) const;

    void registerKind(std::string kind, Loader loader);
    bool isKind(std::string_view kind) const;
    // Cached; on failure null with a message in `error`.
    std::shared_ptr<Asset> load(std::string_view kind, std::string_view name, std::string& error);
    template <class T> std::shared_ptr<T> get(std::string_view kind, std::string_view name) {
        std::string error;
        return std::dynamic_pointer_cast<T>(load(kind, name, error));
    }
    // Splits "kind:name"; false when the text is not an asset reference of a known kind.
    bool parseReference(std::string_view text, std::string& kind, std::string& name) const;
    void clearCache() { cache_.clear(); }

  private:
    mutable std::optional<std::filesystem::path> gameFolder_;
    std::vector<std::filesystem::path> roots_;
    std::unordered_map<std::string, Loader> loaders_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache_;
};

// Registers an asset kind's loader from a static initialiser.
struct AssetKindRegistrar {
    AssetKindRegistrar(std::string kind, AssetDatabase::Loader loader) {
        AssetDatabase::instance().registerKind(std::move(kind), std::move(loader));
    }
};

// Reads a whole file; false when it cannot be read.
bool readTextFile(const std::filesystem::path& path, std::string& out);

} // namespace engine
