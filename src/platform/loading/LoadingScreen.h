#pragma once
// The loading screen: a scene is loaded by name behind the "Loading" scene, whose progress bar fills over
// the load. Loaded on its own (a drive scene's exit), or when the scene asked for is missing or broken, the
// loading scene leads back to the menu, destroying every object (the kept ones too) first.
#include <string>

#include "platform/app/GameManifest.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class ProgressBar;
class Text;

class LoadingScreen : public Component {
  public:
    static constexpr const char* kScene = "Loading";

    // Remembers `scene` and switches to the loading scene at the end of the frame.
    static void request(const std::string& scene);
    // The scene asked for, or "" when nothing is waiting; taking it clears it.
    static std::string takeRequest();
    static const std::string& pendingRequest();

    Ref<ProgressBar> bar;
    Ref<Text> percent;
    float seconds = 1.0f; // unscaled: a drive scene may leave the time scale slowed
    // Where the screen leads when nothing was asked for or the scene is missing: the game's menu.
    std::string fallbackScene = gameManifest().menuScene;
    std::string target; // the scene this screen is loading
    float progress = 0;

    void awake() override;
    void update() override;

  private:
    void show(float fraction);
    void finish();
    // Every object goes, the kept ones included, then the fallback scene loads.
    void leadBack();
    float elapsed_ = 0;
    bool loadAsked_ = false;
    bool fellBack_ = false;
};

// What game components hold to reach the loading screen (their `lsm` field).
class LoadingScreenLoader : public Component {
  public:
    void LoadScene(std::string scene);
};

} // namespace engine
