#pragma once
// The city free drive: sets the weather, builds the player's car from the garage's choice at "SpawnPoint",
// carries the traffic area and the car HUD with it, shows the speed every frame and a trip meter every
// second. The garage objects stay alive and keep dressing the car for the whole drive.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace engine {
class Light;
class Material;
class Text;
} // namespace engine

class CustomStore;

class CityRunStarter : public engine::Component {
  public:
    engine::Ref<engine::GameObject> TrafficArea;
    engine::Ref<engine::GameObject> CarHud;
    engine::Ref<engine::GameObject> pl;
    engine::Ref<engine::Text> SpeedTxt;
    engine::Ref<engine::Text> Cornometer;
    engine::Ref<engine::GameObject> CurCar;
    engine::Ref<CustomStore> Mats;
    std::vector<engine::Ref<engine::GameObject>> Tyres = std::vector<engine::Ref<engine::GameObject>>(4);
    std::vector<engine::Ref<engine::GameObject>> CurR = std::vector<engine::Ref<engine::GameObject>>(4);
    engine::Ref<engine::GameObject> go;
    int CS = 0;
    std::shared_ptr<engine::Material> Night;
    engine::Ref<engine::Light> Sun;
    engine::Ref<engine::GameObject> Rain;
    float Trip = 0; // sum of once-a-second speed samples, km/h

    void WeatherChecker();
    void FirstCarCheck();
    void RimsBuy(int i);

    void start() override;
    void update() override;

  private:
    engine::Routine tripMeter();
    float speedKmh() const;
};
