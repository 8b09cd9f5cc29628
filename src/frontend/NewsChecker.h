#pragma once
// The menu's news panel: asks the makers' news script once per start whether to show news; the one-line
// reply "flag|picture|link" shows or hides the panel, its picture is downloaded into the panel's image, and
// a tap on the picture opens the link.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {
class Button;
}

class NewsChecker : public engine::Component {
  public:
    std::vector<std::string> Data; // the fields of the last reply
    std::string postDataURL;       // the news script; the "news_url" setting when that is set
    engine::Ref<engine::Button> Img;
    engine::Ref<engine::GameObject> ADSPanel;

    void awake() override;
    void start() override;
    engine::Routine PostData();
    engine::Routine setImage(std::string url);
    void LinkClicker();
    void PanelScale();

    void startPostData() { startRoutine(PostData()); }
    void startSetImage(std::string url) { startRoutine(setImage(std::move(url))); }
};
