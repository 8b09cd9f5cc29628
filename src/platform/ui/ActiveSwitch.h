#pragma once
// Shows and hides an object from a button bound in data ("Canvas/Open#ActiveSwitch.Show"): what a scene
// editor's "set active" call on a button does.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {

class ActiveSwitch : public Component {
  public:
    Ref<GameObject> target; // empty: this object
    void SetActive(bool active);
    void Show() { SetActive(true); }
    void Hide() { SetActive(false); }
    void Flip();

  private:
    GameObject* targetObject() { return target ? target.get() : &gameObject(); }
};

} // namespace engine
