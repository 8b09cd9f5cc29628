/*
 * Keeps the window choices in the preferences store, with no copy here: getters read the store at
 * each call, and setters write it and then raise a counter that a reader can compare with the last
 * value it saw.
 */
#include "platform/app/DisplayMode.h"

#include "platform/prefs/PrefsStore.h"

namespace engine {
namespace {
constexpr const char* kWidth = "ScreenWidth";
constexpr const char* kHeight = "ScreenHeight";
constexpr const char* kFullscreen = "Fullscreen";
constexpr const char* kVsync = "VSync"; // 1 on, 2 off: a missing key (0) is on
// Counts setter calls, so storing the same value again counts too.
uint32_t changes = 0;

constexpr WindowSize kChoices[] = {{800, 600},   {1024, 768},  {1280, 720},  {1366, 768}, {1600, 900},
                                   {1920, 1080}, {2560, 1080}, {2560, 1440}, {3840, 2160}};
} // namespace

std::span<const WindowSize> DisplayMode::choices() {
    return kChoices;
}

WindowSize DisplayMode::size() {
    auto& p = PrefsStore::instance();
    WindowSize s{p.getInt(kWidth), p.getInt(kHeight)};
    // Missing keys read as 0 and fail the lower limits. One bad side discards both: 1920 × 100
    // gives 0 × 0.
    if (s.width < 320 || s.height < 240 || s.width > 16384 || s.height > 16384) return {};
    return s;
}

bool DisplayMode::fullscreen() {
    // A missing key reads as 0, which means windowed.
    return PrefsStore::instance().getInt(kFullscreen) == 1;
}

bool DisplayMode::vsync() {
    return PrefsStore::instance().getInt(kVsync) != 2;
}

void DisplayMode::setSize(WindowSize s) {
    PrefsStore::instance().setInt(kWidth, s.width);
    PrefsStore::instance().setInt(kHeight, s.height);
    ++changes;
}

void DisplayMode::setFullscreen(bool on) {
    PrefsStore::instance().setInt(kFullscreen, on ? 1 : 0);
    ++changes;
}

void DisplayMode::setVsync(bool on) {
    PrefsStore::instance().setInt(kVsync, on ? 1 : 2);
    ++changes;
}

uint32_t DisplayMode::generation() {
    return changes;
}

} // namespace engine
