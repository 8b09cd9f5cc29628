/*
 * Reads the number in its own object's label once at start and writes back twice its value.
 */
#include "race/RaceRewardDoubler.h"

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/ui/Text.h"
#include "progress/NumberText.h"

using namespace engine;

void RaceRewardDoubler::start() {
    Text* label = gameObject().getComponent<Text>();
    if (!label) return;
    const std::string& s = label->text;
    float x = 0;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars does not skip leading spaces, and trailing ones would fail the whole-text check
    // below.
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    auto [end, ec] = std::from_chars(first, last, x);
    // The entire text must be a number: "500" passes, "500 XP" is left as it was. from_chars also
    // accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || end != last || !std::isfinite(x)) {
        Log::warning("RaceRewardDoubler: the label of " + gameObject().name() + " holds no number: \"" + s +
                     "\"");
        return;
    }
    label->text = progress::NumberText::of(x * 2.0f).str();
}

namespace {
const ComponentRegistrar<RaceRewardDoubler> reg("RaceRewardDoubler");
} // namespace
