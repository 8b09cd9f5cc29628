#include "platform/app/GameLoop.h"

#include "platform/app/Application.h"
#include "platform/app/GameManifest.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioBus.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderGlobals.h"

namespace engine {

void GameLoop::configure(const GameOptions& options) {
    auto& assets = AssetDatabase::instance();
    assets.clearRoots();
    for (const auto& r : options.assetRoots)
        assets.addRoot(r);
    auto settingsFile = assets.resolve("settings.json");
    if (settingsFile)
        Settings::load(settingsFile->string());
    else
        Settings::loadDefaults();
    for (const auto& [k, v] : options.settings)
        Settings::set(k, v);
    Application::setHeadless(options.headless);

    std::string prefs = options.prefsPath;
    if (prefs.empty()) prefs = Settings::get("prefs_path");
    if (prefs.empty()) prefs = PrefsStore::defaultPath();
    PrefsStore::instance().open(prefs);

    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        World::instance().beforeSceneLoadListeners.push_back(
            [](const std::string&) { PrefsStore::instance().flush(); });
    }
}

bool GameLoop::boot(const std::string& scene) {
    World::instance().reset();
    Input::reset();
    // A boot is a fresh start of the program: assets changed at run time (a painted body) load again.
    AssetDatabase::instance().clearCache();
    resetRenderGlobals();
    loadBusVolumes();
    return World::instance().loadSceneNow(scene);
}

namespace {
std::vector<std::function<void()>>& betweenFrames() {
    static std::vector<std::function<void()>> work;
    return work;
}
} // namespace

void GameLoop::addBetweenFrames(std::function<void()> work) {
    betweenFrames().push_back(std::move(work));
}

void GameLoop::frame(double dt) {
    World::instance().frame(dt);
    PrefsStore::instance().tick(Time::unscaledTime());
    for (auto& work : betweenFrames())
        work();
}

const std::string& GameLoop::firstScene() {
    return gameManifest().firstScene;
}

void GameLoop::shutdown() {
    PrefsStore::instance().close();
}

} // namespace engine
