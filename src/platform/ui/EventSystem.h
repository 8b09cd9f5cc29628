#pragma once
// Routes the pointer and the keys to the widgets: the hit test against the layout, presses and drags,
// the open dialogs (a modal one takes everything), focus moved by keys or a pad, and the text field being
// edited. The window and the runner feed it the same events; what it does not take goes on to the game.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/TextEdit.h"

namespace engine {

class Dialog;
class GameObject;
class InputField;

class EventSystem {
  public:
    // Pointer in pixels from the screen's bottom-left corner. Each returns whether the widgets took it (a
    // press on nothing, outside an open modal dialog, goes on to the game).
    static bool pointerDown(Vec2 p);
    static bool pointerMove(Vec2 p);
    static bool pointerUp(Vec2 p);
    static bool pointerCaptured(); // a press that began on a widget is still held

    // A key by its name ("down", "return", "escape", "left shift"; the names Input uses), pressed (again on a
    // key repeat) or released. Returns whether the widgets took it.
    static bool key(std::string_view name, bool down);
    // Typed text, for the field being edited.
    static bool text(std::string_view utf8);

    // The widget that keys act on; shown highlighted once keys or a pad have moved it.
    static GameObject* selected();
    static bool highlightSelected();
    static void select(GameObject* o);
    static InputField* editing();
    static const TextEdit& edit();
    static GameObject* pressed();
    // Takes the field for editing, as a press on it does (its text selected).
    static void beginEditing(InputField& f);
    // Ends the edit of the field being edited as Enter does; true when there was one.
    static bool commitEdit();
    // The controls that keys can reach now (inside the open modal dialog, if any), in drawing order.
    static void reachableControls(std::vector<GameObject*>& out);
    // The topmost open dialog, if any.
    static Dialog* topDialog();
    // Clipboard for paste and copy: the window syncs it with the system's.
    static std::string& clipboard();
    static void reset();
};

} // namespace engine
