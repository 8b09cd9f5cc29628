#pragma once
// The game's settings: assets/settings.json, overridden by `--set key=value`. The keys are a contract with
// the tools that start the game (see the README).
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Settings {
  public:
    // Reads the settings file; a missing or bad file leaves the game's defaults, with a console message.
    static void load(const std::string& path);
    // The game's defaults alone (GameManifest.h).
    static void loadDefaults();
    static void set(const std::string& key, const std::string& value);
    static std::string get(std::string_view key);
    static bool has(std::string_view key);
    static const std::map<std::string, std::string, std::less<>>& all();
};

} // namespace engine
