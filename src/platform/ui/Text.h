#pragma once
// A text label. Persian texts are stored already in presentation order and shown as stored.
#include <string>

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
};

} // namespace engine
