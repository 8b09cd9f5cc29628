/*
 * Joins the settings widgets to the audio buses, the display mode, the quality presets and the
 * preferences. Each time the panel is shown, onEnable copies the state in use into the widgets;
 * the handlers carry a widget's value the other way. Quality choices meet in one helper that
 * applies and saves the preset. The two resolution arrows share a stepping routine, which ends by
 * refreshing the size label.
 */
#include "frontend/Setting.h"

#include "platform/app/Application.h"
#include "platform/app/DisplayMode.h"
#include "platform/audio/AudioBus.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/AudioSource.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "progress/PrefKeys.h"

using engine::PrefsStore;
using engine::QualitySettings;

void Setting::start() {
    if (Volume) PrefsStore::instance().setFloat(progress::kGameVolume, Volume->value());
}

void Setting::onEnable() {
    if (Version) Version->text = engine::Application::version();
    using engine::AudioBus;
    // The widgets are filled without notifying, since a notification would run the handlers and
    // set again the values just read.
    if (MusicVolume) MusicVolume->setValueWithoutNotify(engine::busVolume(AudioBus::Music));
    if (EffectsVolume) EffectsVolume->setValueWithoutNotify(engine::busVolume(AudioBus::Effects));
    if (Fullscreen) Fullscreen->setIsOnWithoutNotify(engine::DisplayMode::fullscreen());
    if (VSync) VSync->setIsOnWithoutNotify(engine::DisplayMode::vsync());
    showResolution();
    engine::Toggle* chosen = nullptr;
    // The quality choice has to stay last in this method: its default case leaves the whole
    // method, so code placed after the switch would run only for presets 2, 3 and 5.
    switch (PrefsStore::instance().getInt(progress::kGameQuality)) {
    case kLowPreset:
        chosen = G1.get();
        break;
    case kMediumPreset:
        chosen = G2.get();
        break;
    case kHighPreset:
        chosen = G3.get();
        break;
    default:
        return; // any other stored value (4, or 0 when missing) switches nothing
    }
    if (!chosen) return;
    // The panel's own onEnable comes before its toggles join their group again, so the group cannot switch
    // the others off yet: do it here.
    for (engine::Toggle* t : {G1.get(), G2.get(), G3.get()})
        if (t && t != chosen) t->setIsOnWithoutNotify(false);
    // Unlike the calls above, this one notifies the toggle's listeners, and it comes once the
    // other two are off. With 3 stored, G1 and G3 go off silently, then G2 goes on.
    chosen->setIsOn(true);
}

// Applies and saves in one place, so that the preset in use and the one onEnable reads back next
// time are the same.
void Setting::choose(int preset) {
    QualitySettings::setQualityLevel(preset, true);
    PrefsStore::instance().setInt(progress::kGameQuality, preset);
}

void Setting::High() {
    choose(kHighPreset);
}
void Setting::Med() {
    choose(kMediumPreset);
}
void Setting::Low() {
    choose(kLowPreset);
}

void Setting::AudioSetup() {
    if (!Volume) {
        engine::Log::warnOnce("Setting.Volume", "Setting: no volume slider set");
        return;
    }
    std::vector<engine::AudioSource*> found;
    engine::AudioSource::findAll(found);
    // Replaces the list of the previous call, so sources that are gone since then drop out of it.
    Voices.assign(found.begin(), found.end());
    // Read once, so that every source and the saved preference get the same number.
    const float v = Volume->value();
    for (auto* source : found) {
        source->volume = v;
        // Exactly the slider's minimum of 0 mutes by pausing; anything above resumes where it stopped.
        if (v == 0)
            source->pause();
        else
            source->unPause();
    }
    PrefsStore::instance().setFloat(progress::kGameVolume, v);
}

void Setting::MusicSetup() {
    // Sets the level of the bus and not of single sources, so it does not depend on what
    // AudioSetup has collected in Voices.
    if (MusicVolume) engine::setBusVolume(engine::AudioBus::Music, MusicVolume->value());
}

