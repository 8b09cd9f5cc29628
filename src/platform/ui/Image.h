#pragma once
// An image widget: a sprite tinted by a colour; it takes touches when raycastTarget is on.
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

class Sprite;

enum class ImageType { Simple, Sliced, Tiled, Filled };

class Image : public Component {
  public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool raycastTarget = true;
    ImageType type = ImageType::Simple;
    float fillAmount = 1; // for filled images, 0 to 1
    bool preserveAspect = false;
};

} // namespace engine
