#pragma once
// What the engine needs to know of the game it runs. The game fills it in from a static initialiser, so the
// engine layer names no scene and no setting of its own.
#include <map>
#include <string>

namespace engine {

struct GameManifest {
    std::string firstScene; // where a program boots when no scene is named
    std::string
        menuScene; // where the loading screen leads when nothing was asked for or the scene is missing
    std::map<std::string, std::string> settingDefaults; // the settings before settings.json and `--set`
};

GameManifest& gameManifest();

} // namespace engine
