#pragma once
// The garage carousel on "Main Camera1": the roster, the car on show and its index, ownership and the car
// purchase, the saved dressing of the shown car (spoiler, rims, suspension, plate), the plate input, the
// camera steps, and the first-run set-up of the saved progress. Kept across scene loads: a drive scene
// builds the chosen car from `Cars[CarIndex]` and points `CurrentCar` at it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"

namespace engine {
class Button;
class InputField;
class PrefabAsset;
class Slider;
class Text;
class Wheel;
} // namespace engine

class CustomStore;

class CarSelect : public engine::Component {
  public:
    std::vector<std::shared_ptr<engine::PrefabAsset>> Cars; // the roster; a car's index is its position
    std::vector<bool> CarsLock;    // true: owned (editor values; indices from 1 follow the saved flags)
    std::vector<int> CarsPrice;    // coins
    std::vector<int> CarPriceGem;  // gems; 0 or less: not sold for gems
    std::vector<bool> CarsGranted; // not sold; counts as owned
    std::vector<bool> CarsCanPlay; // true: skipped by the arrows
    engine::Ref<engine::GameObject> SpawnPoint;
    std::vector<engine::Ref<engine::GameObject>> SelButton; // [0] previous arrow, [1] next arrow
    engine::Ref<engine::Slider> FrontTires, BackTires;
    std::vector<engine::Ref<engine::Wheel>> WheelsSuspention; // [0], [1] front; [2], [3] rear
    engine::Ref<engine::GameObject> CurrentCar;
    int CarIndex = 0;
    float FrontHight = 0, BackHight = 0; // stock suspension distances, m
    engine::Ref<::CustomStore> CustomStore;
    engine::Ref<engine::InputField> PelakMatn;
    engine::Ref<engine::Text> AsliPelak, AsliPelak2;
    engine::Ref<engine::Button> StartButton, CustumizeButton, LockButton, GemBuyButtom;
    engine::Ref<engine::Text> PriceText;
    engine::Ref<engine::GameObject> FirstDialog;
    engine::Vec3 currentpos{};

    void NextCar();
    void PrevCar();
    // Shows the next (+1) or previous (-1) car that can be played and saves it as the chosen car.
    void step(int direction);
    void CanStartGame();
    void GemButtonChecker();
    void ConfirmCar();
    void ConfirmCarGem();
    void CutomizeCar(engine::GameObject* Car);
    void Setpelak(std::string newValue);
    void CameraMoving(engine::GameObject* Destination);
    void CameraReseting();
    void StartGame();
    void TanzimUIbaCar();
    void FrontSuspention(float Height);
    void AllSuspention(float FHeight, float RHeight);
    void FirstJobs();
    void firstTime();
    void FirstGlossSeter();

    void awake() override;
    void start() override;
    void update() override;

  private:
    // The dressing saved for the car on show, as last read: read again when the saved progress changed.
    struct SavedDressing {
        uint64_t revision = UINT64_MAX;
        int car = -1;
        int spoiler = 0, rims = 0;
        float front = 0, rear = 0; // suspension distances; front 0: none saved
        std::string_view plate;    // valid while the revision holds
    };
    const SavedDressing& savedDressing(int car);
    SavedDressing saved_;
    engine::World::FoundObject plate_, plate2_; // the plates on the car on show, found by name

    engine::Routine redress();
    void showCar();
    void refreshArrows();
    int rosterSize() const { return static_cast<int>(Cars.size()); }
};
