/*
 * Registers the sprite, tint and flip fields by name on top of Renderer's; the component adds no
 * behaviour of its own here.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Register.h"
#include "platform/render/Sprite.h"

namespace engine {
namespace {
const ComponentRegistrar<SpriteRenderer, Renderer> reg("SpriteRenderer", [](auto& t) {
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("color", &SpriteRenderer::color);
    t.field("flipX", &SpriteRenderer::flipX);
    t.field("flipY", &SpriteRenderer::flipY);
});
} // namespace
} // namespace engine
