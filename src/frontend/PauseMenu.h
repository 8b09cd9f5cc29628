#pragma once
// The drive scenes' pause menu: opened by Escape (or the pad's Start) or the on-screen pause button, it
// stops the clock and the sound and offers resume, a restart of the level as a new start (a race pays its
// fuel again, and without enough fuel says so and stays), the settings, and the way back to the menu.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {
class Text;
}

class PauseMenu : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Panel;         // Resume, Restart, Settings, Quit
    engine::Ref<engine::GameObject> SettingsPanel; // shown over the panel by Settings
    engine::Ref<engine::Text> Message;             // why a restart did not happen
    bool ChargesFuel = true;                       // races do; the city drive is free

    void Open();
    void Resume();
    void Restart();
    void Settings();
    void Quit();
    bool isOpen() const;

  private:
    void runClock();
    float resumeScale_ = 1;
};
