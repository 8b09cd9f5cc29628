/*
 * Turns plain values into label texts and race decisions, without touching any scene object. The
 * text functions build a LabelText in its fixed buffer, while the others return small results for
 * the caller to carry out. The entry numbers in gridStep and shuffledEntries must stay in
 * agreement.
 */
#include "race/RaceRules.h"

#include <cmath>
#include <cstdio>

namespace race {

void LabelText::append(std::string_view s) {
    // Characters beyond the 32-byte buffer are dropped, so a long suffix or prefix is cut short.
    for (char c : s)
        if (len_ < sizeof(buf_)) buf_[len_++] = c;
}

void LabelText::appendTwoDigits(int v) {
    char digits[4];
    std::snprintf(digits, sizeof(digits), "%02d", v % 100);
    append(digits);
}

LabelText clockText(float seconds, std::string_view suffix) {
    LabelText t;
    // NaN fails the comparison and infinity the finite check, so both read as 00:00.
    const double whole =
        seconds > 0 && std::isfinite(seconds) ? std::floor(static_cast<double>(seconds)) : 0.0;
    // The cap keeps the conversion to long long within range.
    const long long total = static_cast<long long>(std::fmin(whole, 1e15));
    // For 3725 s: 3725 / 60 = 62 and 62 % 60 = 2 minutes, with 3725 % 60 = 5 seconds left.
    t.appendTwoDigits(static_cast<int>(total / 60 % 60));
    t.append(":");
    t.appendTwoDigits(static_cast<int>(total % 60));
    t.append(suffix);
    return t;
}

LabelText speedText(double kmh) {
    LabelText t;
    char digits[24];
    // The limits keep the digits well inside the 24-byte buffer.
    const double r = std::isfinite(kmh) ? std::round(std::fmin(std::fmax(kmh, -1e9), 1e9)) : 0.0;
    std::snprintf(digits, sizeof(digits), "%.0f", r == 0 ? 0.0 : r); // never "-0"
    t.append(digits);
    t.append(" KM");
    return t;
}

LabelText countText(std::string_view prefix, int n, int total) {
    LabelText t;
    char digits[32];
    std::snprintf(digits, sizeof(digits), "%d / %d", n, total);
    t.append(prefix);
    t.append(digits);
    return t;
}

ExitKind classifyExit(std::string_view volumeTag, bool isPlayer) {
    if (volumeTag == "Pos") return ExitKind::Checkpoint;
    if (volumeTag == "Finish") return isPlayer ? ExitKind::PlayerFinish : ExitKind::OpponentFinish;
    return ExitKind::Ignored;
}

FinishOutcome decideFinish(std::string_view gameMode, int opponentsFinished, float raceTime,
                           float levelTime) {
    FinishOutcome out;
    out.place = opponentsFinished + 1;
    if (gameMode == "Race")
        out.result = out.place <= 1 ? FinishResult::Win : FinishResult::Loss;
    else if (gameMode == "Time")
        out.result = raceTime <= levelTime ? FinishResult::Win : FinishResult::Loss;
    return out;
}

GridStep gridStep(std::string_view playerClass, int entry) {
    GridStep step;
    if (entry < 0) return step;
    if (playerClass == "Khareji" && entry <= 18) {
        // Bits 5, 6, 9, 11 and 12 of the mask are clear, so those entries stay.
        step.remove = (kKharejiRemoved >> entry & 1u) != 0;
        if (entry == 6) step.moveEntry = 6; // onto slot 10
    } else if (playerClass == "Irani" && entry <= 16) {
        // Entries 5, 9, 10 and 12 each give their position to a later car as they go. Entries 11,
        // 14 and 15 stay, as do 17 and 18, which the range check above leaves out.
        switch (entry) {
        case 5:
            step = {true, 14, true};
            break;
        case 9:
            step = {true, 17, true};
            break;
        case 10:
            step = {true, 18, true};
            break;
        case 12:
            step = {true, 15, true};
            break;
        case 11:
        case 14:
        case 15:
            break;
        default:
            step.remove = true;
            break;
        }
    }
    return step;
}

std::array<int, 4> shuffledEntries(std::string_view playerClass) {
    // Listed in slot order: 14 took slot 5, 17 took slot 9, 11 kept its own and 15 took slot 12.
    if (playerClass == "Irani") return {14, 17, 11, 15};
    return {5, 9, 11, 12};
}

} // namespace race
