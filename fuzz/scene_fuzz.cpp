// libFuzzer target: whatever bytes lie in one scene file or one template file, loaded by the game's own
// loader against its shipped assets (templates, materials, meshes, sounds), then one frame played.
// The first byte chooses: even, a scene; odd, a template instantiated into an empty scene.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Scratch.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {
std::filesystem::path inputDir;

void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setEcho(false);
    inputDir = fuzz::makeScratch(std::filesystem::temp_directory_path(), "racegame-fuzz-scene");
    std::filesystem::create_directories(inputDir / "scenes");
    std::filesystem::create_directories(inputDir / "templates" / "fuzz");
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    options.assetRoots = {inputDir, RACEGAME_FUZZ_ASSETS};
    engine::GameLoop::configure(options);
    writeFile(inputDir / "scenes" / "FuzzHolder.json", reinterpret_cast<const uint8_t*>("{\"objects\": []}"),
              15);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    auto& world = engine::World::instance();
    world.reset();
    if (data[0] % 2 == 0) {
        writeFile(inputDir / "scenes" / "FuzzInput.json", data + 1, size - 1);
        world.loadSceneNow("FuzzInput");
    } else {
        // Each input is a template of its own name, so the cache never serves an earlier one; the cache
        // (the shipped assets too) is emptied now and then to keep memory flat.
        static uint64_t inputs = 0;
        auto& assets = engine::AssetDatabase::instance();
        if (++inputs % 512 == 0) assets.clearCache();
        std::string name = "input" + std::to_string(inputs);
        auto file = inputDir / "templates" / "fuzz" / (name + ".json");
        writeFile(file, data + 1, size - 1);
        world.loadSceneNow("FuzzHolder");
        if (auto prefab = assets.get<engine::PrefabAsset>("template", "fuzz/" + name))
            world.instantiate(*prefab);
        std::filesystem::remove(file);
    }
    engine::GameLoop::frame(1.0 / 60.0);
    world.reset();
    return 0;
}
