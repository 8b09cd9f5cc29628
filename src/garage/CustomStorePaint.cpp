// The shop's paint: three palettes and stickers on the body material of the player's car, the finish
// sliders, and the colour pack that unlocks the paint screen per car.
#include "garage/Catalogue.h"
#include "garage/CustomStore.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/ui/Slider.h"
#include "progress/PrefKeys.h"
#include "race/WheelColliderSelector.h"

using namespace engine;
using progress::Key;

namespace {
PrefsStore& prefs() {
    return PrefsStore::instance();
}

// Null when there is no car, the car has no WheelColliderSelector, or no body is set. The result
// shares ownership, so the material stays alive while CarBody holds it.
std::shared_ptr<Material> bodyOf(const GameObject* car) {
    const auto* d = car ? car->getComponent<WheelColliderSelector>() : nullptr;
    return d ? d->Body : nullptr;
}

// Gives the body a palette's shader and every property of the chosen palette material.
void paint(Material& body, const std::shared_ptr<Shader>& shader, const std::shared_ptr<Material>& from) {
    // Shader and palette entry are handled independently: a null shader keeps the current one, and
    // a null entry leaves the body's properties as they are.
    if (shader && body.shader() != shader) body.setShader(shader);
    if (from) body.copyPropertiesFromMaterial(*from);
}
} // namespace

// The index is corrected before the empty-list test, so an empty palette returns before it is read
// and nothing is saved.
void CustomStore::Glosscolor(int i) {
    i = garage::indexOrDefault(i, Mats2.size(), "Gloss colour");
    if (!CarBody || Mats2.empty()) return;
    paint(*CarBody, ProCar, Mats2[static_cast<size_t>(i)]);
    const int car = carIndex();
    prefs().setInt(Key::car(car, progress::kMats2), i);
    // The kind tells ColorFirstCheck which of the four saved indices counts. Choosing gloss 3 and
    // then metal 2 leaves both indices stored, but only metal 2 is painted again.
    prefs().setString(Key::car(car, progress::kColorKind), progress::kGlossColor);
}

void CustomStore::Metalcolor(int i) {
    i = garage::indexOrDefault(i, Mats3.size(), "Metal colour");
    if (!CarBody || Mats3.empty()) return;
    // Metal paint uses the same shader as gloss; only the palette and the saved keys differ.
    paint(*CarBody, ProCar, Mats3[static_cast<size_t>(i)]);
    const int car = carIndex();
    prefs().setInt(Key::car(car, progress::kMats3), i);
    prefs().setString(Key::car(car, progress::kColorKind), progress::kMetalColor);
}

void CustomStore::Farselcolor(int i) {
    i = garage::indexOrDefault(i, Mats.size(), "Farsel colour");
    if (!CarBody || Mats.empty()) return;
    paint(*CarBody, FarlesShader, Mats[static_cast<size_t>(i)]);
    const int car = carIndex();
    prefs().setInt(Key::car(car, progress::kMats), i);
    prefs().setString(Key::car(car, progress::kColorKind), progress::kFarselColor);
}

void CustomStore::StickerApply(int i) {
    i = garage::indexOrDefault(i, Stickers.size(), "Sticker");
    if (!CarBody || Stickers.empty()) return;
    // Only the main texture changes: the shader and the other properties stay.
    if (CarBody->getTexture("_MainTex") != Stickers[static_cast<size_t>(i)])
        CarBody->setTexture("_MainTex", Stickers[static_cast<size_t>(i)]);
    const int car = carIndex();
    // Index and kind are written even when the texture was already on the body, because the saved
    // kind may still name a palette.
    prefs().setInt(Key::car(car, progress::kSticker), i);
    prefs().setString(Key::car(car, progress::kColorKind), progress::kStickerKind);
}

// Identifies what a paint is made from, for comparison only: the raw pointers own nothing. An
// index outside the list gives a null entry, while the shader is still filled in for the palette
// kinds.
CustomStore::PaintSource CustomStore::paintSource(SavedPaint kind, int index) const {
    auto entry = [index](const auto& list) {
        return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get()
                                                                      : nullptr;
    };
    switch (kind) {
    case SavedPaint::Gloss:
        return {entry(Mats2), ProCar.get()};
    case SavedPaint::Metal:
        return {entry(Mats3), ProCar.get()};
    case SavedPaint::Farsel:
        return {entry(Mats), FarlesShader.get()};
    case SavedPaint::Sticker:
        return {nullptr, nullptr, entry(Stickers)};
    case SavedPaint::None:
        break;
    }
    return {};
}

