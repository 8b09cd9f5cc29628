#include "platform/runner/ScenarioRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/core/FieldTraits.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/runner/FieldPath.h"
#include "platform/runner/RunnerCommands.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace engine {
namespace {

constexpr double kTolerance = 1e-4;

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool parseDouble(const std::string& s, double& out) {
    return detail::parseNumber(s, out);
}

bool parseBool(const std::string& s, bool& out) {
    if (s == "true" || s == "on") return out = true, true;
    if (s == "false" || s == "off") return out = false, true;
    return false;
}

// Compares an actual value with the expected text under op.
bool compare(const Value& actual, const std::string& op, const std::string& expected, std::string& error) {
    if (op == "~") {
        try {
            return std::regex_match(actual.toString(), std::regex(expected));
        } catch (const std::regex_error&) {
            error = "bad regular expression: " + expected;
            return false;
        }
    }
    int cmp = 0;
    bool ordered = true;
    double e;
    bool be;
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
        for (int i = 0; i < actual.vn; ++i)
            if (std::fabs(actual.v[static_cast<size_t>(i)] - want[i]) > kTolerance) same = false;
        cmp = same ? 0 : 1;
        ordered = false;
    } else if (actual.isNumber() && parseDouble(expected, e)) {
        double a = actual.asNumber();
        cmp = std::fabs(a - e) <= kTolerance ? 0 : (a < e ? -1 : 1);
    } else {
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

Value prefValue(const PrefValue& p) {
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

// The widget a path names: an object path, or a field path that reaches the object or component.
template <class W> W* widgetAt(const std::string& path, std::string& error) {
    GameObject* o = nullptr;
    if (path.find('#') == std::string::npos) {
        o = World::instance().findPath(path);
        if (!o) {
            error = "no object '" + path + "'";
            return nullptr;
        }
    } else {
        PathResult r = FieldPath::read(path);
        if (!r.ok) {
            error = r.error;
            return nullptr;
        }
        if (r.value.kind == Value::Kind::Component && r.value.component) {
            if (auto* w = dynamic_cast<W*>(r.value.component)) return w;
            o = &r.value.component->gameObject();
        } else if (r.value.kind == Value::Kind::Object) {
            o = r.value.object;
        }
        if (!o) {
            error = path + " names no object";
            return nullptr;
        }
    }
    W* w = o->getComponent<W>();
    if (!w) error = "no widget of that kind on '" + o->name() + "'";
    return w;
}

void dumpObject(const GameObject& o, int depth) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += o.name();
    if (!o.activeSelf()) line += " (inactive)";
    if (o.tag() != "Untagged") line += " [" + o.tag() + "]";
    for (auto& c : o.components())
        line += " #" + std::string(c->typeName());
    std::printf("%s\n", line.c_str());
    for (auto* ch : o.transform().children())
        dumpObject(ch->gameObject(), depth + 1);
}

struct CommandShape {
    size_t minArgs, maxArgs; // not counting the command itself
};
const std::map<std::string, CommandShape, std::less<>> kCommands = {
    {"seed", {1, 1}},  {"prefs", {4, 4}},   {"start", {0, 1}},  {"load", {1, 1}},  {"frames", {1, 1}},
    {"run", {1, 1}},   {"until", {2, 5}},   {"click", {1, 1}},  {"call", {1, 16}}, {"set", {2, 2}},
    {"type", {2, 2}},  {"slide", {2, 2}},   {"toggle", {2, 2}}, {"axis", {2, 2}},  {"button", {2, 2}},
    {"key", {2, 2}},   {"pointer", {2, 2}}, {"mouse", {2, 2}},  {"touch", {1, 4}}, {"expect", {2, 4}},
    {"print", {1, 1}}, {"dump", {1, 1}},
};

} // namespace

ScenarioRunner::ScenarioRunner(RunnerOptions options) : options_(std::move(options)) {}

bool ScenarioRunner::tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    tok += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    tok += c;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return true;
}

int ScenarioRunner::runFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "racegame-sim: cannot read script %s\n", path.c_str());
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return runText(ss.str(), path);
}

