/*
 * Converts a saved level key to a number, and a level number to opponent values, using nothing but
 * its arguments. The lookup picks the steps of one class that enclose the level and blends them;
 * outside the table it holds the nearest step's values.
 */
#include "race/DifficultyTable.h"

#include <charconv>

#include "platform/core/Register.h"

namespace race {

// One pass suffices without sorting, since each candidate is replaced only by a strictly better
// one. Of two steps with the same class and level, the earlier in the span wins.
std::optional<OpponentTune> difficultyAt(std::span<const DifficultyStep> steps, std::string_view carClass,
                                         int level) {
    const DifficultyStep* below = nullptr; // the highest step at or under the level
    const DifficultyStep* above = nullptr; // the lowest step over it
    const DifficultyStep* first = nullptr;
    for (const DifficultyStep& s : steps) {
        if (s.carClass != carClass) continue;
        if (!first || s.level < first->level) first = &s;
        if (s.level <= level && (!below || s.level > below->level)) below = &s;
        if (s.level > level && (!above || s.level < above->level)) above = &s;
    }
    if (!first) return std::nullopt;
    auto tune = [](const DifficultyStep& s) {
        return OpponentTune{s.topSpeed, s.engineTorque, s.steerHelper, s.cornerGrip};
    };
    // No step at or under the level means that the level lies before the table, so the lowest step
    // applies.
    if (!below) return tune(*first);
    if (!above) return tune(*below);
    // The divisor is at least 1, because above lies over the level and below does not. For steps
    // at levels 1 and 11, level 6 gives t = 0.5, so top speeds of 100 and 140 blend to 120.
    const float t =
        static_cast<float>(level - below->level) / static_cast<float>(above->level - below->level);
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return OpponentTune{mix(below->topSpeed, above->topSpeed), mix(below->engineTorque, above->engineTorque),
                        mix(below->steerHelper, above->steerHelper),
                        mix(below->cornerGrip, above->cornerGrip)};
}

int levelNumber(std::string_view key) {
    // The longer prefix must be tried first: "LevelTime12" also starts with "Level", and would
    // leave "Time12", which is no number.
    for (std::string_view prefix : {std::string_view("LevelTime"), std::string_view("Level")}) {
        if (!key.starts_with(prefix)) continue;
        std::string_view digits = key.substr(prefix.size());
        int n = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The whole remainder must be a positive number, so "Level", "Level7b", "Level0" and
        // "Level-3" all give 0, as does a number too large for int.
        if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() && n > 0) return n;
        return 0;
    }
    return 0;
}

namespace {
const engine::RecordRegistrar<DifficultyStep> stepReg("DifficultyStep", [](auto& t) {
    t.field("level", &DifficultyStep::level);
    t.field("carClass", &DifficultyStep::carClass);
    t.field("topSpeed", &DifficultyStep::topSpeed);
    t.field("engineTorque", &DifficultyStep::engineTorque);
    t.field("steerHelper", &DifficultyStep::steerHelper);
    t.field("cornerGrip", &DifficultyStep::cornerGrip);
});
} // namespace

} // namespace race
