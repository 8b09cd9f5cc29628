#pragma once
// Builds the player's car in a race scene: the car chosen in the garage, created at the spawn point and
// dressed with its saved spoiler, rims, plates and tuning, then placed for the game mode. In a race the
// opponents get random looks and the five of the player's class take the grid; a time trial is driven
// alone. Every frame it shows the car's speed.
//
// The garage reaches the scene through the objects kept across scene loads: "Main Camera1" (CarSelect)
// and "CustmizeTool" (CustomStore). Both live one more second here, then they are destroyed.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace engine {
class FollowCamera;
class Text;
} // namespace engine

class CustomStore;

class AICarsSetting : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> AICars; // the grid, at least 19 entries
    engine::Ref<CustomStore> Mats;
    engine::Ref<engine::GameObject> SpawnPoint;
    engine::Ref<engine::FollowCamera> CarCam;
    std::vector<engine::Ref<engine::GameObject>> D; // roots of the kept objects
    int randoms = 0, random2 = 0;
    double Speed = 0; // km/h
    engine::Ref<engine::Text> SpeedTxt;
    engine::Ref<engine::GameObject> CurCar;
    engine::Vec3 temp;      // slot of entry 8: the player's place on the grid
    engine::Vec3 AiCarPos1; // slot of entry 10
    std::vector<engine::Ref<engine::GameObject>> Tyres = std::vector<engine::Ref<engine::GameObject>>(4);
    std::vector<engine::Ref<engine::GameObject>> CurR = std::vector<engine::Ref<engine::GameObject>>(4);
    std::string GameCarsType;
    engine::Ref<engine::GameObject> Cur;
    engine::Vec3 CP;
    int CS = 0;

    void PlayerSpawn(std::string m);
    void RimsBuy(int i);
    // Random paint or sticker and spoiler for every opponent, and the class filter of the grid.
    void AICarsLook();
    // Permutes the four opponents that stand on slots 5, 9, 11 and 12.
    void AICarsShake6();

    void start() override;
    void update() override;

  private:
    engine::Routine dropGarageLater();
    void placeForMode(const std::string& m, bool shuffle);
    void dressNewCar(CustomStore* store);
    engine::GameObject* entry(int i) const;
    engine::Vec3 entryPosition(int i) const;
};
