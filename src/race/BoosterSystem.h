#pragma once
// The nitro button of the driving HUD: while held, the player's car is pushed forward at 8 m/s² (along
// the ground, while its wheels touch it), the two flames burn and the gauge runs down. The 10 s charge
// lasts the whole scene; once spent, the button is dead and the gauge translucent red.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace engine {
class Button;
class Image;
class ParticleSystem;
class Rigidbody;
class Slider;
} // namespace engine

class BoosterSystem : public engine::Component {
  public:
    static constexpr float kPush = 8.0f; // m/s² along the ground in the car's heading

    engine::Ref<engine::Slider> NitroLevel;
    engine::Ref<engine::Button> BoostBtn;
    engine::Ref<engine::Image> RedLevel;
    float NitroTime = 10; // s of boost left
    bool boostClick = false;
    engine::Ref<engine::ParticleSystem> N1, N2;
    engine::Ref<engine::Rigidbody> Player;

    void ClickDown();
    void ClickUp();

    void start() override;
    void update() override;

  private:
    engine::Routine findCar();
    void stopFlames();
    void pushCar(float acceleration);
};
