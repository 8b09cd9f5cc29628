/*
 * Turns held keys into axes and buttons, using one table of actions and one key string per action
 * in shared state. load() fills those strings from the saved preferences on first use, and bind()
 * writes a change to both places. Each frame apply() compares the held keys with what it last sent
 * and feeds Input only the differences. capture() arms a rebind, which the next offer() completes
 * or drops.
 */
#include "platform/input/Bindings.h"

#include <array>

#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {
namespace {

// The order matters: apply() reads entries 0 to 3 as left, right, throttle and brake and entry 4
// as the handbrake, and sends everything from 4 on as a button of the same name.
constexpr BoundAction kActions[] = {
    {"Steer Left", "left", "a"}, {"Steer Right", "right", "d"}, {"Throttle", "up", "w"},
    {"Brake", "down", "s"},      {"Handbrake", "space", ""},    {"Nitro", "left shift", ""},
    {"Camera", "c", ""},         {"LookBack", "b", ""},         {"Recover", "r", ""},
    {"Pause", "p", ""},
};
constexpr size_t kCount = std::size(kActions);

struct State {
    std::array<std::string, kCount> keys; // as bound now; loaded on first use after a reset
    bool loaded = false;
    std::array<bool, kCount> held{};
    float lastH = 0, lastV = 0;
    std::string capturing;
};
State& st() {
    static State s;
    return s;
}

std::string prefsKey(std::string_view action) {
    return "Key." + std::string(action);
}

int indexOf(std::string_view action) {
    for (size_t i = 0; i < kCount; ++i)
        if (action == kActions[i].name) return static_cast<int>(i);
    return -1;
}

void load() {
    State& s = st();
    if (s.loaded) return;
    s.loaded = true;
    for (size_t i = 0; i < kCount; ++i) {
        std::string saved = PrefsStore::instance().getString(prefsKey(kActions[i].name));
        // An empty saved string falls back to the default, so an empty key would not survive a
        // reload; bind() refuses one.
        s.keys[i] = saved.empty() ? kActions[i].defaultKey : saved;
    }
}

} // namespace

std::span<const BoundAction> Bindings::actions() {
    return kActions;
}

std::string Bindings::keyFor(std::string_view action) {
    load();
    const int i = indexOf(action);
    return i < 0 ? std::string() : st().keys[static_cast<size_t>(i)];
}

void Bindings::bind(std::string_view action, std::string_view key) {
    load();
    const int i = indexOf(action);
    if (i < 0 || key.empty()) return;
    State& s = st();
    const std::string old = s.keys[static_cast<size_t>(i)];
    // The two actions swap keys, and both changes are saved: with the defaults, binding Throttle
    // to "down" leaves Brake on "up".
    for (size_t j = 0; j < kCount; ++j)
        if (static_cast<int>(j) != i && s.keys[j] == key) {
            s.keys[j] = old;
            PrefsStore::instance().setString(prefsKey(kActions[j].name), old);
        }
    s.keys[static_cast<size_t>(i)] = std::string(key);
    PrefsStore::instance().setString(prefsKey(action), std::string(key));
}

void Bindings::capture(std::string_view action) {
    // An unknown action cancels a capture already under way.
    st().capturing = indexOf(action) < 0 ? std::string() : std::string(action);
}

const std::string& Bindings::capturing() {
    return st().capturing;
}

bool Bindings::offer(std::string_view key) {
    State& s = st();
    if (s.capturing.empty()) return false;
    // Escape is taken as well, but leaves the binding as it was.
    if (key != "escape") bind(s.capturing, key);
    s.capturing.clear();
    return true;
}

void Bindings::apply() {
    load();
    State& s = st();
    bool now[kCount];
    for (size_t i = 0; i < kCount; ++i)
        now[i] =
            Input::keyHeld(s.keys[i]) || (*kActions[i].secondKey && Input::keyHeld(kActions[i].secondKey));
    // Opposite keys held together cancel out to 0.
    const float h = (now[1] ? 1.0f : 0.0f) - (now[0] ? 1.0f : 0.0f);
    const float v = (now[2] ? 1.0f : 0.0f) - (now[3] ? 1.0f : 0.0f);
    if (h != s.lastH) {
        Input::setAxis("Horizontal", h);
        Input::setAcceleration({h * 0.6f, -1.0f, 0.0f});
    }
    if (v != s.lastV) Input::setAxis("Vertical", v);
    s.lastH = h;
    s.lastV = v;
    for (size_t i = 4; i < kCount; ++i)
        if (now[i] != s.held[i]) Input::setButton(kActions[i].name, now[i]);
    if (now[4] != s.held[4]) {
        Input::setButton("Brake", now[4]);
        Input::setButton("Jump", now[4]);
    }
    for (size_t i = 0; i < kCount; ++i)
        s.held[i] = now[i];
}

void Bindings::reset() {
    State& s = st();
    s.loaded = false;
    s.held = {};
    s.lastH = s.lastV = 0;
    s.capturing.clear();
}

} // namespace engine
