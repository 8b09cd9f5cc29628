#pragma once
// Field paths of the scenario language: `object#Component.field`, with `[i]` list entries, `.name` segments
// that follow references, `#Type` segments into another component of the object reached, and widget or
// object properties (text, interactable, active, value, isOn, position, scale, name, tag).
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace engine {

struct PathResult {
    bool ok = false;
    Value value;
    std::string error;
};

class FieldPath {
  public:
    static PathResult read(std::string_view path);
    // Sets the last segment from text (numbers, "x,y,z", true/false, object paths); false with a reason, and
    // `unfit` set when the path was found but the text does not fit what it names.
    static bool write(std::string_view path, const std::string& text, std::string& error,
                      bool* unfit = nullptr);
    // The object or component a path names (a field path that ends at a reference, or a plain object path).
    static PathResult target(std::string_view path);
};

} // namespace engine
