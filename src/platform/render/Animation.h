#pragma once
// The simple player: plays one of its clips by name, without a state machine (finish windows, intro
// fly-overs). Runs late in the frame, as the Animator does.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/ClipBinding.h"

namespace engine {

class AnimationClip;

class Animation : public Component {
  public:
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimationClip> clip; // played by play() and, with playAutomatically, when enabled
    bool playAutomatically = true;
    float speed = 1;
    bool unscaledTime = false;

    // Plays the default clip from its start.
    void play();
    // Plays the clip of that asset name from its start; an unknown name is reported once and stops nothing.
    void playClip(const std::string& clipName);
    void play(const std::string& clipName) { playClip(clipName); }
    void stop();
    bool isPlaying() const { return playing_ >= 0; }
    // The asset name of the clip playing, empty when none is.
    std::string playingClip() const;
    float time() const { return time_; }

    void onEnable() override;
    void lateUpdate() override;

  private:
    void ensureBound();
    void start(int index);
    std::vector<ClipBinding> bindings_; // clips, then the default clip
    bool bound_ = false;
    int playing_ = -1;
    float time_ = 0;
    bool fresh_ = false;
};

} // namespace engine
