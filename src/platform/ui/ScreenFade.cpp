/*
 * Turns a fade amount into the alpha of the Image on the same object. setAmount does the writing
 * and awake repeats it with the stored amount, so a changed color shows only after the next
 * setAmount.
 */
#include "platform/ui/ScreenFade.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/ui/Image.h"

namespace engine {

void ScreenFade::awake() {
    setAmount(amount_);
}

void ScreenFade::setAmount(float amount) {
    amount_ = std::clamp(amount, 0.0f, 1.0f);
    if (Image* image = gameObject().getComponent<Image>()) {
        image->color = Color{color.r, color.g, color.b, color.a * amount_};
        image->raycastTarget = false;
    }
}

namespace {
const ComponentRegistrar<ScreenFade> reg("ScreenFade", [](auto& t) {
    t.field("color", &ScreenFade::color);
    t.property("amount", [](ScreenFade& f) { return f.amount(); });
    t.method("setAmount", &ScreenFade::setAmount);
});
} // namespace

} // namespace engine
