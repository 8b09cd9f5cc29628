#include "garage/CustomStore.h"

#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/NumberText.h"
#include "progress/PrefKeys.h"

using namespace engine;
using progress::NumberText;

namespace {
PrefsStore& prefs() { return PrefsStore::instance(); }

void show(Text* label, std::string_view text) {
    if (label) progress::assignText(label->text, text);
}
} // namespace

// ------------------------------------------------------------------ wallet

void CustomStore::VasayelSet() {
    Coin = prefs().getFloat(progress::kCoin);
    show(CoinText.get(), NumberText::of(Coin));
    Gem = prefs().getFloat(progress::kGem);
    show(GemText.get(), NumberText::of(Gem));
    Gas = prefs().getInt(progress::kGas);
    show(GasText.get(), NumberText::of(Gas));
}

void CustomStore::CoinInc(float Coinn) {
    prefs().setFloat(progress::kCoin, prefs().getFloat(progress::kCoin) + Coinn);
    Coin = prefs().getFloat(progress::kCoin);
    show(CoinText.get(), NumberText::of(Coin));
}

void CustomStore::GemInc(float Gemm) {
    prefs().setFloat(progress::kGem, prefs().getFloat(progress::kGem) + Gemm);
    Gem = prefs().getFloat(progress::kGem);
    show(GemText.get(), NumberText::of(Gem));
}

void CustomStore::GasInc(int Gass) {
    prefs().setInt(progress::kGas, Gass + prefs().getInt(progress::kGas));
    Gas = prefs().getInt(progress::kGas);
    show(GasText.get(), NumberText::of(Gas));
    if (prefs().getInt(progress::kGas) >= 16) {
        prefs().setInt(progress::kGas, 15);
        Gas = 15;
        show(GasText.get(), NumberText::of(Gas));
    }
}

void CustomStore::CoinSaver(float coin) {
    prefs().setFloat(progress::kCoin, coin);
    Coin = prefs().getFloat(progress::kCoin);
    show(CoinText.get(), NumberText::of(Coin));
}

void CustomStore::GemSaver(float gem) {
    prefs().setFloat(progress::kGem, gem);
    Gem = prefs().getFloat(progress::kGem);
    show(GemText.get(), NumberText::of(Gem));
}

void CustomStore::GasSaver(int gas) {
    prefs().setInt(progress::kGas, gas);
    Gas = prefs().getInt(progress::kGas);
    show(GasText.get(), NumberText::of(Gas));
}

void CustomStore::GameStartIntialaize() {
    prefs().setInt(progress::kGas, prefs().getInt(progress::kGas) + 15);
    Gas = prefs().getInt(progress::kGas);
    show(GasText.get(), NumberText::of(Gas));
    prefs().setFloat(progress::kCoin, prefs().getFloat(progress::kCoin) + 3000);
    Coin = prefs().getFloat(progress::kCoin);
    show(CoinText.get(), NumberText::of(Coin));
}

void CustomStore::LowCoinFunc() {
    if (LowCoin) LowCoin->setActive(true);
}

void CustomStore::LowGemFunc() {
    if (LowGem) LowGem->setActive(true);
}

void CustomStore::awake() {}
void CustomStore::start() {
    World::instance().markPersistent(gameObject());
    VasayelSet();
}
void CustomStore::update() {
    if (Coin <= 0) CoinSaver(0);
}

namespace {
const ComponentRegistrar<CustomStore> reg("CustomStore", [](auto& t) {
    t.field("Coin", &CustomStore::Coin);
    t.field("Gem", &CustomStore::Gem);
    t.field("Gas", &CustomStore::Gas);
    t.field("CoinText", &CustomStore::CoinText);
    t.field("GemText", &CustomStore::GemText);
    t.field("GasText", &CustomStore::GasText);
    t.method("VasayelSet", &CustomStore::VasayelSet);
    t.method("CoinInc", &CustomStore::CoinInc);
    t.method("GemInc", &CustomStore::GemInc);
    t.method("GasInc", &CustomStore::GasInc);
    t.method("CoinSaver", &CustomStore::CoinSaver);
    t.method("GemSaver", &CustomStore::GemSaver);
    t.method("GasSaver", &CustomStore::GasSaver);
    t.method("GameStartIntialaize", &CustomStore::GameStartIntialaize);
    t.method("LowCoinFunc", &CustomStore::LowCoinFunc);
    t.method("LowGemFunc", &CustomStore::LowGemFunc);
});
} // namespace
