#pragma once
// Plays animation clips through a small state machine kept in data: named parameters (bool, int, float,
// trigger), states with a clip each, and transitions taken when their conditions on the parameters hold.
// It runs late in the frame, so that parameters set by this frame's updates and routines take effect in it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/render/ClipBinding.h"

namespace engine {

class AnimationClip;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float value = 0; // the default: 0/1 for bool and trigger
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If; // If / IfNot for bools and triggers
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
};

struct AnimatorTransition {
    std::string from = "Any"; // a state name, or "Any" for every state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    // With an exit time the transition also waits until the state has played this fraction of its clip.
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false; // for "Any" transitions
};

class Animator : public Component {
  public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState; // empty: the first state
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Unknown names are reported once on the console and change nothing; reads of them give 0 or false.
    void setBool(const std::string& name, bool value);
    void setInteger(const std::string& name, int value);
    void setFloat(const std::string& name, float value);
    // Stays set until a transition that tests it is taken, which consumes it.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getBool(const std::string& name) const;
    int getInteger(const std::string& name) const;
    float getFloat(const std::string& name) const;
    bool hasParameter(const std::string& name) const { return parameterIndex(name) >= 0; }

    // Jumps to the named state at once; its pose shows from this frame's late update on.
    void play(const std::string& stateName) { playFrom(stateName, 0); }
    // The same, `normalizedTime` (0..1) of the way into the state's clip.
    void playFrom(const std::string& stateName, float normalizedTime);
    // Empty before the first state is entered or when there are no states.
    const std::string& currentStateName() const;
    bool isInState(const std::string& name) const { return currentStateName() == name; }
    // Seconds the current state has played (scaled by the speeds), and that as a fraction of its clip.
    float stateTime() const { return stateTime_; }
    float normalizedTime() const;
    // Resolves names again after states, transitions or parameters were changed by code, or children added.
    void rebuild();

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;

    // "name=value" of every parameter, separated by spaces (for the runner's checks).
    std::string parameterText() const;

  private:
    struct Resolved {
        int from = -1; // -1: any state
        int to = -1;
        std::vector<std::pair<int, const AnimatorCondition*>> conditions;
    };
    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;
    int checkedParameter(std::string_view name, const char* op) const;
    void ensureBuilt();
    bool conditionsHold(const Resolved& r) const;
    void enter(int state, float time);

    std::vector<float> values_; // current parameter values, parallel to `parameters`
    std::vector<Resolved> resolved_;
    std::vector<ClipBinding> bindings_; // parallel to `states`
    bool built_ = false;
    int current_ = -1;
    float stateTime_ = 0;
    bool fresh_ = true; // the state was just entered: events at its start still fire
    bool enabledBefore_ = false;
};

} // namespace engine

RACEGAME_ENUM(engine::AnimatorParameterType, "Float", "Int", "Bool", "Trigger")
RACEGAME_ENUM(engine::AnimatorConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual")
RACEGAME_ENUM(engine::AnimatorUpdateMode, "Normal", "UnscaledTime")
RACEGAME_RECORD(engine::AnimatorParameter)
RACEGAME_RECORD(engine::AnimatorCondition)
RACEGAME_RECORD(engine::AnimatorState)
RACEGAME_RECORD(engine::AnimatorTransition)
