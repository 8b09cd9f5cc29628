/*
 * Fills the avatar and name widgets from the preferences at start, and writes each value back when
 * the player picks an avatar or confirms a name. The saved avatar and a newly picked one both go
 * through one display helper, so the two pictures change together. A routine started once
 * everything is shown keeps the header cover active exactly when the main panel is not.
 */
#include "frontend/ProfileSetting.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "progress/PrefKeys.h"

namespace {
using engine::PrefsStore;
} // namespace

void ProfileSetting::start() {
    int saved = PrefsStore::instance().getInt(progress::kProfilePic);
    // A stored index past the avatars (the list shrank, a damaged save) means the same as a missing key.
    if (saved < 0 || saved >= static_cast<int>(Pics.size())) {
        engine::Log::warning("ProfilePic " + std::to_string(saved) + " is not one of the " +
                             std::to_string(Pics.size()) + " avatars; showing avatar 0");
        // Only the local value falls back to 0; the stored index stays as it was until PicChooser
        // writes a new one.
        saved = 0;
    }
    showPicture(saved);

    const std::string name = PrefsStore::instance().getString(progress::kProfileUser);
    if (Username) Username->text = name;
    if (Username2) Username2->text = name;

    startRoutine(HeaderChecker());
}

void ProfileSetting::showPicture(int i) {
    // An index in range can still point at an empty entry. Both pictures then keep the sprite they
    // had.
    if (i < 0 || i >= static_cast<int>(Pics.size()) || !Pics[static_cast<size_t>(i)]) {
        engine::Log::warnOnce("ProfileSetting.Pics", "ProfileSetting: no avatar " + std::to_string(i));
        return;
    }
    const auto& sprite = Pics[static_cast<size_t>(i)]->sprite;
    if (ProfilePic) ProfilePic->sprite = sprite;
    if (ProfilePic2) ProfilePic2->sprite = sprite;
}

void ProfileSetting::PicChooser(int i) {
    // Checked before the write as well as in showPicture, so that an index past the list is not
    // stored: with 8 avatars, 7 goes through and 8 returns here.
    if (i < 0 || i >= static_cast<int>(Pics.size())) {
        engine::Log::warning("ProfileSetting: avatar " + std::to_string(i) +
                             " does not exist; choice ignored");
        return;
    }
    showPicture(i);
    PrefsStore::instance().setInt(progress::kProfilePic, i);
}

void ProfileSetting::UserChooser() {
    const std::string typed = UsernameEnter ? UsernameEnter->text() : std::string();
    if (Username) Username->text = typed;
    if (Username2) Username2->text = typed;
    PrefsStore::instance().setString(progress::kProfileUser, Username ? Username->text : typed);
}

// Once a second rather than on every panel change: the header follows the main panel within a second.
engine::Routine ProfileSetting::HeaderChecker() {
    while (true) {
        // The wait comes first, so the cover keeps its initial state for the first second.
        co_await engine::wait(1.0f);
        if (HeaderBlocker && MainPanel) HeaderBlocker->setActive(!MainPanel->activeSelf());
    }
}

namespace {
// CarSelect finds the labels by the names "Username" and "Username2" in this table; a rename here
// has to be made there too.
const engine::ComponentRegistrar<ProfileSetting> reg("ProfileSetting", [](auto& t) {
    t.field("Pics", &ProfileSetting::Pics);
    t.field("ProfilePic", &ProfileSetting::ProfilePic);
    t.field("ProfilePic2", &ProfileSetting::ProfilePic2);
    t.field("Username", &ProfileSetting::Username);
    t.field("Username2", &ProfileSetting::Username2);
    t.field("UsernameEnter", &ProfileSetting::UsernameEnter);
    t.field("HeaderBlocker", &ProfileSetting::HeaderBlocker);
    t.field("MainPanel", &ProfileSetting::MainPanel);
    t.method("PicChooser", &ProfileSetting::PicChooser);
    t.method("UserChooser", &ProfileSetting::UserChooser);
});
} // namespace
