#pragma once
// The menu's experience bar: turns the saved experience into levels, one level per check, shows the level,
// the points gathered and needed and a progress bar, and pays 2000 coins and 15 fuel three seconds after
// each level-up. A payout owed is saved until it is made: one cut short by leaving the menu is made at the
// next menu start.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine {
class Animator;
class ProgressBar;
class Text;
} // namespace engine

class CustomStore;

namespace progression {

// The saved experience after one check of the level-up rule.
struct LevelState {
    int lvl = 0;
    int gathered = 0; // "xp": points towards the next level
    int needed = 0;   // "xpmax": points the next level takes
    bool leveledUp = false;
};

// One check: reaching the threshold exactly counts; a gain of several levels' worth still raises one level.
LevelState applyLevelRule(int lvl, int gathered, int needed);
// The points the level after a level-up takes: half as many again, truncated (10125 gives 15187).
int nextThreshold(int needed);
// "800/2000".
std::string progressText(int gathered, int needed);

inline constexpr int kFirstThreshold = 2000;
inline constexpr float kPayoutDelay = 3.0f; // seconds of game time after a level-up
inline constexpr float kPayoutCoins = 2000;
inline constexpr float kPayoutGems = 0;
inline constexpr int kPayoutGas = 15;
// More payouts owed than there are levels below the saturated threshold (about 35) is a damaged save.
inline constexpr int kMaxOwedPayouts = 64;

} // namespace progression

class XPLevelSystem : public engine::Component {
  public:
    engine::Ref<engine::ProgressBar> XProgress;
    engine::Ref<engine::Text> Leveltext;
    engine::Ref<engine::Text> XPtext; // its object also carries the bar's value-text view
    engine::Ref<engine::Text> lvltxt2;
    // Working copies, reloaded from the store at every check. Mind the crossed names: `xp` holds "xpmax",
    // `curxp` holds "xp".
    int lvl = 1;
    int xp = 2000;
    int curxp = 0;
    engine::Ref<engine::Animator> Anim;
    engine::Ref<::CustomStore> CustomStore;

    void awake() override;
    void start() override;

    void XPChecker();
    void AddXp(int XpNum);
    void LevelUPReward(float Coin, float Gem, int Gas);
    engine::Routine AddCoin();

  private:
    void refreshDisplay();
    // Makes one owed payout and clears it from the store; false (still owed) without a wallet.
    bool payOwed();
};
