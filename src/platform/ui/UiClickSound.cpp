/*
 * Plays one shared click through whichever enabled component stands at the front of a live list,
 * so others enabled at the same time stay silent. The audio source is added to that component's
 * object at the first press and kept for later ones.
 */
#include "platform/ui/UiClickSound.h"

#include "platform/core/GameObject.h"
#include "platform/core/LiveList.h"
#include "platform/core/Register.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioSource.h"
#include "platform/render/EnabledProperty.h"

namespace engine {

void UiClickSound::clicked() {
    const auto& live = LiveList<UiClickSound>::items();
    if (live.empty()) return;
    UiClickSound* u = live.front();
    if (!u->source_) {
        auto* s = u->gameObject().addComponent<AudioSource>();
        s->playOnAwake = false;
        u->source_ = s;
    }
    if (AudioSource* s = u->source_.get()) s->playOneShot(u->click, u->volume);
}

void UiClickSound::onEnable() {
    LiveList<UiClickSound>::add(this);
}

void UiClickSound::onDisable() {
    LiveList<UiClickSound>::remove(this);
}

void UiClickSound::onDestroy() {
    LiveList<UiClickSound>::remove(this);
}

// The list holds raw pointers, so this one must be out before its memory goes, whichever callbacks
// ran earlier.
UiClickSound::~UiClickSound() {
    LiveList<UiClickSound>::remove(this);
}

namespace {
const ComponentRegistrar<UiClickSound> reg("UiClickSound", [](auto& t) {
    describeEnabled(t);
    t.field("click", &UiClickSound::click);
    t.field("volume", &UiClickSound::volume);
});
} // namespace

} // namespace engine