int ScenarioRunner::runText(const std::string& text, const std::string& name) {
    scriptName_ = name;
    // The whole script is checked before anything runs: a broken line is reported with its number.
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        ScriptLine l;
        l.number = number;
        l.text = raw;
        std::string error;
        if (!tokenize(raw, l.args, error)) {
            std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), number, error.c_str());
            return 2;
        }
        if (l.args.empty()) continue;
        const std::string& cmd = l.args[0];
        auto it = kCommands.find(cmd);
        if (it == kCommands.end() && !RunnerCommands::find(cmd)) {
            std::fprintf(stderr, "%s:%d: unknown command '%s'\n", name.c_str(), number, cmd.c_str());
            return 2;
        }
        if (it != kCommands.end()) {
            size_t n = l.args.size() - 1;
            if (n < it->second.minArgs || n > it->second.maxArgs) {
                std::fprintf(stderr, "%s:%d: wrong number of arguments for '%s'\n", name.c_str(), number,
                             cmd.c_str());
                return 2;
            }
        }
        lines.push_back(std::move(l));
    }
    if (options_.seed) Random::seed(*options_.seed);
    for (const auto& l : lines) {
        if (stopped_) break; // the window was closed
        Outcome o = execute(l);
        if (o == Outcome::Unusable) return 2;
        if (o == Outcome::Failed) {
            std::printf("%d passed, %d failed\n", passed_, failed_);
            GameLoop::shutdown();
            return 1;
        }
    }
    if (options_.frames && started_) advance(*options_.frames);
    std::printf("%d passed, %d failed\n", passed_, failed_);
    GameLoop::shutdown();
    return failed_ ? 1 : 0;
}

int ScenarioRunner::runDemo() {
    auto demo = AssetDatabase::instance().resolve("demo/demo.scn");
    if (demo && !options_.frames) return runFile(demo->string());
    if (!GameLoop::boot(GameLoop::kFirstScene)) return 2;
    started_ = true;
    long frames = options_.frames.value_or(600);
    advance(frames);
    std::printf("demo: %ld frames, scene '%s', %.1f s of game time\n", frames,
                World::instance().activeSceneName().c_str(), Time::time());
    GameLoop::shutdown();
    return 0;
}

void ScenarioRunner::fail(const ScriptLine& line, const std::string& message) {
    ++failed_;
    std::printf("%s:%d: FAILED: %s\n    %s\n", scriptName_.c_str(), line.number, line.text.c_str(),
                message.c_str());
    std::fflush(stdout);
}

void ScenarioRunner::unusable(const ScriptLine& line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", scriptName_.c_str(), line.number, message.c_str());
}

bool ScenarioRunner::ensureStarted() {
    if (started_) return true;
    started_ = true;
    return GameLoop::boot(GameLoop::kFirstScene);
}

void ScenarioRunner::advance(long frames) {
    for (long i = 0; i < frames; ++i) {
        if (FramePacing::requestsInFlight > 0) {
            // Keep simulated time from running ahead of the wall clock while a request is out.
            double now = wallSeconds();
            if (pacingWall_ < 0) {
                pacingWall_ = now;
                pacingSim_ = Time::unscaledTime();
            }
            double ahead = (Time::unscaledTime() - pacingSim_) - (now - pacingWall_);
            if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        } else {
            pacingWall_ = -1;
        }
        GameLoop::frame(options_.dt);
        if (options_.afterFrame && !options_.afterFrame(World::instance().frameCount())) stopped_ = true;
        if (stopped_) return;
    }
}

