#pragma once
// An on/off toggle, optionally in a group where at most one is on.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;
    void notifyOn(Toggle& on);
    void registerToggle(Toggle& t);
    void unregisterToggle(Toggle& t);
    bool anyOn() const;

  private:
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Component {
  public:
    bool interactable = true;
    Ref<ToggleGroup> group;
    Event onValueChanged; // passes the new state

    bool isOn() const { return isOn_; }
    // Turning on switches the others of the group off; a group that allows no switch-off keeps this on.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    bool isOn_ = false;

    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