void Setting::EffectsSetup() {
    if (EffectsVolume) engine::setBusVolume(engine::AudioBus::Effects, EffectsVolume->value());
}

void Setting::FullscreenSetup() {
    if (Fullscreen) engine::DisplayMode::setFullscreen(Fullscreen->isOn());
}

void Setting::VSyncSetup() {
    if (VSync) engine::DisplayMode::setVsync(VSync->isOn());
}

// A width of 0 means the display mode has no size to give; the label then shows the screen's
// present size. stepResolution starts from the same fallback, so the arrows move from the size the
// player reads.
void Setting::showResolution() {
    if (!Resolution) return;
    engine::WindowSize s = engine::DisplayMode::size();
    if (s.width == 0) s = {engine::Screen::width(), engine::Screen::height()};
    Resolution->text = std::to_string(s.width) + " x " + std::to_string(s.height);
}

// The next window size of the offered ones after (or before) the one in use, wrapping round.
void Setting::stepResolution(int step) {
    auto choices = engine::DisplayMode::choices();
    engine::WindowSize cur = engine::DisplayMode::size();
    if (cur.width == 0) cur = {engine::Screen::width(), engine::Screen::height()};
    const int n = static_cast<int>(choices.size());
    // Stays -1 when no offered size has both the same width and the same height.
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (choices[static_cast<size_t>(i)].width == cur.width &&
            choices[static_cast<size_t>(i)].height == cur.height)
            at = i;
    if (at < 0) {
        // A size of its own (a resized window): the next larger offered one, or the last.
        at = step > 0 ? n - 1 : 0;
        for (int i = 0; i < n; ++i)
            if (choices[static_cast<size_t>(i)].width * choices[static_cast<size_t>(i)].height >
                cur.width * cur.height) {
                // Places the start so that adding the step lands on a neighbour by area. If entry
                // 2 is the first larger one, going up starts at 1 and reaches 2, and going down
                // starts at 2 and reaches 1. With none larger, going up wraps to entry 0 and going
                // down to the last.
                at = step > 0 ? i - 1 : i;
                break;
            }
    }
    // The remainder of a negative number is negative in C++, hence the added n: from entry 0 of 5,
    // a step of -1 gives (-1 + 5) % 5 = 4. The list must hold at least one size, because n is the
    // divisor.
    const int next = ((at + step) % n + n) % n;
    engine::DisplayMode::setSize(choices[static_cast<size_t>(next)]);
    showResolution();
}

void Setting::NextResolution() {
    stepResolution(1);
}
void Setting::PrevResolution() {
    stepResolution(-1);
}

namespace {
const engine::ComponentRegistrar<Setting> reg("Setting", [](auto& t) {
    t.field("Voices", &Setting::Voices);
    t.field("Volume", &Setting::Volume);
    t.field("Version", &Setting::Version);
    t.field("G1", &Setting::G1);
    t.field("G2", &Setting::G2);
    t.field("G3", &Setting::G3);
    t.field("MusicVolume", &Setting::MusicVolume);
    t.field("EffectsVolume", &Setting::EffectsVolume);
    t.field("Fullscreen", &Setting::Fullscreen);
    t.field("VSync", &Setting::VSync);
    t.field("Resolution", &Setting::Resolution);
    // The preset in use, for the runner and the window's diagnostics.
    t.property("qualityLevel", [](Setting&) { return QualitySettings::qualityLevel(); });
    t.method("High", &Setting::High);
    t.method("Med", &Setting::Med);
    t.method("Low", &Setting::Low);
    t.method("AudioSetup", &Setting::AudioSetup);
    t.method("MusicSetup", &Setting::MusicSetup);
    t.method("EffectsSetup", &Setting::EffectsSetup);
    t.method("FullscreenSetup", &Setting::FullscreenSetup);
    t.method("VSyncSetup", &Setting::VSyncSetup);
    t.method("NextResolution", &Setting::NextResolution);
    t.method("PrevResolution", &Setting::PrevResolution);
});
} // namespace
