#pragma once
// The conditions of `expect` and `until`: `FIELDPATH OP VALUE`, `prefs KEY OP VALUE`, `active PATH
// true|false`, `exists PATH true|false`, `scene NAME`, `log "TEXT"`, `nolog "TEXT"`.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {

// Evaluates a condition (without the word "expect"); nullopt when the form itself is unusable.
std::optional<bool> evaluateCondition(const std::vector<std::string>& cond, std::string& actual,
                                      std::string& error);
// How many words the complete condition that starts with `form` has (a number after it is a timeout).
size_t conditionLength(const std::string& form);
// A stored value as the runner shows and compares it.
Value storedValue(const PrefValue& p);

} // namespace engine
