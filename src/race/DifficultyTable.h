#pragma once
// The opponents' strength by race level, without a scene: a table of steps per car class, read between
// its steps by straight lines.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/FieldTraits.h"

namespace race {

// What the opponents of one class are given at one level.
struct DifficultyStep {
    int level = 1;
    std::string carClass;   // "Irani" or "Khareji"
    float topSpeed = 0;     // km/h
    float engineTorque = 0; // N·m
    float steerHelper = 0;  // 0..1, as the garage's steering tuning sets it
    float cornerGrip = 0;   // m/s²: the computer driver's own share of what it allows itself in bends
};

struct OpponentTune {
    float topSpeed = 0, engineTorque = 0, steerHelper = 0, cornerGrip = 0;
};

// The values at `level` for `carClass`: those of its step at that level, a straight line between the
// steps around it, the first step's below it and the last one's above it; none when the class has no step.
// The steps of a class may come in any order.
std::optional<OpponentTune> difficultyAt(std::span<const DifficultyStep> steps, std::string_view carClass,
                                         int level);

// The level number in a level's completion key: "Level7" → 7, "LevelTime12" → 12; 0 for any other text.
int levelNumber(std::string_view completionKey);

} // namespace race

RACEGAME_RECORD(race::DifficultyStep)
