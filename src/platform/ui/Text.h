#pragma once
// A text label. Persian texts are stored already in presentation order and shown as stored. A label on an
// object without a widget rectangle lies in the world (a car's number plate): it fills its object's unit
// square, seen from the side its -z axis points to.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

class Text : public Component {
  public:
    std::string text;
    Color color = Color::black();
    int fontSize = 14;
    bool raycastTarget = false;
    const std::string& getText() const { return text; }
    void setText(std::string t) { text = std::move(t); }

    // The enabled labels of active objects that lie in the world rather than on a canvas.
    static const std::vector<Text*>& inWorld();
    ~Text() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

} // namespace engine
