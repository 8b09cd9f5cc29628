#pragma once
// The level-select screen's manager: completion percentages of both lists, the day city opened at
// experience level 10, and the city buttons, which load "City 1" by day or by night (no fuel spent).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class GameObject;
class LoadingScreenLoader;
class Text;
} // namespace engine

class LevelSelectManager : public engine::Component {
  public:
    static constexpr int kLevelsPerList = 60;
    static constexpr int kDayCityLevel = 10;
    static constexpr const char* kCityScene = "City 1";

    engine::Ref<engine::Button> DayRace;
    engine::Ref<engine::Button> NightRace;
    engine::Ref<engine::GameObject> DayRaceLock;
    engine::Ref<engine::Text> CarrierPer;
    engine::Ref<engine::Text> TimePer;
    engine::Ref<engine::LoadingScreenLoader> lsm;
    int per = 0;
    int per2 = 0;

    void start() override;
    void LoadDay();
    void LoadNight();
    void PercentCheck();

  private:
    engine::Routine percentAfterOneFrame();
    void loadCity(const char* weather);
};

// "50%" for 30 of 60: the share in whole percent, truncated.
std::string completionPercentText(int completed, int total);
