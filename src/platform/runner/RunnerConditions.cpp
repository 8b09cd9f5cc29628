/*
 * Turns the words of one condition into true, false or "unusable", and reports the value that was
 * seen. The first word and the word count select the form; stored values and object fields then go
 * through one shared comparison, while scene, log and object checks are decided directly. A filled
 * error string is what separates a condition that cannot be judged from one that is merely false.
 */
#include "platform/runner/RunnerConditions.h"

#include <cmath>

#include <re2/re2.h>

#include "platform/core/FieldTraits.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/runner/FieldPath.h"

namespace engine {
namespace {

// Numbers and vector components this close count as equal, which also shifts the ordered
// operators: 0.99995 against 1 gives cmp 0, so "<" is false and "<=" is true.
constexpr double kTolerance = 1e-4;

bool parseBool(const std::string& s, bool& out) {
    if (s == "true" || s == "on") return out = true, true;
    if (s == "false" || s == "off") return out = false, true;
    return false;
}

// Compares an actual value with the expected text under op.
bool compare(const Value& actual, const std::string& op, const std::string& expected, std::string& error) {
    if (op == "~") {
        // RE2 matches in time linear in the text and without recursion, so a long value (a news reply of
        // 64 KiB) is as safe as a short one.
        RE2::Options options;
        // The caller gets the pattern's fault through error, so RE2 need not log it as well.
        options.set_log_errors(false);
        options.set_max_mem(64 << 20);
        RE2 pattern(expected, options);
        if (!pattern.ok()) {
            error = "bad regular expression: " + expected + " (" + pattern.error() + ")";
            return false;
        }
        // The pattern must cover the whole text: "abc" does not match "xabcx", but ".*abc.*" does.
        // A dot stops at a newline unless the pattern sets (?s).
        return RE2::FullMatch(actual.toString(), pattern);
    }
    int cmp = 0;
    bool ordered = true;
    double e;
    bool be;
    // The actual value's kind picks the comparison, and text that does not parse as that kind
    // falls through to a later branch. False orders before true.
    if (actual.kind == Value::Kind::Bool && parseBool(expected, be)) {
        cmp = actual.b == be ? 0 : (actual.b ? 1 : -1);
    } else if (actual.kind == Value::Kind::Vector) {
        Value ev = Value::ofString(expected);
        float want[4] = {0, 0, 0, 0};
        if (!detail::vectorFromValue(ev, want, actual.vn)) {
            error = "expected a vector x,y,z, got '" + expected + "'";
            return false;
        }
        bool same = true;
        // Each component is checked on its own, so one that is off by more than the tolerance
        // makes the vectors differ.
        for (int i = 0; i < actual.vn; ++i)
            if (std::fabs(actual.v[static_cast<size_t>(i)] - want[i]) > kTolerance) same = false;
        cmp = same ? 0 : 1;
        // Here cmp only says "different", not which is larger, so the ordered operators are
        // refused below.
        ordered = false;
    } else if (actual.isNumber() && detail::parseNumber(expected, e)) {
        double a = actual.asNumber();
        cmp = std::fabs(a - e) <= kTolerance ? 0 : (a < e ? -1 : 1);
    } else {
        // Last resort is plain text order, where "10" comes before "9".
        std::string a = actual.toString();
        cmp = a == expected ? 0 : (a < expected ? -1 : 1);
    }
    if (op == "==") return cmp == 0;
    if (op == "!=") return cmp != 0;
    if (!ordered) {
        error = "vectors compare with == and != only";
        return false;
    }
    if (op == "<") return cmp < 0;
    if (op == "<=") return cmp <= 0;
    if (op == ">") return cmp > 0;
    if (op == ">=") return cmp >= 0;
    error = "unknown comparison '" + op + "'";
    return false;
}

bool validOp(const std::string& op) {
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=" || op == "~";
}

} // namespace

Value storedValue(const PrefValue& p) {
    switch (p.type) {
    case PrefType::String:
        return Value::ofString(p.s);
    case PrefType::Int:
        return Value::ofInt(p.i);
    case PrefType::Float: {
        Value v = Value::ofFloat(p.f);
        v.single = true;
        return v;
    }
    }
    return Value();
}

// These counts must agree with the sizes evaluateCondition tests, or a caller would cut the
// condition at the wrong word and take part of it for a timeout.
size_t conditionLength(const std::string& form) {
    if (form == "prefs") return 4;
    if (form == "scene" || form == "log" || form == "nolog") return 2;
    return 3; // active, exists and the field form
}

// On nullopt, error holds the reason; on false, actual holds what was found instead, ready for a
// failure message.
std::optional<bool> evaluateCondition(const std::vector<std::string>& c, std::string& actual,
                                      std::string& error) {
    if (c.empty()) {
        error = "empty condition";
        return std::nullopt;
    }
    World& w = World::instance();
    const std::string& form = c[0];
    if (form == "prefs" && c.size() == 4) {
        if (!validOp(c[2])) return error = "unknown comparison '" + c[2] + "'", std::nullopt;
        auto v = PrefsStore::instance().get(c[1]);
        // With a missing key, `prefs coins == 0` compares the number 0 and holds, while `prefs
        // name == bob` compares "" with "bob" and does not.
        Value value = v ? storedValue(*v) : Value::ofString("");
        if (!v) {
            // A missing key reads as "", 0 or 0.0: compare as a number when a number is expected.
            double d;
            if (detail::parseNumber(c[3], d)) value = Value::ofInt(0);
        }
        actual = v ? value.toString() : "(missing)";
        // A separate string, so that text already in the caller's error is not mistaken for a
        // failed comparison.
        std::string cmpError;
        bool ok = compare(value, c[2], c[3], cmpError);
        if (!cmpError.empty()) return error = cmpError, std::nullopt;
        return ok;
    }
    if ((form == "active" || form == "exists") && c.size() == 3) {
        bool want;
        if (!parseBool(c[2], want)) return error = "expected true or false", std::nullopt;
        GameObject* o = w.findPath(c[1]);
        // An object that is not found counts as inactive, so `active PATH false` also holds when
        // nothing is at the path.
        bool is = form == "exists" ? o != nullptr : (o && o->activeInHierarchy());
        if (form == "active" && !o && c[1].find('/') != std::string::npos) is = false;
        actual = is ? "true" : "false";
        return is == want;
    }
    if (form == "scene" && c.size() == 2) {
        actual = w.activeSceneName();
        return actual == c[1];
    }
    if ((form == "log" || form == "nolog") && c.size() == 2) {
        bool has = Log::contains(c[1]);
        actual = has ? "a line contains it" : "no line contains it";
        return form == "log" ? has : !has;
    }
    // The field form comes last because it has no keyword: any three words not taken above are
    // read as path, operator and value.
    if (c.size() == 3) {
        if (!validOp(c[1])) return error = "unknown comparison '" + c[1] + "'", std::nullopt;
        PathResult r = FieldPath::read(c[0]);
        // An unreadable path makes the condition false rather than unusable, so a condition that
        // is tried again can still come true once the object is there.
        if (!r.ok) {
            actual = "(" + r.error + ")";
            return false;
        }
        actual = r.value.toString();
        std::string cmpError;
        bool ok = compare(r.value, c[1], c[2], cmpError);
        if (!cmpError.empty()) return error = cmpError, std::nullopt;
        return ok;
    }
    error = "unusable condition";
    return std::nullopt;
}

} // namespace engine
