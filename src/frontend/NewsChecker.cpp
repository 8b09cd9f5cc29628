#include "frontend/NewsChecker.h"

#include "frontend/NewsReply.h"

#include "platform/app/Application.h"
#include "platform/app/GameLoop.h"
#include "platform/app/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/image/PictureDecoding.h"
#include "platform/net/WebRequest.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using namespace engine;

namespace {
// Counts as work in flight for the runner's frame pacing for as long as it lives (the routine may end early).
struct PacedWhileDecoding {
    PacedWhileDecoding() { ++FramePacing::requestsInFlight; }
    ~PacedWhileDecoding() { --FramePacing::requestsInFlight; }
    PacedWhileDecoding(const PacedWhileDecoding&) = delete;
    PacedWhileDecoding& operator=(const PacedWhileDecoding&) = delete;
};
} // namespace

void NewsChecker::awake() {
    std::string url = Settings::get("news_url");
    if (!url.empty()) postDataURL = url;
}

void NewsChecker::start() {
    startPostData();
}

Routine NewsChecker::PostData() {
    // Without an address there is no news service: nothing is sent and the panel keeps its scene state.
    if (postDataURL.empty()) co_return;
    WebRequest reply = WebRequest::get(postDataURL, BodyKind::Text);
    co_await reply;
    if (reply.failed()) {
        if (ADSPanel) ADSPanel->setActive(false);
        co_return;
    }
    Data = splitNewsReply(reply.text());
    switch (newsActionFor(Data)) {
    case NewsAction::Show:
        if (ADSPanel) ADSPanel->setActive(true);
        if (Data.size() > 1) startSetImage(Data[1]);
        break;
    case NewsAction::Hide:
        if (ADSPanel) {
            ADSPanel->transform().setLocalScale({0, 0, 0});
            ADSPanel->setActive(false);
        }
        break;
    case NewsAction::Keep:
        break;
    }
}

Routine NewsChecker::setImage(std::string url) {
    WebRequest download = WebRequest::get(url, BodyKind::Picture);
    co_await download;
    DecodedPicture picture;
    std::string why;
    if (download.failed()) {
        why = download.error();
        download.releaseBody();
    } else {
        // Decoded off the game thread; until it is done the runner keeps game time to the wall clock, as it
        // does for the download.
        PictureDecoding decoding = PictureDecoding::start(download.bytes());
        download.releaseBody();
        PacedWhileDecoding paced;
        co_await decoding;
        picture = decoding.takePicture();
        why = decoding.error();
    }
    // A picture that did not arrive or does not decode leaves the panel as it was (hidden at its scene
    // scale), rather than growing an empty panel.
    if (picture.rgba.empty()) {
        Log::warning("NewsChecker: news picture not shown: " + why);
        co_return;
    }
    Image* image = Img ? Img->gameObject().getComponent<Image>() : nullptr;
    if (!image) {
        Log::warnOnce("NewsChecker.Img",
                      "NewsChecker: the picture button has no Image; the picture is not shown");
        co_return;
    }
    int w = picture.width, h = picture.height;
    auto texture = Texture::create(w, h, std::move(picture.rgba));
    image->sprite =
        Sprite::create(std::move(texture), {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0, 0});
    if (ADSPanel) ADSPanel->transform().setLocalScale({1, 1, 0});
}

void NewsChecker::LinkClicker() {
    if (Data.size() > 2) Application::openUrl(Data[2]);
}

void NewsChecker::PanelScale() {
    if (ADSPanel) ADSPanel->transform().setLocalScale({0, 0, 0});
}

namespace {
const ComponentRegistrar<NewsChecker> reg("NewsChecker", [](auto& t) {
    t.field("Data", &NewsChecker::Data);
    t.field("postDataURL", &NewsChecker::postDataURL);
    t.field("Img", &NewsChecker::Img);
    t.field("ADSPanel", &NewsChecker::ADSPanel);
    t.method("PostData", &NewsChecker::startPostData);
    t.method("setImage", &NewsChecker::startSetImage);
    t.method("LinkClicker", &NewsChecker::LinkClicker);
    t.method("PanelScale", &NewsChecker::PanelScale);
});
} // namespace
