#pragma once
// The click every button of the scene makes when it takes a press: put one on a canvas with its clip. Heard
// flat, on the effects bus; with none in the loaded scenes, buttons are silent.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class AudioClip;
class AudioSource;

class UiClickSound : public Component {
  public:
    std::shared_ptr<AudioClip> click;
    float volume = 0.7f;

    // A button took a press (Button::click calls it).
    static void clicked();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    ~UiClickSound() override;

  private:
    Ref<AudioSource> source_;
};

} // namespace engine
