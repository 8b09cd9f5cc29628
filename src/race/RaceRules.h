#pragma once
// The rules of a race that need no scene: clock and speed texts, what a car's exit from a trigger volume
// means, the finish decision, and the opponents' class filter and grid shuffle.
#include <array>
#include <cstddef>
#include <string_view>

namespace race {

// A short label text built in an inline buffer (per-frame labels allocate nothing).
class LabelText {
  public:
    std::string_view view() const { return {buf_, len_}; }
    operator std::string_view() const { return view(); }

  private:
    friend LabelText clockText(float, std::string_view);
    friend LabelText speedText(double);
    friend LabelText countText(std::string_view, int, int);
    void append(std::string_view s);
    void appendTwoDigits(int v);
    char buf_[32] = {};
    size_t len_ = 0;
};

// "{0:00}:{1:00}" of the whole minutes and seconds of `seconds` (truncated; hours dropped), then `suffix`:
// 90 → "01:30", 3725 → "02:05". Negative times read as 0.
LabelText clockText(float seconds, std::string_view suffix = {});
// The speed rounded to a whole number (halves away from zero) followed by " KM": 36.0 → "36 KM".
LabelText speedText(double kmh);

// `prefix`, then "n / total": countText("CP ", 3, 18) → "CP 3 / 18".
LabelText countText(std::string_view prefix, int n, int total);

// What a car driving out of a trigger volume does, by the volume's tag and whether the car is the player's.
enum class ExitKind { Ignored, Checkpoint, PlayerFinish, OpponentFinish };
ExitKind classifyExit(std::string_view volumeTag, bool isPlayer);
// The start line becomes the finish once the player's car has driven out of more than 15 checkpoints.
constexpr int kCheckpointsBeforeFinish = 15;
inline bool armsFinish(int posCount, bool isPlayer) {
    return isPlayer && posCount > kCheckpointsBeforeFinish;
}

// The finish decision: the place is the opponents already finished plus one; in "Race" only place 1
// wins, in "Time" a race time within the limit (the limit itself included) wins; any other mode decides
// nothing.
enum class FinishResult { Win, Loss, Undecided };
struct FinishOutcome {
    int place = 1;
    FinishResult result = FinishResult::Undecided;
};
FinishOutcome decideFinish(std::string_view gameMode, int opponentsFinished, float raceTime, float levelTime);

// The rewards of a win; a loss pays nothing.
constexpr int kWinCoins = 1000;
constexpr int kWinXp = 800;

// The class filter of the opponents' grid, applied to entry `entry` of the grid right after its looks.
// The grid has at least 19 entries; entries above 18 are left alone.
struct GridStep {
    bool remove = false;
    // An entry moved onto a slot: onto the position this entry had (`ontoOwnSlot`) or onto slot 10.
    int moveEntry = -1;
    bool ontoOwnSlot = false;
};
GridStep gridStep(std::string_view playerClass, int entry);
// The entries that stand on slots 5, 9, 11 and 12 once the filter has run: the cars the shuffle permutes.
// Car 6 ("Khareji") and car 18 ("Irani") keep slot 10.
std::array<int, 4> shuffledEntries(std::string_view playerClass);

// The removal set for a "Khareji" player as a mask over entries 0 … 18 (bit i: entry i is removed).
constexpr unsigned kKharejiRemoved = 0x7E59F;

} // namespace race
