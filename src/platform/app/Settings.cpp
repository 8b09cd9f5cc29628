/*
 * Holds the settings as one in-memory table of text values. Loading clears the table, fills it
 * with the manifest's defaults and then lays the file's values over them; later set() calls
 * override both, so they must follow load().
 */
#include "platform/app/Settings.h"

#include "platform/app/GameManifest.h"

#include "platform/core/Asset.h"
#include "platform/core/JsonDoc.h"
#include "platform/core/Log.h"

namespace engine {
namespace {
std::map<std::string, std::string, std::less<>>& values() {
    static std::map<std::string, std::string, std::less<>> v;
    return v;
}
} // namespace

// Built at first use, so a static initialiser in another source file can fill it whatever the
// initialisation order.
GameManifest& gameManifest() {
    static GameManifest game;
    return game;
}

void Settings::loadDefaults() {
    auto& v = values();
    v.clear();
    for (const auto& [key, value] : gameManifest().settingDefaults)
        v[key] = value;
}

void Settings::load(const std::string& path) {
    // Comes before any reading, so each early return below leaves a complete set of defaults.
    loadDefaults();
    std::string text, error;
    if (!readTextFile(path, text)) {
        Log::warning("settings: cannot read " + path + ", using the defaults");
        return;
    }
    JsonDoc doc;
    if (!parseJsonDoc(std::move(text), path, doc, error)) {
        Log::error("settings: " + error + "; using the defaults");
        return;
    }
    if (!doc.root.is_object()) {
        Log::error("settings: " + path + " is not an object; using the defaults");
        return;
    }
    for (auto it = doc.root.begin(); it != doc.root.end(); ++it) {
        const Json& j = it.value();
        // Values are kept as text: true becomes "true", 30 becomes "30" and [1,2] becomes "[1,2]".
        // A null or an object is skipped and its default stays.
        if (j.is_string())
            values()[it.key()] = j.get<std::string>();
        else if (j.is_boolean())
            values()[it.key()] = j.get<bool>() ? "true" : "false";
        else if (j.is_number() || j.is_array())
            values()[it.key()] = j.dump();
        else
            Log::warning("settings: '" + it.key() + "' ignored: expected text, a number or a list");
    }
}

void Settings::set(const std::string& key, const std::string& value) {
    values()[key] = value;
}

// A missing key gives the same empty text as a key set to nothing; has() tells them apart.
std::string Settings::get(std::string_view key) {
    auto it = values().find(key);
    return it == values().end() ? std::string() : it->second;
}

bool Settings::has(std::string_view key) {
    return values().find(key) != values().end();
}

const std::map<std::string, std::string, std::less<>>& Settings::all() {
    return values();
}

} // namespace engine
