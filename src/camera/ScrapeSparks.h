#pragma once
// Sparks where the car's body scrapes along a wall or another car: each frame of contact at speed moves
// the sparks emitter to the contact and throws a few.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class ParticleSystem;
struct Collision;
} // namespace engine

class ScrapeSparks : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> Sparks;
    float MinSpeed = 3; // m/s of sliding along the contact

    void onCollisionEnter(const engine::Collision& c) override { scrape(c); }
    void onCollisionStay(const engine::Collision& c) override { scrape(c); }

  private:
    void scrape(const engine::Collision& c);
};
