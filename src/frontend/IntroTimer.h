#pragma once
// The intro screen: a background, the version label, and a countdown that loads "Menu" with 3 seconds left
// unless the no-connection panel is shown; plus a one-shot connectivity probe the scene may start.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {
class Image;
class Sprite;
class Text;
} // namespace engine

class IntroTimer : public engine::Component {
  public:
    std::vector<std::shared_ptr<engine::Sprite>> Backgrounds; // at least 4
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::GameObject> Failed;  // the no-connection panel
    engine::Ref<engine::GameObject> Loading; // the loading indicator
    engine::Ref<engine::Text> Version;       // optional
    float targetTime = 9.0f;                 // seconds of game time

    void start() override;
    void update() override;
    // One probe: on failure shows Failed and hides Loading, on success hides Failed.
    engine::Routine checkInternetConnection();
    void startCheckInternetConnection() { startRoutine(checkInternetConnection()); }
};
