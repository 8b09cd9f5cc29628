#pragma once
// Draws a sprite in the world, tinted by a colour (role icons over the cars).
#include <memory>

#include "platform/math/Math.h"
#include "platform/render/Renderer.h"

namespace engine {

class Sprite;

class SpriteRenderer : public Renderer {
  public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
};

} // namespace engine
