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
#include "platform/loading/LoadingScreen.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderGlobals.h"
#include "platform/ui/EventSystem.h"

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
    Mesh::setLoadDrawingData(!options.headless);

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

void GameLoop::resetAll() {
    World::instance().reset();
    Input::reset();
    EventSystem::reset();
    // Assets changed at run time (a painted body) load again.
    AssetDatabase::instance().clearCache();
    resetRenderGlobals();
    LoadingScreen::takeRequest();
}

bool GameLoop::boot(const std::string& scene) {
    resetAll();
    loadBusVolumes();
    return World::instance().loadSceneNow(scene);
}

namespace {
std::vector<std::function<void()>>& betweenFrames() {
    static std::vector<std::function<void()>> work;
    return work;
}

std::function<void(double)>& present() {
    static std::function<void(double)> hook;
    return hook;
}
} // namespace

void GameLoop::setPresent(std::function<void(double dt)> hook) {
    present() = std::move(hook);
}

void GameLoop::addBetweenFrames(std::function<void()> work) {
    betweenFrames().push_back(std::move(work));
}

// One frame, in this order and nowhere else. Steps 1 to 9 are the world's (World::frame):
//   1. time: the frame count, scaled and unscaled time and their deltas;
//   2. input: edges of keys and buttons from what the window or the runner fed in since the last frame;
//   3. start() for every component that is active and enabled and has not started;
//   4. fixed steps while the scaled accumulated time allows (0.02 s each): fixedUpdate() of every
//      component, then each engine system's physics step, which hands out trigger and collision callbacks
//      after the step;
//   5. update();
//   6. routines whose wait is over, in the order they were started;
//   7. lateUpdate();
//   8. engine systems' end of frame (web requests are polled here);
//   9. end of frame: destroys, destroy-all, then a requested scene load;
//  10. the saved-progress store's tick (changed keys written at most about once a second);
//  11. between-frames work (the advert SDK's answers);
//  12. present: the window draws what the frame left (none headless).
// Within one moment, components run in their order of creation.
void GameLoop::frame(double dt) {
    World::instance().frame(dt);
    PrefsStore::instance().tick(Time::unscaledTime());
    for (auto& work : betweenFrames())
        work();
    if (present()) present()(dt);
}

const std::string& GameLoop::firstScene() {
    return gameManifest().firstScene;
}

void GameLoop::shutdown() {
    PrefsStore::instance().close();
}

} // namespace engine
