#include "progression/XPLevelSystem.h"

#include <algorithm>
#include <cstdint>

#include "garage/CustomStore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Animator.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"
#include "progress/PrefKeys.h"

using engine::PrefsStore;

namespace progression {

int nextThreshold(int needed) {
    // Computed in single precision like the saved value itself, then truncated toward zero.
    const float grown = static_cast<float>(needed) + static_cast<float>(needed) * 0.5f;
    if (grown >= 2147483520.0f) return INT32_MAX; // past the last float below 2^31: saturate, never wrap
    return static_cast<int>(grown);
}

LevelState applyLevelRule(int lvl, int gathered, int needed) {
    if (gathered < needed) return {lvl, gathered, needed, false};
    return {lvl + 1, gathered - needed, nextThreshold(needed), true};
}

std::string progressText(int gathered, int needed) {
    return std::to_string(gathered) + "/" + std::to_string(needed);
}

} // namespace progression

// The first-run check runs here, not in start(): the garage's first-run routine writes "firstlogin" from
// its own start(), and every awake of a loaded scene comes before the first start. So this check sees the
// empty marker whatever the order of the objects in the scene.
void XPLevelSystem::awake() {
    auto& prefs = PrefsStore::instance();
    if (!prefs.getString(progress::kFirstLogin).empty()) return;
    prefs.setInt(progress::kLvl, 0);
    prefs.setInt(progress::kXpMax, progression::kFirstThreshold);
    prefs.setInt(progress::kXp, 0);
}

void XPLevelSystem::start() {
    // Payouts owed from a menu left within the delay are made before this start's own level check.
    auto& prefs = PrefsStore::instance();
    const int owed = prefs.getInt(progress::kPendingLevelPayout);
    if (owed < 0 || owed > progression::kMaxOwedPayouts) {
        engine::Log::warning(std::string(progress::kPendingLevelPayout) + " " + std::to_string(owed) +
                             " is not a count of level-ups; nothing is owed");
        prefs.setInt(progress::kPendingLevelPayout, 0);
    } else {
        for (int n = 0; n < owed && payOwed(); ++n) {
        }
    }
    XPChecker();
}

void XPLevelSystem::XPChecker() {
    auto& prefs = PrefsStore::instance();
    lvl = prefs.getInt(progress::kLvl);
    curxp = prefs.getInt(progress::kXp);
    xp = prefs.getInt(progress::kXpMax);
    // A threshold of 0 or less (a save from before the first run set it, a damaged one) would count as
    // reached at every check and pay a level-up at every menu start: start again from the first threshold.
    if (xp <= 0) {
        engine::Log::warning("xpmax " + std::to_string(xp) + " is not a threshold; using " +
                             std::to_string(progression::kFirstThreshold));
        xp = progression::kFirstThreshold;
        prefs.setInt(progress::kXpMax, xp);
    }

    const progression::LevelState next = progression::applyLevelRule(lvl, curxp, xp);
    if (!next.leveledUp) {
        if (XProgress) XProgress->animate = true;
    } else {
        lvl = next.lvl;
        // The bar jumps to the remainder rather than sliding down from full.
        if (XProgress) XProgress->animate = false;
        prefs.setInt(progress::kLvl, lvl);
        curxp = next.gathered;
        prefs.setInt(progress::kXp, curxp);
        xp = next.needed;
        prefs.setInt(progress::kXpMax, xp);
        if (Anim) Anim->setTrigger("pplay");
        // Owed from now on, whether or not this menu lives to the end of the delay.
        prefs.setInt(progress::kPendingLevelPayout,
                     std::max(0, prefs.getInt(progress::kPendingLevelPayout)) + 1);
        startRoutine(AddCoin());
    }
    refreshDisplay();
}

void XPLevelSystem::refreshDisplay() {
    const std::string level = std::to_string(lvl);
    if (Leveltext) Leveltext->text = level;
    if (lvltxt2) lvltxt2->text = level;
    if (XPtext) XPtext->text = progression::progressText(curxp, xp);
    // A "xpmax" of 0 (a damaged save) shows an empty bar rather than dividing by zero.
    if (XProgress) XProgress->setValue(xp > 0 ? static_cast<float>(curxp) / static_cast<float>(xp) : 0.0f);
    if (XPtext) {
        if (auto* view = XPtext->gameObject().getComponent<engine::ProgressBarText>())
            view->maxValue = static_cast<float>(PrefsStore::instance().getInt(progress::kXpMax));
    }
}

void XPLevelSystem::AddXp(int XpNum) {
    auto& prefs = PrefsStore::instance();
    prefs.setInt(progress::kXp, prefs.getInt(progress::kXp) + XpNum);
    XPChecker();
}

void XPLevelSystem::LevelUPReward(float Coin, float Gem, int Gas) {
    if (!CustomStore) {
        engine::Log::warning("XPLevelSystem: no wallet set; the level-up reward is not paid");
        return;
    }
    CustomStore->CoinInc(Coin);
    CustomStore->GemInc(Gem);
    CustomStore->GasInc(Gas);
}

bool XPLevelSystem::payOwed() {
    auto& prefs = PrefsStore::instance();
    const int owed = prefs.getInt(progress::kPendingLevelPayout);
    if (owed <= 0) return false;
    if (!CustomStore) {
        engine::Log::warning("XPLevelSystem: no wallet set; the level-up reward stays owed");
        return false;
    }
    // Cleared in the same frame as the wallet is paid: the next flush holds both or neither.
    prefs.setInt(progress::kPendingLevelPayout, owed - 1);
    LevelUPReward(progression::kPayoutCoins, progression::kPayoutGems, progression::kPayoutGas);
    return true;
}

engine::Routine XPLevelSystem::AddCoin() {
    co_await engine::wait(progression::kPayoutDelay);
    payOwed();
}

namespace {
const engine::ComponentRegistrar<XPLevelSystem> reg("XPLevelSystem", [](auto& t) {
    t.field("XProgress", &XPLevelSystem::XProgress);
    t.field("Leveltext", &XPLevelSystem::Leveltext);
    t.field("XPtext", &XPLevelSystem::XPtext);
    t.field("lvltxt2", &XPLevelSystem::lvltxt2);
    t.field("lvl", &XPLevelSystem::lvl);
    t.field("xp", &XPLevelSystem::xp);
    t.field("curxp", &XPLevelSystem::curxp);
    t.field("Anim", &XPLevelSystem::Anim);
    t.field("CustomStore", &XPLevelSystem::CustomStore);
    t.method("XPChecker", &XPLevelSystem::XPChecker);
    t.method("AddXp", &XPLevelSystem::AddXp);
    t.method("LevelUPReward", &XPLevelSystem::LevelUPReward);
});
} // namespace
