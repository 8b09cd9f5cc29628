#pragma once
// The player's profile on the menu's "Canvas": the chosen avatar and the name, each shown in two places,
// and the cover that blocks the header while another panel replaces the main panel.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace engine {
class Image;
class InputField;
class Text;
} // namespace engine

class ProfileSetting : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Image>> Pics; // the avatars; entry i is avatar i
    engine::Ref<engine::Image> ProfilePic;
    engine::Ref<engine::Image> ProfilePic2;
    engine::Ref<engine::Text> Username;
    engine::Ref<engine::Text> Username2;
    engine::Ref<engine::InputField> UsernameEnter;
    engine::Ref<engine::GameObject> HeaderBlocker;
    engine::Ref<engine::GameObject> MainPanel;

    void start() override;
    // Avatar buttons pass their own index.
    void PicChooser(int i);
    // Takes the typed name as it stands: no trimming, an empty name is saved empty.
    void UserChooser();
    engine::Routine HeaderChecker();

  private:
    void showPicture(int i);
};
