/*
 * Splits input into what has been fed and what the current frame shows. Setters for buttons, keys,
 * mouse buttons, touches and scroll write the fed side whenever events arrive, and beginFrame()
 * copies it over once per frame. Pressed and released edges come from comparing that copy with the
 * previous one. Axes, the pointer position and acceleration skip this step and change as soon as
 * they are set. All of it lives in one static InputState.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/World.h"
#include "platform/input/Bindings.h"

namespace engine {
namespace {
// Pressed is now without before, released is before without now: a key held for three frames reads
// as pressed in the first and as released in the frame after the third.
struct Edge {
    bool held = false;   // fed state
    bool now = false;    // state this frame
    bool before = false; // state last frame
};
template <class V> using Map = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

struct InputState {
    Map<float> axes;
    Map<Edge> buttons;
    Map<Edge> keys;
    // Keys whose fed state is down, and keys down in this frame: with none, the per-frame reads of the
    // bindings and the driving controls look nothing up.
    int keysHeld = 0;
    int keysNow = 0;
    Edge mouse[3];
    Vec2 pointer, lastPointer, pointerDelta;
    float scroll = 0, scrollFrame = 0;
    std::vector<Touch> fed;
    std::vector<Touch> touches;
    Vec3 acceleration{0, -1, 0};
};
InputState& st() {
    static InputState s;
    return s;
}
// Finds by string_view without building a std::string. An unknown name gives null, which the
// queries read as not held.
template <class V> const V* lookup(const Map<V>& m, std::string_view k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
}
void setEdge(Map<Edge>& m, std::string_view name, bool down, int* heldCount = nullptr) {
    auto it = m.find(name);
    if (it == m.end()) it = m.emplace(std::string(name), Edge{}).first;
    // Only a real change moves the count. A repeated down for a key already held would otherwise
    // raise it twice, and one release would not bring it back to zero.
    if (heldCount && it->second.held != down) *heldCount += down ? 1 : -1;
    it->second.held = down;
}
} // namespace

float Input::axis(std::string_view name) {
    auto* v = lookup(st().axes, name);
    float fed = v ? *v : 0.0f;
    // The sum is not clamped: 12 pixels of movement with 0.5 fed gives 1.7.
    if (name == "Mouse X") return fed + st().pointerDelta.x * kMouseAxisPerPixel;
    if (name == "Mouse Y") return fed + st().pointerDelta.y * kMouseAxisPerPixel;
    if (name == "Mouse ScrollWheel") return fed + st().scrollFrame;
    return fed;
}
void Input::setAxis(std::string_view name, float value) {
    auto it = st().axes.find(name);
    if (it == st().axes.end())
        st().axes.emplace(std::string(name), std::clamp(value, -1.0f, 1.0f));
    else
        it->second = std::clamp(value, -1.0f, 1.0f);
}

bool Input::button(std::string_view n) {
    auto* e = lookup(st().buttons, n);
    return e && e->now;
}
bool Input::buttonDown(std::string_view n) {
    auto* e = lookup(st().buttons, n);
    return e && e->now && !e->before;
}
bool Input::buttonUp(std::string_view n) {
    auto* e = lookup(st().buttons, n);
    return e && !e->now && e->before;
}
void Input::setButton(std::string_view n, bool down) {
    setEdge(st().buttons, n, down);
}
bool Input::key(std::string_view n) {
    if (st().keysNow == 0) return false;
    auto* e = lookup(st().keys, n);
    return e && e->now;
}
bool Input::keyDown(std::string_view n) {
    if (st().keysNow == 0) return false;
    auto* e = lookup(st().keys, n);
    return e && e->now && !e->before;
}
bool Input::keyUp(std::string_view n) {
    // No keysNow shortcut here: when the last held key is released keysNow is already 0, and that
    // is the very frame this must report.
    auto* e = lookup(st().keys, n);
    return e && !e->now && e->before;
}
void Input::setKey(std::string_view n, bool down) {
    setEdge(st().keys, n, down, &st().keysHeld);
}
bool Input::keyHeld(std::string_view n) {
    if (st().keysHeld == 0) return false;
    auto* e = lookup(st().keys, n);
    return e && e->held;
}

Vec2 Input::pointer() {
    return st().pointer;
}
void Input::setPointer(Vec2 p) {
    st().pointer = p;
}
Vec2 Input::pointerDelta() {
    return st().pointerDelta;
}
static bool validButton(int b) {
    return b >= 0 && b < 3;
}
bool Input::mouseButton(int b) {
    return validButton(b) && st().mouse[b].now;
}
bool Input::mouseButtonDown(int b) {
    return validButton(b) && st().mouse[b].now && !st().mouse[b].before;
}
bool Input::mouseButtonUp(int b) {
    return validButton(b) && !st().mouse[b].now && st().mouse[b].before;
}
void Input::setMouseButton(int b, bool down) {
    if (validButton(b)) st().mouse[b].held = down;
}
float Input::scrollDelta() {
    return st().scrollFrame;
}
void Input::addScroll(float d) {
    st().scroll += d;
}

const std::vector<Touch>& Input::touches() {
    return st().touches;
}

void Input::setTouch(int fingerId, Vec2 position, TouchPhase phase) {
    auto& fed = st().fed;
    auto it = std::find_if(fed.begin(), fed.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (it == fed.end()) {
        fed.push_back({fingerId, position, {}, TouchPhase::Began});
        return;
    }
    // Moves between two frames add up: x going from 10 to 14 to 20 gives a delta of 10.
    it->deltaPosition = it->deltaPosition + (position - it->position);
    it->position = position;
    // A Began that no frame has shown yet survives a move, so a finger that lands and slides
    // within one frame is still seen landing.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
        it->phase = phase;
    else if (it->phase != TouchPhase::Began)
        it->phase = TouchPhase::Moved;
}

void Input::clearTouches() {
    st().fed.clear();
    st().touches.clear();
}

Vec3 Input::acceleration() {
    return st().acceleration;
}
void Input::setAcceleration(Vec3 a) {
    st().acceleration = a;
}

void Input::beginFrame() {
    // Runs first because the bindings read the fed keys and set buttons whose held state is copied
    // just below; any later and a bound button would lag its key by a frame.
    Bindings::apply();
    auto& s = st();
    for (auto& [k, e] : s.buttons) {
        e.before = e.now;
        e.now = e.held;
    }
    for (auto& [k, e] : s.keys) {
        e.before = e.now;
        e.now = e.held;
    }
    s.keysNow = s.keysHeld;
    for (auto& e : s.mouse) {
        e.before = e.now;
        e.now = e.held;
    }
    s.pointerDelta = s.pointer - s.lastPointer;
    s.lastPointer = s.pointer;
    s.scrollFrame = s.scroll;
    s.scroll = 0;
    // Copied before ended fingers are dropped, so the game sees their last phase for one frame.
    s.touches = s.fed;
    // Fingers reported this frame carry their phase once; then they are stationary, and ended ones go.
    size_t w = 0;
    for (auto& t : s.fed) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        s.fed[w++] = t;
    }
    s.fed.resize(w);
}

void Input::reset() {
    Bindings::reset();
    auto& s = st();
    s.axes.clear();
    s.buttons.clear();
    s.keys.clear();
    s.keysHeld = s.keysNow = 0;
    for (auto& e : s.mouse)
        e = {};
    // lastPointer is cleared along with pointer, or the next frame would report a jump back to the
    // origin.
    s.pointer = s.lastPointer = s.pointerDelta = {};
    s.scroll = s.scrollFrame = 0;
    s.fed.clear();
    s.touches.clear();
    s.acceleration = {0, -1, 0};
}

} // namespace engine
