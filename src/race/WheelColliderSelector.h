#pragma once
// The descriptor on every car template: car number (its roster position and the number in its per-car
// keys), class ("Irani" or "Khareji"), body material, four wheels and the spoiler mount. In races the same
// component counts the checkpoints the car drives out of.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace engine {
class Collider;
class Material;
class PrefabAsset;
class Wheel;
} // namespace engine

class CameraChanger;
class StartGame;

class WheelColliderSelector : public engine::Component {
  public:
    int CarNumber = 0;
    std::shared_ptr<engine::Material> Body;         // shared by every instance of the car model
    std::vector<engine::Ref<engine::Wheel>> Wheels; // front, front, rear, rear
    engine::Ref<engine::GameObject> SpoilerPoint;
    int PosCount = 0;                           // checkpoints driven out of
    engine::Ref<::CameraChanger> CameraChanger; // the race camera switcher, looked up when first needed
    engine::Ref<::StartGame> StartGame;         // the race's count-down and clock
    engine::Ref<engine::GameObject> WP;         // the checkpoint container "W-P-C"
    engine::Ref<engine::GameObject> Hud;        // "CarHud"
    std::string F1;                             // text shown for a win
    std::string F2 = "SSSS";                    // text shown for a loss
    std::string CarTypeString;                  // "Irani" or "Khareji"

    // The `Body` material written in a car template's data, without creating the car; null (with a console
    // message) when the template has no descriptor or no body.
    static std::shared_ptr<engine::Material> templateBody(const engine::PrefabAsset& car);

    // The win reward, written straight to the saved progress: the level's key "Complete", 800 experience
    // points and 1000 coins.
    void PosCheck();

    void start() override;
    // Checkpoints ("Pos") count for every car; the player's 16th arms the start line as the finish
    // ("Finish"); an opponent leaving the armed line raises the finish count, the player leaving it ends
    // the race.
    void onTriggerExit(engine::Collider& volume) override;

  private:
    engine::Routine takeFinishTexts();
    void playerFinish();
};
