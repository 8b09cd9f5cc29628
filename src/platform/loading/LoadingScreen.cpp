#include "platform/loading/LoadingScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {
std::string& pending() {
    static std::string scene;
    return scene;
}

bool sceneExists(const std::string& name) {
    return !name.empty() && AssetDatabase::instance().resolve("scenes/" + name + ".json").has_value();
}
} // namespace

void LoadingScreen::request(const std::string& scene) {
    if (!sceneExists(kScene)) {
        Log::error(std::string("Loading: no scene '") + kScene + "'; loading '" + scene + "' directly");
        World::instance().loadScene(scene);
        return;
    }
    pending() = scene;
    World::instance().loadScene(kScene);
}

std::string LoadingScreen::takeRequest() {
    std::string s = std::move(pending());
    pending().clear();
    return s;
}

const std::string& LoadingScreen::pendingRequest() {
    return pending();
}

void LoadingScreen::awake() {
    target = takeRequest();
    if (target.empty()) target = fallbackScene;
    show(0);
}

void LoadingScreen::update() {
    if (loadAsked_) {
        // A load asked for last frame would have replaced this scene: the file could not be used.
        if (fellBack_) return;
        Log::error("Loading: scene '" + target + "' could not be loaded; going to " + fallbackScene);
        fellBack_ = true;
        leadBack();
        return;
    }
    elapsed_ += Time::unscaledDeltaTime();
    show(seconds > 0 ? std::min(1.0f, elapsed_ / seconds) : 1.0f);
    if (progress >= 1.0f) finish();
}

void LoadingScreen::show(float fraction) {
    progress = fraction;
    if (bar) {
        bar->animate = false;
        bar->setValue(fraction);
    }
    if (percent) percent->text = std::to_string(static_cast<int>(std::floor(fraction * 100.0f))) + "%";
}

void LoadingScreen::finish() {
    loadAsked_ = true;
    if (!sceneExists(target)) {
        Log::error("Loading: no scene '" + target + "'; going to " + fallbackScene);
        target = fallbackScene;
        fellBack_ = true;
    }
    if (target == fallbackScene) {
        leadBack();
        return;
    }
    World::instance().loadScene(target);
}

void LoadingScreen::leadBack() {
    // The way back starts clean, as a drive scene's exit does: objects kept from the scene before (the
    // menu's own garage and wallet, when a level's scene could not be used) would live on beside the new
    // scene's copies.
    World::instance().destroyAll();
    World::instance().loadScene(fallbackScene);
}

void LoadingScreenLoader::LoadScene(std::string scene) {
    LoadingScreen::request(scene);
}

namespace {
const ComponentRegistrar<LoadingScreen> screenReg("LoadingScreen", [](auto& t) {
    t.field("bar", &LoadingScreen::bar);
    t.field("percent", &LoadingScreen::percent);
    t.field("seconds", &LoadingScreen::seconds);
    t.field("fallbackScene", &LoadingScreen::fallbackScene);
    t.field("target", &LoadingScreen::target);
    t.field("progress", &LoadingScreen::progress);
});
const ComponentRegistrar<LoadingScreenLoader> loaderReg("LoadingScreenLoader", [](auto& t) {
    t.method("LoadScene", &LoadingScreenLoader::LoadScene);
});
} // namespace

} // namespace engine
