#pragma once
// A single-line text input. The character limit counts characters, not bytes (7 Persian letters fit 7).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {

class Text;

class InputField : public Component {
  public:
    int characterLimit = 0; // 0: no limit
    bool interactable = true;
    Ref<Text> textComponent; // the label that shows the text
    Event onValueChanged;    // passes the new text
    Event onEndEdit;         // passes the text when editing ends

    const std::string& text() const { return text_; }
    // As a player types: the limit applies, then onValueChanged and onEndEdit fire.
    void setText(const std::string& t);
    void setTextWithoutNotify(const std::string& t);
    // Takes the keyboard: typed text goes here until Enter, Escape or a press elsewhere.
    void ActivateInputField();
    std::string text_;
};

// The first `limit` characters of UTF-8 text, never cutting a character in two.
std::string truncateCharacters(const std::string& text, size_t limit);
size_t countCharacters(const std::string& text);

} // namespace engine
