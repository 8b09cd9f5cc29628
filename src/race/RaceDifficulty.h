#pragma once
// Gives the opponents of a race their strength for the level being raced: top speed, engine torque and
// steering helper of their cars, and how hard their computer drivers take the bends (which the helper
// raises too), from a table of steps per car class
// (scene data: the race scenes take it from one shared template). Runs before the first frame; the
// level is the number in "CurrentLevel". Time trials have no opponents and nothing happens.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "race/DifficultyTable.h"

class AICarsSetting;

class RaceDifficulty : public engine::Component {
  public:
    std::vector<race::DifficultyStep> Steps;
    engine::Ref<engine::GameObject> Opponents; // the grid "AICars"
    engine::Ref<AICarsSetting> Race;           // the race's set-up, which knows the player's class
    int level = 0;                             // the level applied (0 before it is or without one)

    void update() override;

  private:
    void apply();
    bool applied_ = false;
};