// Restores the saved paint on the tagged player car: the saved kind picks one palette or sticker
// method, the saved finish goes over it, and the memo records the outcome so that the next call
// can return early.
void CustomStore::ColorFirstCheck() {
    CarBody = bodyOf(World::instance().findWithTag("Player"));
    if (!CarBody) return;
    const int car = carIndex();
    // Painting an unchanged body again from the same saved values and palette entry changes nothing.
    PaintMemo& m = paintMemo_;
    // Each test catches a different change: another body, an edit to the body, a saved value,
    // another car, a replaced palette entry or shader, and a palette material edited in place.
    // Stickers have no source material, so the last test is skipped for them.
    if (m.body == CarBody && m.bodyVersion == CarBody->version() && m.revision == prefs().revision() &&
        m.car == car && m.source == paintSource(m.kind, m.index) &&
        (!m.source.material || m.sourceVersion == m.source.material->version()))
        return;
    // Only the kind decides in practice: the index keys read 0 when missing.
    const std::string_view kind = prefs().peekString(Key::car(car, progress::kColorKind));
    // With no recognised kind the memo stays at None, whose source is all null; such a car can
    // still match the memo and be skipped.
    m.kind = SavedPaint::None;
    if (prefs().getInt(Key::car(car, progress::kMats2)) >= 0 && kind == progress::kGlossColor) {
        // Corrected here as well as in Glosscolor because the memo must hold the index really
        // used: a saved 9 in a palette of 5 becomes 0 in both places.
        m.index = garage::indexOrDefault(prefs().getInt(Key::car(car, progress::kMats2)), Mats2.size(),
                                         "Gloss colour");
        m.kind = SavedPaint::Gloss;
        Glosscolor(m.index);
    } else if (prefs().getInt(Key::car(car, progress::kMats3)) >= 0 && kind == progress::kMetalColor) {
        m.index = garage::indexOrDefault(prefs().getInt(Key::car(car, progress::kMats3)), Mats3.size(),
                                         "Metal colour");
        m.kind = SavedPaint::Metal;
        Metalcolor(m.index);
    } else if (prefs().getInt(Key::car(car, progress::kMats)) >= 0 && kind == progress::kFarselColor) {
        m.index = garage::indexOrDefault(prefs().getInt(Key::car(car, progress::kMats)), Mats.size(),
                                         "Farsel colour");
        m.kind = SavedPaint::Farsel;
        Farselcolor(m.index);
    } else if (prefs().getInt(Key::car(car, progress::kSticker)) >= 0 && kind == progress::kStickerKind) {
        m.index = garage::indexOrDefault(prefs().getInt(Key::car(car, progress::kSticker)), Stickers.size(),
                                         "Sticker");
        m.kind = SavedPaint::Sticker;
        StickerApply(m.index);
    }
    // The saved finish goes on after the palette copy, so it wins over the palette's own values.
    const float metallic = prefs().getFloat(Key::car(car, progress::kMetalic));
    // A saved value of -1 or less leaves the palette's own value. With 0.2 from the palette and
    // 0.6 saved, the body ends at 0.6.
    if (metallic > -1 && CarBody->getFloat("_Metallic") != metallic) CarBody->setFloat("_Metallic", metallic);
    const float gloss = prefs().getFloat(Key::car(car, progress::kGloss));
    if (gloss > -1 && CarBody->getFloat("_Glossiness") != gloss) CarBody->setFloat("_Glossiness", gloss);
    m.body = CarBody;
    // Version and revision are read after all painting and saving above; read earlier, this call's
    // own changes would make the memo look stale next time.
    m.bodyVersion = CarBody->version();
    m.revision = prefs().revision();
    m.car = car;
    m.source = paintSource(m.kind, m.index);
    m.sourceVersion = m.source.material ? m.source.material->version() : 0;
    // Held so that a new asset cannot take the address of one the memo compares with.
    const auto at = [&m](const auto& list) {
        return std::shared_ptr<const void>(list[static_cast<size_t>(m.index)]);
    };
    // A null source falls to None, so the unchecked indexing in `at` runs only when paintSource
    // found the entry in its list.
    switch (m.source.material || m.source.sticker ? m.kind : SavedPaint::None) {
    case SavedPaint::Gloss:
        m.kept = {at(Mats2), ProCar};
        break;
    case SavedPaint::Metal:
        m.kept = {at(Mats3), ProCar};
        break;
    case SavedPaint::Farsel:
        m.kept = {at(Mats), FarlesShader};
        break;
    case SavedPaint::Sticker:
        m.kept = {at(Stickers), nullptr};
        break;
    case SavedPaint::None:
        m.kept = {};
        break;
    }
}

// A missing slider counts as 0. The values are saved before the body test, so they are kept even
// when there is no body to show them on.
void CustomStore::ColorDetailSaver() {
    const int car = carIndex();
    const float metallic = M ? M->value() : 0.0f;
    const float gloss = B ? B->value() : 0.0f;
    prefs().setFloat(Key::car(car, progress::kMetalic), metallic);
    prefs().setFloat(Key::car(car, progress::kGloss), gloss);
    if (!CarBody) return;
    CarBody->setFloat("_Metallic", metallic);
    CarBody->setFloat("_Glossiness", gloss);
}

void CustomStore::ColorTools(GameObject* Car) {
    CarBody = bodyOf(Car);
    Pcar.reset(Car);
    ColorPackChecker();
}

// Only 0 and 1 touch the panels: 0 shows the lock and returns to the gloss panel, 1 just hides the
// lock. TuneStartSeter runs whatever the value.
void CustomStore::ColorPackChecker() {
    const int unlocked = prefs().getInt(Key::car(carIndex(), progress::kColorPackUnlocked));
    if (unlocked == 1) {
        if (ColorLockPanel) ColorLockPanel->setActive(false);
    } else if (unlocked == 0) {
        if (ColorLockPanel) ColorLockPanel->setActive(true);
        if (PanelGloss) PanelGloss->setActive(true);
        if (PanelMetalic) PanelMetalic->setActive(false);
        if (PanelDorang) PanelDorang->setActive(false);
    }
    TuneStartSeter();
}

void CustomStore::ColorPackBuy(int i) {
    CS = i;
    // The price is fixed and `i` does not affect it: 100 gems buy the pack for the car on show
    // only, while 99 lead to LowGemFunc and nothing is saved.
    if (Gem >= 100) {
        GemInc(-100);
        if (ColorLockPanel) ColorLockPanel->setActive(false);
        prefs().setInt(Key::car(carIndex(), progress::kColorPackUnlocked), 1);
    } else {
        LowGemFunc();
    }
}

// The free colour picker does not paint the car.
void CustomStore::OnChangeColor(float, float, float, float) {}
