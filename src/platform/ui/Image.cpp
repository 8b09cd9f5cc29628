/*
 * Registers the image widget and its fields by name with the component registry, and gives the
 * ImageType values their names, listed in the order the enum declares them.
 */
#include "platform/ui/Image.h"

#include "platform/core/Register.h"
#include "platform/render/Sprite.h"

RACEGAME_ENUM(engine::ImageType, "Simple", "Sliced", "Tiled", "Filled")

namespace engine {
namespace {
const ComponentRegistrar<Image> reg("Image", [](auto& t) {
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    t.field("raycastTarget", &Image::raycastTarget);
    t.field("type", &Image::type);
    t.field("fillAmount", &Image::fillAmount);
    t.field("preserveAspect", &Image::preserveAspect);
});
} // namespace
} // namespace engine
