#pragma once
// The rules of the kit's display pieces: race position, tachometer angle, countdown phases, wanted level,
// light-bar cycles and the follow camera's placement.
#include <span>
#include <vector>

#include "platform/math/Math.h"

namespace pursuit::display {

// Sorts `post` ascending and returns the 1-based place of the first entry equal to `player` (ties rank the
// player at the better place); 0 when the player's value is not among them.
int rankPlayer(std::vector<float>& post, float player);

// Cars counted from which references are set (later rules overwrite earlier ones).
int totalPlayers(bool player, bool ai1, bool ai2, bool ai3);

// Tachometer needle angle: clamp(rpm / 20 − 175, −180, 90).
float tachometerAngle(float motorRPM);

// Countdown phase for a timer value (the timer runs at step time / 1.3, so each picture shows 1.3 s):
// 1, 2 or 3 while that picture's window holds (1 < t < 2 and so on), 4 once past 4 (GO and the car
// interface), 5 once past 5 (the countdown ends), 0 elsewhere (nothing changes).
int countdownPhase(float timer);

enum class Wanted { None, One, Two, Three, Unchanged };
// Wanted level from the distance to the nearest police car (the first row that holds wins).
Wanted wantedLevel(float distance, bool hasPlayer);

// Light-bar phases: lightNum runs 1..12 and wraps to 1.
int nextLightNum(int lightNum);
enum class LightPhase { Red, Blue, Dark, Unchanged };
// PoliceLights: red on 1 and 3, blue on 5 and 7, dark on 2, 4, 6 and 8, the rest unchanged.
LightPhase policePhase(int lightNum);
// ArrowSwap: red on 1 and 3, blue on 5 and 7, the rest leave the last state.
LightPhase swapPhase(int lightNum);

// Follow camera: the position behind the target at `yaw` (degrees), with its height replaced by `h`.
engine::Vec3 followPosition(const engine::Vec3& target, float yaw, float distance, float h);

} // namespace pursuit::display
