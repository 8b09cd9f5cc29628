#pragma once
// A view into the world: projection, the layers it draws, how it clears, and its order among cameras.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/math/Math.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
  public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0; // cameras draw in increasing depth
    bool orthographic = false;
    float orthographicSize = 5;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    // Layers drawn, by name; empty draws every layer.
    std::vector<std::string> cullingLayers;
    // The part of the screen drawn into, in 0..1 of its width and height: x, y, width, height.
    Vec4 viewport{0, 0, 1, 1};

    // Bit i set: layer i is drawn.
    unsigned cullingMask() const;
    void setCullingMask(unsigned mask);
    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask() >> layer & 1u); }
    // Width over height of the part of the screen the camera covers.
    float aspect() const;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    // Every enabled camera on an active object, in creation order; `out` is cleared first.
    static void allCameras(std::vector<Camera*>& out);

    // Screen pixels (x right, y up from the bottom-left) and depth in world units in front of the camera.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 worldToViewportPoint(const Vec3& world) const;
    // The world point at screen pixel (x, y) and distance z in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;

    ~Camera() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

} // namespace engine

RACEGAME_ENUM(engine::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")
