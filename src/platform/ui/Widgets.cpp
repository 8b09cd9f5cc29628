/*
 * Holds the rules by which the UI widgets accept new values and tell others about them. Setters
 * that notify store the new state before they invoke the event, so a listener reads the widget as
 * it now is, while the WithoutNotify variants only store. An enabled toggle sits in its group's
 * list, which the group walks to switch the others off. Progress bars work over time instead:
 * setValue() sets a goal, update() moves the displayed value towards it and ProgressBarText writes
 * that value out. The registrations at the end name stored members rather than setters.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/LiveList.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiClickSound.h"

namespace engine {

// ------------------------------------------------------------------ Button

bool Button::click() {
    // A refused press returns false with no sound and no listener called.
    if (!interactable || !isActiveAndEnabled()) return false;
    UiClickSound::clicked();
    onClick.invoke();
    return true;
}

// ------------------------------------------------------------------ Slider

float Slider::constrain(float v) const {
    // The limits may come in either order, but clamp needs the lower one first. NaN is replaced
    // because it would pass through clamp and, being unequal to itself, raise the change event on
    // every set.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    v = constrain(v);
    // Compared after constraining: with limits 0 and 1 and the value at 1, setting 5 raises no
    // event.
    if (v == value_) return;
    value_ = v;
    onValueChanged.invoke(Value::ofFloat(v));
}

void Slider::setValueWithoutNotify(float v) {
    value_ = constrain(v);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed limits work because both differences change
    // sign: from 10 to 0, a value of 2.5 gives 0.75.
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

// ------------------------------------------------------------------ Toggle

void ToggleGroup::registerToggle(Toggle& t) {
    // A toggle enabled again must not be listed twice.
    for (auto& r : toggles_)
        if (r.get() == &t) return;
    toggles_.emplace_back(&t);
}

void ToggleGroup::unregisterToggle(Toggle& t) {
    // Empty references are dropped in the same pass.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const Ref<Toggle>& r) { return !r || r.get() == &t; }),
                   toggles_.end());
}

void ToggleGroup::notifyOn(Toggle& on) {
    // Switching a toggle off runs its listeners, which may register or unregister toggles. An
    // index checked against the current size survives that, where an iterator could be
    // invalidated.
    for (size_t i = 0; i < toggles_.size(); ++i) {
        Toggle* t = toggles_[i].get();
        if (t && t != &on && t->isOn()) t->setIsOn(false);
    }
}

bool ToggleGroup::anyOn() const {
    for (auto& r : toggles_)
        if (r && r->isOn()) return true;
    return false;
}

void Toggle::onEnable() {
    if (group) group->registerToggle(*this);
}

void Toggle::onDisable() {
    if (group) group->unregisterToggle(*this);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    // The rule binds only an active, enabled toggle; a disabled one can be switched off freely.
    if (!on && group && !group->allowSwitchOff && isActiveAndEnabled()) {
        // The last toggle on in a group without switch-off stays on, unless another took over.
        bool otherOn = false;
        ToggleGroup& g = *group;
        // Counted as off for a moment, so that anyOn() reports only the others; no event is raised
        // before the state is put back.
        isOn_ = false;
        otherOn = g.anyOn();
        isOn_ = true;
        if (!otherOn) return;
    }
    // The state must be stored before the group is told. When B takes over from A, A's
    // setIsOn(false) asks anyOn() and lets go because B, if registered, is already on. A's event
    // therefore comes before B's.
    isOn_ = on;
    if (on && group) group->notifyOn(*this);
    onValueChanged.invoke(Value::ofBool(on));
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
}

// ------------------------------------------------------------------ InputField

size_t countCharacters(const std::string& text) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9
    // count as one character.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string truncateCharacters(const std::string& text, size_t limit) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut falls on the first byte of the character past the limit, so no sequence is
            // split: 61 C3 A9 62 with a limit of 2 keeps the first three bytes.
            if (chars == limit) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

void InputField::setTextWithoutNotify(const std::string& t) {
    // A limit of zero or less means unlimited; the check also keeps a negative number from being
    // cast to a huge size.
    text_ = characterLimit > 0 ? truncateCharacters(t, static_cast<size_t>(characterLimit)) : t;
    if (textComponent) textComponent->text = text_;
}

void InputField::ActivateInputField() {
    EventSystem::beginEditing(*this);
}

void InputField::setText(const std::string& t) {
    std::string before = text_;
    setTextWithoutNotify(t);
    // Compared after truncation, so a text that differs only past the limit is no change. The
    // end-edit event is raised either way.
    if (text_ != before) onValueChanged.invoke(Value::ofString(text_));
    onEndEdit.invoke(Value::ofString(text_));
}

// ------------------------------------------------------------------ ProgressBar

void ProgressBar::setValue(float v) {
    value_ = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    // The choice is fixed for this change; switching `animate` later affects the next setValue().
    animateThisChange_ = animate;
    if (!animateThisChange_) displayed_ = value_;
}

void ProgressBar::update() {
    if (displayed_ == value_) return;
    // Without animation setValue() has already levelled the two, so this catches a value_ written
    // some other way.
    if (!animateThisChange_) {
        displayed_ = value_;
        return;
    }
    displayed_ = moveTowards(displayed_, value_, animationSpeed * Time::deltaTime());
}

void ProgressBarText::lateUpdate() {
    if (!bar || !label) return;
    // Rounded to the nearest whole number: 0.496 of a maximum of 100 shows 50.
    label->text = std::to_string(static_cast<int>(std::lround(bar->displayedValue() * maxValue)));
}

// ------------------------------------------------------------------ Text

const std::vector<Text*>& Text::inWorld() {
    return LiveList<Text>::items();
}
void Text::onEnable() {
    // Only texts without a rect are listed here; those with one are placed by the screen layout.
    if (!gameObject().hasRect) LiveList<Text>::add(this);
}
// Also reached for texts that were never added, so removal has to accept an absent entry.
void Text::onDisable() {
    LiveList<Text>::remove(this);
}
void Text::onDestroy() {
    LiveList<Text>::remove(this);
}
Text::~Text() {
    LiveList<Text>::remove(this);
}

// ------------------------------------------------------------------ registration

namespace {
const ComponentRegistrar<Text> textReg("Text", [](auto& t) {
    t.field("text", &Text::text);
    t.field("color", &Text::color);
    t.field("fontSize", &Text::fontSize);
    t.field("raycastTarget", &Text::raycastTarget);
});
const ComponentRegistrar<Button> buttonReg("Button", [](auto& t) {
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.method("Click", &Button::click);
});
const ComponentRegistrar<Slider> sliderReg("Slider", [](auto& t) {
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("interactable", &Slider::interactable);
    t.field("value", &Slider::value_);
    t.field("onValueChanged", &Slider::onValueChanged);
});
const ComponentRegistrar<ToggleGroup> groupReg("ToggleGroup", [](auto& t) {
    t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
});
const ComponentRegistrar<Toggle> toggleReg("Toggle", [](auto& t) {
    t.field("interactable", &Toggle::interactable);
    t.field("isOn", &Toggle::isOn_);
    t.field("group", &Toggle::group);
    t.field("onValueChanged", &Toggle::onValueChanged);
});
const ComponentRegistrar<InputField> inputReg("InputField", [](auto& t) {
    t.field("text", &InputField::text_);
    t.field("characterLimit", &InputField::characterLimit);
    t.field("interactable", &InputField::interactable);
    t.field("textComponent", &InputField::textComponent);
    t.field("onValueChanged", &InputField::onValueChanged);
    t.field("onEndEdit", &InputField::onEndEdit);
    t.method("ActivateInputField", &InputField::ActivateInputField);
});
const ComponentRegistrar<ProgressBar> barReg("ProgressBar", [](auto& t) {
    t.field("value", &ProgressBar::value_);
    t.field("animate", &ProgressBar::animate);
    t.field("animationSpeed", &ProgressBar::animationSpeed);
    t.property("displayedValue", [](ProgressBar& b) { return b.displayedValue(); });
});
const ComponentRegistrar<ProgressBarText> barTextReg("ProgressBarText", [](auto& t) {
    t.field("bar", &ProgressBarText::bar);
    t.field("label", &ProgressBarText::label);
    t.field("maxValue", &ProgressBarText::maxValue);
});
} // namespace

} // namespace engine
