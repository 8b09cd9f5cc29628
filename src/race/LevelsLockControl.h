#pragma once
// A level button of the race or time-trial list: open once the level before it is won, marked when won,
// and, when pressed with at least 2 fuel, records the level and loads its scene behind the loading screen.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
class LoadingScreenLoader;
} // namespace engine

class LevelsLockControl : public engine::Component {
  public:
    static constexpr int kFuelCost = 2;

    engine::Ref<engine::GameObject> Lock;
    engine::Ref<engine::GameObject> Win;
    engine::Ref<engine::GameObject> OutGas;
    std::string lvlname;
    std::string GameMode;
    float time = 0; // seconds
    engine::Ref<engine::LoadingScreenLoader> lsm;

    void start() override;
    void LevelLoad();
};

// The completion-key prefix of a button: "LevelTime" for the tag "TimeTrail", "Level" for any other.
const char* levelKeyPrefix(const std::string& tag);
// The level number a button's name spells in decimal, or -1 when it is not one.
int levelNumberFromName(const std::string& name);