std::optional<bool> ScenarioRunner::evaluate(const std::vector<std::string>& c, std::string& actual,
                                             std::string& error) {
    // c: the expect form without the word "expect"
    if (c.empty()) {
        error = "empty condition";
        return std::nullopt;
    }
    World& w = World::instance();
    const std::string& form = c[0];
    if (form == "prefs" && c.size() == 4) {
        if (!validOp(c[2])) return error = "unknown comparison '" + c[2] + "'", std::nullopt;
        auto v = PrefsStore::instance().get(c[1]);
        Value value = v ? prefValue(*v) : Value::ofString("");
        if (!v) {
            // A missing key reads as "", 0 or 0.0: compare as a number when a number is expected.
            double d;
            if (parseDouble(c[3], d)) value = Value::ofInt(0);
        }
        actual = v ? value.toString() : "(missing)";
        std::string cmpError;
        bool ok = compare(value, c[2], c[3], cmpError);
        if (!cmpError.empty()) return error = cmpError, std::nullopt;
        return ok;
    }
    if ((form == "active" || form == "exists") && c.size() == 3) {
        bool want;
        if (!parseBool(c[2], want)) return error = "expected true or false", std::nullopt;
        GameObject* o = w.findPath(c[1]);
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
    if (c.size() == 3) {
        if (!validOp(c[1])) return error = "unknown comparison '" + c[1] + "'", std::nullopt;
        PathResult r = FieldPath::read(c[0]);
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

bool ScenarioRunner::advanceUntil(const std::vector<std::string>& cond, double timeout,
                                  std::string& lastActual, std::string& error) {
    double start = Time::unscaledTime();
    while (true) {
        auto r = evaluate(cond, lastActual, error);
        if (!r) return false;
        if (*r) return true;
        if (Time::unscaledTime() - start >= timeout || stopped_) return false;
        advance(1);
    }
}

ScenarioRunner::Outcome ScenarioRunner::execute(const ScriptLine& line) {
    const auto& a = line.args;
    const std::string& cmd = a[0];
    std::string error;
    World& w = World::instance();

    if (cmd == "seed") {
        double d;
        if (!parseDouble(a[1], d) || d < 0)
            return unusable(line, "seed takes a whole number"), Outcome::Unusable;
        Random::seed(static_cast<uint32_t>(d));
        return Outcome::Ok;
    }
    if (cmd == "prefs") {
        if (a[1] != "set") return unusable(line, "prefs set KEY int|float|string VALUE"), Outcome::Unusable;
        auto& store = PrefsStore::instance();
        double d;
        if (a[3] == "string")
            store.setString(a[2], a[4]);
        else if (a[3] == "int" && parseDouble(a[4], d) && d == std::floor(d))
            store.setInt(a[2], static_cast<int32_t>(d));
        else if (a[3] == "float" && parseDouble(a[4], d))
            store.setFloat(a[2], static_cast<float>(d));
        else
            return unusable(line, "prefs set KEY int|float|string VALUE"), Outcome::Unusable;
        return Outcome::Ok;
    }
    if (cmd == "start") {
        started_ = true;
        std::string scene = a.size() > 1 ? a[1] : GameLoop::kFirstScene;
        if (!GameLoop::boot(scene))
            return unusable(line, "cannot start at scene '" + scene + "'"), Outcome::Unusable;
        return Outcome::Ok;
    }
    if (const auto* ext = RunnerCommands::find(cmd); ext && kCommands.find(cmd) == kCommands.end()) {
        if (!ensureStarted()) return unusable(line, "cannot boot the first scene"), Outcome::Unusable;
        std::vector<std::string> rest(a.begin() + 1, a.end());
        if (!(*ext)(rest, error)) return unusable(line, error), Outcome::Unusable;
        return Outcome::Ok;
    }
    if (!ensureStarted()) return unusable(line, "cannot boot the first scene"), Outcome::Unusable;

    if (cmd == "load") {
        if (!w.loadSceneNow(a[1]))
            return unusable(line, "cannot load scene '" + a[1] + "'"), Outcome::Unusable;
        return Outcome::Ok;
    }
    if (cmd == "frames" || cmd == "run") {
        double d;
        if (!parseDouble(a[1], d) || d < 0) return unusable(line, cmd + " takes a number"), Outcome::Unusable;
        long n =
            cmd == "frames" ? static_cast<long>(d) : static_cast<long>(std::ceil(d / options_.dt - 1e-9));
        advance(n);
        return Outcome::Ok;
    }
    if (cmd == "until") {
        std::vector<std::string> cond(a.begin() + 1, a.end());
        double timeout = 60;
        // A trailing number after a complete condition is the timeout.
        bool fieldForm = cond[0] != "prefs" && cond[0] != "active" && cond[0] != "exists" &&
                         cond[0] != "scene" && cond[0] != "log" && cond[0] != "nolog";
        size_t full = fieldForm ? 3
                                : (cond[0] == "prefs"                                               ? 4
                                   : (cond[0] == "scene" || cond[0] == "log" || cond[0] == "nolog") ? 2
                                                                                                    : 3);
        if (cond.size() == full + 1) {
            if (!parseDouble(cond.back(), timeout)) return unusable(line, "bad timeout"), Outcome::Unusable;
            cond.pop_back();
        }
        std::string actual;
        if (advanceUntil(cond, timeout, actual, error)) return ++passed_, Outcome::Ok;
        if (!error.empty()) return unusable(line, error), Outcome::Unusable;
        fail(line, "not true after " + a.back() + " s; last value: " + actual);
        return Outcome::Failed;
    }
    if (cmd == "expect") {
        std::vector<std::string> cond(a.begin() + 1, a.end());
        std::string actual;
        auto r = evaluate(cond, actual, error);
        if (!r) return unusable(line, error), Outcome::Unusable;
        if (*r) return ++passed_, Outcome::Ok;
        fail(line, "actual: " + actual);
        return Outcome::Failed;
    }
    if (cmd == "click") {
        auto* b = widgetAt<Button>(a[1], error);
        if (!b) return fail(line, error), Outcome::Failed;
        b->click();
        return Outcome::Ok;
    }
    if (cmd == "call") {
        size_t dot = a[1].rfind('.');
        if (dot == std::string::npos || a[1].find('#') == std::string::npos)
            return unusable(line, "call PATH#Component.Method [ARGS...]"), Outcome::Unusable;
        PathResult r = FieldPath::read(a[1].substr(0, dot));
        std::string method = a[1].substr(dot + 1);
        if (!r.ok) return fail(line, r.error), Outcome::Failed;
        Component* c = r.value.kind == Value::Kind::Component ? r.value.component : nullptr;
        if (!c || !c->typeInfo())
            return fail(line, a[1].substr(0, dot) + " names no component"), Outcome::Failed;
        const MethodInfo* m = c->typeInfo()->method(method);
        if (!m)
            return fail(line, std::string(c->typeName()) + " has no operation " + method), Outcome::Failed;
        std::vector<Value> args;
        for (size_t i = 2; i < a.size(); ++i)
            args.push_back(Value::ofString(a[i]));
        if (args.size() != m->arity)
            return unusable(line, method + " takes " + std::to_string(m->arity) + " argument(s)"),
                   Outcome::Unusable;
        Value result = m->invoke(c->typeInfo()->fromComponent(c), args);
        if (result.kind == Value::Kind::String && result.s == "\x01"
                                                              "bad-argument")
            return unusable(line, "an argument does not fit " + method), Outcome::Unusable;
        return Outcome::Ok;
    }
    if (cmd == "set") {
        if (!FieldPath::write(a[1], a[2], error)) return fail(line, error), Outcome::Failed;
        return Outcome::Ok;
    }
    if (cmd == "type") {
        auto* f = widgetAt<InputField>(a[1], error);
        if (!f) return fail(line, error), Outcome::Failed;
        if (f->interactable && f->isActiveAndEnabled()) f->setText(a[2]);
        return Outcome::Ok;
    }
    if (cmd == "slide") {
        auto* s = widgetAt<Slider>(a[1], error);
        if (!s) return fail(line, error), Outcome::Failed;
        double d;
        if (!parseDouble(a[2], d)) return unusable(line, "slide PATH VALUE"), Outcome::Unusable;
        if (s->interactable && s->isActiveAndEnabled()) s->setValue(static_cast<float>(d));
        return Outcome::Ok;
    }
    if (cmd == "toggle") {
        auto* t = widgetAt<Toggle>(a[1], error);
        if (!t) return fail(line, error), Outcome::Failed;
        bool on;
        if (!parseBool(a[2], on)) return unusable(line, "toggle PATH on|off"), Outcome::Unusable;
        if (t->interactable && t->isActiveAndEnabled()) t->setIsOn(on);
        return Outcome::Ok;
    }
    if (cmd == "axis") {
        double d;
        if (!parseDouble(a[2], d)) return unusable(line, "axis NAME VALUE"), Outcome::Unusable;
        Input::setAxis(a[1], static_cast<float>(d));
        return Outcome::Ok;
    }
    if (cmd == "button" || cmd == "key") {
        bool down = a[2] == "down";
        if (!down && a[2] != "up") return unusable(line, cmd + " NAME down|up"), Outcome::Unusable;
        if (cmd == "button")
            Input::setButton(a[1], down);
        else
            Input::setKey(a[1], down);
        return Outcome::Ok;
    }
    if (cmd == "pointer") {
        double x, y;
        if (!parseDouble(a[1], x) || !parseDouble(a[2], y))
            return unusable(line, "pointer X Y"), Outcome::Unusable;
        Input::setPointer({static_cast<float>(x), static_cast<float>(y)});
        return Outcome::Ok;
    }
    if (cmd == "mouse") {
        if (a[1] == "wheel" || a[1] == "scroll") {
            double d;
            if (!parseDouble(a[2], d)) return unusable(line, "mouse wheel DELTA"), Outcome::Unusable;
            Input::addScroll(static_cast<float>(d));
            return Outcome::Ok;
        }
        int b = a[1] == "left" ? 0 : a[1] == "right" ? 1 : a[1] == "middle" ? 2 : -1;
        double d;
        if (b < 0 && parseDouble(a[1], d)) b = static_cast<int>(d);
        bool down = a[2] == "down";
        if (b < 0 || b > 2 || (!down && a[2] != "up"))
            return unusable(line, "mouse BUTTON down|up"), Outcome::Unusable;
        Input::setMouseButton(b, down);
        return Outcome::Ok;
    }
    if (cmd == "touch") {
        // touch ID X Y [down|move|up], or touch clear
        if (a[1] == "clear" && a.size() == 2) {
            Input::clearTouches();
            return Outcome::Ok;
        }
        double id, x, y;
        if (a.size() < 4 || !parseDouble(a[1], id) || !parseDouble(a[2], x) || !parseDouble(a[3], y))
            return unusable(line, "touch ID X Y [down|move|up] or touch clear"), Outcome::Unusable;
        std::string phase = a.size() > 4 ? a[4] : "move";
        TouchPhase p = phase == "down" ? TouchPhase::Began
                       : phase == "up" ? TouchPhase::Ended
                                       : TouchPhase::Moved;
        if (phase != "down" && phase != "up" && phase != "move")
            return unusable(line, "touch phase is down, move or up"), Outcome::Unusable;
        Input::setTouch(static_cast<int>(id), {static_cast<float>(x), static_cast<float>(y)}, p);
        return Outcome::Ok;
    }
    if (cmd == "print") {
        PathResult r = FieldPath::read(a[1]);
        std::printf("%s = %s\n", a[1].c_str(),
                    r.ok ? r.value.toString().c_str() : ("(" + r.error + ")").c_str());
        return Outcome::Ok;
    }
    if (cmd == "dump") {
        if (a[1] == "prefs") {
            for (const auto& [k, v] : PrefsStore::instance().entries())
                std::printf("%s (%s) = %s\n", k.c_str(), std::string(typeName(v.type)).c_str(),
                            prefValue(v).toString().c_str());
            return Outcome::Ok;
        }
        if (a[1] == "scene") {
            std::printf("scene %s\n", w.activeSceneName().c_str());
            for (auto* r : w.activeScene().roots())
                dumpObject(*r, 1);
            std::printf("kept across scenes\n");
            for (auto* r : w.persistentScene().roots())
                dumpObject(*r, 1);
            return Outcome::Ok;
        }
        return unusable(line, "dump prefs|scene"), Outcome::Unusable;
    }
    return unusable(line, "unknown command"), Outcome::Unusable;
}

} // namespace engine
