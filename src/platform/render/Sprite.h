#pragma once
// A picture cut from a texture: a rectangle in pixels and a pivot ("sprite:name"), what images and sprite
// renderers show.
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/math/Math.h"

namespace engine {

class Texture;

// A rectangle in pixels from the texture's bottom-left corner.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

class Sprite : public Asset {
  public:
    std::shared_ptr<Texture> texture;
    PixelRect rect;
    // Normalised within the rectangle: (0, 0) bottom-left, (0.5, 0.5) the centre.
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    // A sprite made at run time; the rectangle is clipped to the texture.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, PixelRect rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // The loaded sprite "sprite:name", or null with a console message.
    static std::shared_ptr<Sprite> find(const std::string& name);
    // "texture", "rect" (x,y,width,height) and the asset's own values.
    Value value(std::string_view key) const override;
};

} // namespace engine
