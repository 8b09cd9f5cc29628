#pragma once
// A light source: kind, colour, intensity and reach. Enabled is the component's own switch.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/math/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
  public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;     // world units, point and spot lights
    float spotAngle = 30; // degrees, spot lights
    LightShadows shadows = LightShadows::None;

    // The enabled lights on active objects, in creation order: what the window lights with.
    static const std::vector<Light*>& live();

    ~Light() override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine

RACEGAME_ENUM(engine::LightType, "Directional", "Point", "Spot")
RACEGAME_ENUM(engine::LightShadows, "None", "Hard", "Soft")
