#include "pursuit/UI.h"

#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "progress/NumberText.h"
#include "pursuit/DisplayRules.h"
#include "pursuit/ISpeed.h"

namespace pursuit {

namespace {
// The game's own number text: a float with up to seven significant digits and never an exponent, so a
// car at rest reads "0.000015" rather than "1.5e-05".
template <class T> void showNumber(const engine::Ref<engine::Text>& label, T value) {
    if (label) progress::assignText(label->text, progress::NumberText::of(value));
}
} // namespace

void UI::show() {
    auto& world = engine::World::instance();
    engine::GameObject* car = world.findWithTag("Player");
    if (!car) car = world.findWithTag("Enemy");
    Player.reset(car);
    if (!car) return;
    if (ISpeed* s = car->getComponent<ISpeed>()) {
        showNumber(Speed, s->info.speed);
        showNumber(Gear, s->info.currentGear);
    }
}

void UI::update() {
    show();
    if (Player)
        if (ISpeed* s = Player->getComponent<ISpeed>()) thisAngle = display::tachometerAngle(s->motorRPM);
    if (tachometerNeedle) tachometerNeedle->transform().setLocalEulerAngles({0, 0, -thisAngle});
}

namespace {
const engine::ComponentRegistrar<UI> reg("UI", [](auto& t) {
    t.field("Speed", &UI::Speed);
    t.field("Gear", &UI::Gear);
    t.field("Player", &UI::Player);
    t.field("thisAngle", &UI::thisAngle);
    t.field("tachometerNeedle", &UI::tachometerNeedle);
});
} // namespace

} // namespace pursuit
