#pragma once
// Where the game's own assets folder is, found from the place of the running program, so that a built or an
// installed game runs from any folder and no source path is written into the programs.
#include <filesystem>

namespace engine {

// For a program at `program`: <prefix>/bin/<program> reads <prefix>/share/<game> when it holds the settings
// file (an installed game); a program in a build folder reads the folder named on the first line of the file
// "racegame-assets" beside it (the build writes it). Empty when neither is there.
std::filesystem::path gameAssetsNear(const std::filesystem::path& program);
// The same for the running program (/proc/self/exe), with one console message when nothing is found.
std::filesystem::path locateGameAssets();

} // namespace engine
