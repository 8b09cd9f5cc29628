#include "frontend/Setting.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/AudioSource.h"
#include "platform/render/QualitySettings.h"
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
    engine::Toggle* chosen = nullptr;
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
    chosen->setIsOn(true);
}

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
    Voices.assign(found.begin(), found.end());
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

namespace {
const engine::ComponentRegistrar<Setting> reg("Setting", [](auto& t) {
    t.field("Voices", &Setting::Voices);
    t.field("Volume", &Setting::Volume);
    t.field("Version", &Setting::Version);
    t.field("G1", &Setting::G1);
    t.field("G2", &Setting::G2);
    t.field("G3", &Setting::G3);
    // The preset in use, for the runner and the window's diagnostics.
    t.property("qualityLevel", [](Setting&) { return QualitySettings::qualityLevel(); });
    t.method("High", &Setting::High);
    t.method("Med", &Setting::Med);
    t.method("Low", &Setting::Low);
    t.method("AudioSetup", &Setting::AudioSetup);
});
} // namespace
