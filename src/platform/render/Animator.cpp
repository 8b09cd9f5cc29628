/*
 * Runs a component's animation state machine and applies the current state's clip once per late
 * update. Names in the public data are resolved once by ensureBuilt() into indices: resolved_ runs
 * parallel to transitions, bindings_ to states and values_ to parameters. The setters write
 * values_, lateUpdate() tests them through conditionsHold(), and each change of state goes through
 * enter(), which restarts the state time. resolved_ keeps pointers to the conditions inside
 * transitions, so editing those vectors after the first build calls for rebuild() before the next
 * update.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/EnabledProperty.h"

namespace engine {

int Animator::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Wraps parameterIndex() for the getters and setters. The warning key joins object and parameter
// name but not the operation, so a failing setBool and a later getBool of the same name share one
// message.
int Animator::checkedParameter(std::string_view name, const char* op) const {
    int i = parameterIndex(name);
    if (i < 0) {
        std::string who = gameObject().name();
        Log::warnOnce("animator-param:" + who + ":" + std::string(name), "Animator on '" + who + "': " + op +
                                                                             " of unknown parameter '" +
                                                                             std::string(name) + "'");
    }
    return i;
}

// Does its work once, until rebuild() clears built_. The setters, playFrom() and lateUpdate() call
// it first because they index the parallel vectors without further size checks.
void Animator::ensureBuilt() {
    if (built_) return;
    built_ = true;
    // On a first build values_ is empty and takes the defaults. After rebuild() the sizes already
    // agree, so the values set at run time stay.
    if (values_.size() != parameters.size()) {
        values_.resize(parameters.size());
        for (size_t i = 0; i < parameters.size(); ++i)
            values_[i] = parameters[i].value;
    }
    resolved_.clear();
    for (const auto& tr : transitions) {
        Resolved r;
        // An unknown source name also yields -1, the same number that stands for "Any". The ok
        // flag tells the two apart, otherwise a misspelt source would match every state.
        r.from = tr.from == "Any" ? -1 : stateIndex(tr.from);
        r.to = stateIndex(tr.to);
        bool ok = r.to >= 0 && (tr.from == "Any" || r.from >= 0);
        for (const auto& c : tr.conditions) {
            int p = parameterIndex(c.parameter);
            if (p < 0) ok = false;
            r.conditions.emplace_back(p, &c);
        }
        if (!ok) {
            Log::warning("Animator on '" + gameObject().name() + "': transition " + tr.from + " -> " + tr.to +
                         " names an unknown state or parameter and is never taken");
            // A target of -1 makes lateUpdate() skip the entry before it looks at the conditions,
            // which may hold a parameter index of -1.
            r.to = -1;
        }
        // Broken transitions are stored too, because lateUpdate() uses the same index for
        // resolved_ and transitions.
        resolved_.push_back(std::move(r));
    }
    bindings_.resize(states.size());
    for (size_t i = 0; i < states.size(); ++i)
        bindings_[i].bind(states[i].clip, gameObject());
    if (current_ >= static_cast<int>(states.size())) current_ = -1;
}

// Resizing values_ before ensureBuilt() keeps the existing values by position. If the state name
// is not found afterwards, current_ becomes -1 and the next late update enters the default state.
// The state time is left as it was.
void Animator::rebuild() {
    std::string was = currentStateName();
    built_ = false;
    values_.resize(parameters.size());
    ensureBuilt();
    current_ = stateIndex(was);
}

void Animator::setBool(const std::string& name, bool value) {
    ensureBuilt();
    if (int i = checkedParameter(name, "setBool"); i >= 0)
        values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

// Parameters of every type share one float array, so whole numbers are exact only up to 2^24 in
// size.
void Animator::setInteger(const std::string& name, int value) {
    ensureBuilt();
    if (int i = checkedParameter(name, "setInteger"); i >= 0)
        values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

void Animator::setFloat(const std::string& name, float value) {
    ensureBuilt();
    if (int i = checkedParameter(name, "setFloat"); i >= 0) values_[static_cast<size_t>(i)] = value;
}

void Animator::setTrigger(const std::string& name) {
    ensureBuilt();
    if (int i = checkedParameter(name, "setTrigger"); i >= 0) values_[static_cast<size_t>(i)] = 1;
}

void Animator::resetTrigger(const std::string& name) {
    ensureBuilt();
    if (int i = checkedParameter(name, "resetTrigger"); i >= 0) values_[static_cast<size_t>(i)] = 0;
}

// The getters are const and cannot build, so before the first build they read the parameter's
// default instead of values_.
bool Animator::getBool(const std::string& name) const {
    int i = checkedParameter(name, "getBool");
    if (i < 0) return false;
    size_t k = static_cast<size_t>(i);
    return (k < values_.size() ? values_[k] : parameters[k].value) != 0;
}

int Animator::getInteger(const std::string& name) const {
    int i = checkedParameter(name, "getInteger");
    if (i < 0) return 0;
    size_t k = static_cast<size_t>(i);
    return static_cast<int>(std::lround(k < values_.size() ? values_[k] : parameters[k].value));
}

float Animator::getFloat(const std::string& name) const {
    int i = checkedParameter(name, "getFloat");
    if (i < 0) return 0;
    size_t k = static_cast<size_t>(i);
    return k < values_.size() ? values_[k] : parameters[k].value;
}

void Animator::playFrom(const std::string& stateName, float normalizedTime) {
    ensureBuilt();
    int s = stateIndex(stateName);
    if (s < 0) {
        std::string who = gameObject().name();
        Log::warnOnce("animator-state:" + who + ":" + stateName,
                      "Animator on '" + who + "': no state '" + stateName + "' to play");
        return;
    }
    const auto& clip = states[static_cast<size_t>(s)].clip;
    float len = clip ? clip->length : 0;
    enter(s, std::fmax(0.0f, normalizedTime) * len);
}

// Returns a reference, so the empty answer needs a static string that outlives the call.
const std::string& Animator::currentStateName() const {
    static const std::string none;
    return current_ >= 0 && current_ < static_cast<int>(states.size())
               ? states[static_cast<size_t>(current_)].name
               : none;
}

// The result is not wrapped: 3 seconds into a clip of 2 seconds gives 1.5. A state without a clip,
// or with one of zero length, counts as fully played, so an exit time of 1 or less is met at once.
float Animator::normalizedTime() const {
    if (current_ < 0 || current_ >= static_cast<int>(states.size())) return 0;
    const auto& clip = states[static_cast<size_t>(current_)].clip;
    float len = clip ? clip->length : 0;
    return len > 0 ? stateTime_ / len : 1.0f;
}

void Animator::enter(int state, float time) {
    current_ = state;
    stateTime_ = time;
    fresh_ = true;
}

void Animator::awake() {}

// The first enabling leaves current_ alone, so a state chosen by play() before it survives. Later
// ones set -1, which makes lateUpdate() enter the default state; parameter values are kept.
void Animator::onEnable() {
    // Switched off and on again (or its object re-activated), an animator starts over from its default state.
    if (enabledBefore_) current_ = -1;
    enabledBefore_ = true;
}

// All conditions must hold, and an empty list holds. Indexing without a check relies on
// lateUpdate() having skipped transitions with unknown parameters. Triggers are only read here, so
// a transition that fails on another condition does not use them up.
bool Animator::conditionsHold(const Resolved& r) const {
    for (const auto& [p, c] : r.conditions) {
        float v = values_[static_cast<size_t>(p)];
        bool ok = true;
        switch (c->mode) {
        case AnimatorConditionMode::If:
            ok = v != 0;
            break;
        case AnimatorConditionMode::IfNot:
            ok = v == 0;
            break;
        case AnimatorConditionMode::Greater:
            ok = v > c->threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = v < c->threshold;
            break;
        case AnimatorConditionMode::Equals:
            ok = v == c->threshold;
            break;
        case AnimatorConditionMode::NotEqual:
            ok = v != c->threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Works in a fixed order: enter a state if there is none, take at most one transition, advance the
// time, apply the pose, fire events. Transitions are tested before the time advances, so exit
// times are compared with the time reached in the previous frame.
void Animator::lateUpdate() {
    ensureBuilt();
    if (states.empty()) return;
    if (current_ < 0) {
        int d = defaultState.empty() ? 0 : stateIndex(defaultState);
        // A default state that cannot be found falls back to the first one, so current_ is a valid
        // index from here on.
        if (d < 0) {
            Log::warnOnce("animator-default:" + gameObject().name(), "Animator on '" + gameObject().name() +
                                                                         "': no default state '" +
                                                                         defaultState + "'");
            d = 0;
        }
        enter(d, 0);
    }
    // One transition a frame; "Any" transitions are listed with the others and checked in their order.
    for (size_t i = 0; i < resolved_.size(); ++i) {
        const Resolved& r = resolved_[i];
        const AnimatorTransition& t = transitions[i];
        if (r.to < 0) continue;
        if (r.from >= 0 && r.from != current_) continue;
        if (r.from < 0 && r.to == current_ && !t.canTransitionToSelf) continue;
        // A transition needs a condition or an exit time, or it would be taken every frame.
        if (r.conditions.empty() && !t.hasExitTime) continue;
        if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
        if (!conditionsHold(r)) continue;
        // Triggers are cleared only now that the whole transition is accepted. Bool, int and float
        // parameters keep their values.
        for (const auto& [p, c] : r.conditions)
            if (parameters[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger)
                values_[static_cast<size_t>(p)] = 0;
        enter(r.to, 0);
        break;
    }
    const AnimatorState& st = states[static_cast<size_t>(current_)];
    float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    float t0 = stateTime_;
    // The speeds multiply: a frame of 0.02 seconds with speeds 2 and 0.5 adds 0.02. A negative
    // product adds nothing, so state time does not run backwards.
    stateTime_ += std::fmax(0.0f, dt * speed * st.speed);
    // fresh_ is cleared before the events fire. An event that plays a state calls enter(), which
    // sets it again; clearing it afterwards would lose the events at the start of that state.
    bool fromStart = fresh_;
    fresh_ = false;
    // Events go last: one may play another state, which then takes over from the next frame.
    const ClipBinding& b = bindings_[static_cast<size_t>(current_)];
    b.apply(b.clipTime(stateTime_));
    float t1 = stateTime_;
    b.fireEvents(t0, t1, fromStart);
}

// Formats by type although all values are stored as floats, for example "armed=true gear=3".
// Before the first build the defaults are printed.
std::string Animator::parameterText() const {
    std::string out;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const auto& p = parameters[i];
        float v = i < values_.size() ? values_[i] : p.value;
        if (!out.empty()) out += ' ';
        out += p.name + "=";
        switch (p.type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            out += v != 0 ? "true" : "false";
            break;
        case AnimatorParameterType::Int:
            out += std::to_string(std::lround(v));
            break;
        case AnimatorParameterType::Float:
            out += Value::ofFloat(v).toString();
            break;
        }
    }
    return out;
}

namespace {
const RecordRegistrar<AnimatorParameter> paramReg("AnimatorParameter", [](auto& t) {
    t.field("name", &AnimatorParameter::name);
    t.field("type", &AnimatorParameter::type);
    t.field("value", &AnimatorParameter::value);
});
const RecordRegistrar<AnimatorCondition> condReg("AnimatorCondition", [](auto& t) {
    t.field("parameter", &AnimatorCondition::parameter);
    t.field("mode", &AnimatorCondition::mode);
    t.field("threshold", &AnimatorCondition::threshold);
});
const RecordRegistrar<AnimatorState> stateReg("AnimatorState", [](auto& t) {
    t.field("name", &AnimatorState::name);
    t.field("clip", &AnimatorState::clip);
    t.field("speed", &AnimatorState::speed);
});
const RecordRegistrar<AnimatorTransition> transReg("AnimatorTransition", [](auto& t) {
    t.field("from", &AnimatorTransition::from);
    t.field("to", &AnimatorTransition::to);
    t.field("conditions", &AnimatorTransition::conditions);
    t.field("hasExitTime", &AnimatorTransition::hasExitTime);
    t.field("exitTime", &AnimatorTransition::exitTime);
    t.field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
});
// The four properties have a getter and no setter, since they are computed from run-time state;
// changes go through the methods.
const ComponentRegistrar<Animator> reg("Animator", [](auto& t) {
    describeEnabled(t);
    t.field("parameters", &Animator::parameters);
    t.field("states", &Animator::states);
    t.field("transitions", &Animator::transitions);
    t.field("defaultState", &Animator::defaultState);
    t.field("speed", &Animator::speed);
    t.field("updateMode", &Animator::updateMode);
    t.property("state", [](Animator& a) { return a.currentStateName(); });
    t.property("stateTime", [](Animator& a) { return a.stateTime(); });
    t.property("normalizedTime", [](Animator& a) { return a.normalizedTime(); });
    t.property("parameterValues", [](Animator& a) { return a.parameterText(); });
    t.method("setBool", &Animator::setBool);
    t.method("setInteger", &Animator::setInteger);
    t.method("setFloat", &Animator::setFloat);
    t.method("setTrigger", &Animator::setTrigger);
    t.method("resetTrigger", &Animator::resetTrigger);
    t.method("play", &Animator::play);
    t.method("playFrom", &Animator::playFrom);
});
} // namespace

} // namespace engine
