/*
 * Finds the assets folder from the program's own path, trying the installed layout first and then
 * the pointer file beside the program.
 */
#include "platform/core/AssetLocation.h"

#include <fstream>
#include <string>

#include "platform/core/Log.h"

namespace engine {

std::filesystem::path gameAssetsNear(const std::filesystem::path& program) {
    std::error_code ec;
    const std::filesystem::path dir = program.parent_path();
    // The installed layout: the build says where the assets go, relative to the programs' folder.
    std::filesystem::path installed = (dir / RACEGAME_ASSETS_FROM_BIN).lexically_normal();
    // The settings file must be there: a folder without it is passed over and the pointer file is
    // tried.
    if (std::filesystem::is_regular_file(installed / "settings.json", ec)) return installed;
    std::ifstream pointer(dir / "racegame-assets");
    std::string line;
    // Here an existing directory is enough; its contents are not checked.
    if (pointer && std::getline(pointer, line) && !line.empty() && std::filesystem::is_directory(line, ec))
        return line;
    return {};
}

std::filesystem::path locateGameAssets() {
    std::error_code ec;
    // The link gives the program's real path, so the working directory plays no part in finding
    // it.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path found = ec ? std::filesystem::path() : gameAssetsNear(program);
    if (found.empty())
        Log::error("assets: no game assets beside " + (ec ? std::string("this program") : program.string()) +
                   "; name a folder with --assets");
    return found;
}

} // namespace engine
