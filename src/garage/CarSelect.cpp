/*
 * Runs the garage's show floor: one car of the roster stands at SpawnPoint, dressed from the saved
 * preferences, while the buttons offer to drive, customise or buy it. CarIndex is the shared
 * state: showing, dressing, pricing and buying go by it, so it is set before showCar and
 * CutomizeCar run. At start the first-run defaults are written, then the saved car is shown and
 * ownership loaded; the arrows repeat the showing for another car. Afterwards update and a timed
 * routine keep re-applying the saved choices to the car.
 */
#include "garage/CarSelect.h"

#include "garage/CarRig.h"
#include "garage/Catalogue.h"
#include "garage/CustomStore.h"
#include "garage/GarageText.h"
#include "garage/KeptCopies.h"
#include "garage/Roster.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Wheel.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/FirstRun.h"
#include "progress/NumberText.h"
#include "progress/PrefKeys.h"
#include "race/WheelColliderSelector.h"

using namespace engine;
using progress::Key;
using progress::NumberText;

namespace {
PrefsStore& prefs() {
    return PrefsStore::instance();
}

constexpr float kShownCarBrake = 1000;  // N·m on every wheel: the car on show stands still
constexpr int kPlateLimit = 7;          // characters, not bytes
constexpr float kRedressPeriod = 0.25f; // seconds

// Both helpers skip a missing reference, so a scene may leave out a button or dialog without its
// callers having to test for it.
void setActive(const Ref<GameObject>& o, bool active) {
    if (o) o->setActive(active);
}
void setButtonShown(const Ref<Button>& b, bool shown) {
    if (b) b->gameObject().setActive(shown);
}

// A text label of the profile on "Canvas", found through the registry so that the garage needs no more of
// the profile than its field names.
Text* profileLabel(std::string_view field) {
    GameObject* canvas = World::instance().find("Canvas");
    Component* profile = canvas ? canvas->getComponent("ProfileSetting") : nullptr;
    // The field is read by name through the type's registration. A missing canvas, profile or
    // field, or a field that holds no Text, gives null, and firstTime then saves the guest name
    // without a label.
    const TypeInfo* type = profile ? profile->typeInfo() : nullptr;
    const FieldInfo* f = type ? type->field(field) : nullptr;
    if (!f || !f->get) return nullptr;
    Value v = f->get(type->fromComponent(profile));
    return v.kind == Value::Kind::Component ? dynamic_cast<Text*>(v.component) : nullptr;
}
} // namespace

// ------------------------------------------------------------------ lifecycle

void CarSelect::awake() {
    garage::retireKeptCopies(*this, "CarSelect");
    Application::screenNeverSleeps = true;
    Application::targetFrameRate = 300;
}

void CarSelect::start() {
    // Being kept across scene loads, this component can outlive the buttons and texts it refers
    // to, which is why the references are tested before use.
    World::instance().markPersistent(gameObject());
    // The per-car lists follow the roster: short lists read as false or 0.
    const size_t n = Cars.size();
    if (CarsLock.size() != n || CarsPrice.size() != n || CarPriceGem.size() != n || CarsGranted.size() != n ||
        CarsCanPlay.size() != n)
        Log::warning("CarSelect: the car lists do not all have one entry per car of the roster (" +
                     std::to_string(n) + "); missing entries read as not owned, price 0, not skipped");
    // Later code indexes these lists directly by car number, so they must match the roster's
    // length. With 12 cars and 10 prices, cars 10 and 11 get price 0; a list longer than the
    // roster is cut.
    CarsLock.resize(n);
    CarsPrice.resize(n);
    CarPriceGem.resize(n);
    CarsGranted.resize(n);
    CarsCanPlay.resize(n);

    // The order matters: firstTime writes the plates and part numbers that FirstJobs dresses the
    // car from, and FirstJobs loads ownership as its last step, so the buttons have to be worked
    // out again after it.
    firstTime();
    FirstJobs();
    CanStartGame();
    if (PelakMatn) {
        PelakMatn->characterLimit = kPlateLimit;
        // The input and this kept component can end at different times: the handler holds a weak reference.
        PelakMatn->onValueChanged.addListener([self = Ref<CarSelect>(this)](const Value& v) {
            if (self) self->Setpelak(v.kind == Value::Kind::String ? v.s : "");
        });
    }
    startRoutine(redress());
}

void CarSelect::update() {
    CutomizeCar(CurrentCar.get());
}

// Runs only while the component is switched on: a customisation panel switches it off so that its preview
// stays on the car.
Routine CarSelect::redress() {
    // The loop goes on while the component is off and merely skips the dressing, so the saved look
    // returns within a quarter of a second of switching it back on, with no need to start the
    // routine again.
    while (true) {
        if (isActiveAndEnabled()) CutomizeCar(CurrentCar.get());
        co_await wait(kRedressPeriod);
    }
}

// ------------------------------------------------------------------ first run

void CarSelect::firstTime() {
    // An empty marker means the first run. Once it is written at the end, a further call returns
    // here and neither grants the balances again nor resets the plates.
    if (!prefs().getString(progress::kFirstLogin).empty()) return;
    if (CustomStore) {
        CustomStore->GameStartIntialaize();
    } else {
        Log::warning("CarSelect: no CustomStore for the first-run grant; writing the balances directly");
        // The fallback adds to the stored balances rather than replacing them, so whatever is
        // already there is kept.
        prefs().setInt(progress::kGas, prefs().getInt(progress::kGas) + progress::kFirstRunGas);
        prefs().setFloat(progress::kCoin, prefs().getFloat(progress::kCoin) + progress::kFirstRunCoins);
    }
    FirstGlossSeter();
    for (int i = 0; i < rosterSize(); ++i) {
        prefs().setString(Key::car(i, progress::kPelak), progress::kDefaultPlate);
        prefs().setInt(Key::car(i, progress::kLastSpoiler), 0);
        prefs().setInt(Key::car(i, progress::kLastRims), 0);
    }
    // Both lines are needed: the call changes the quality in use now, while the saved number is
    // what the race and city scenes select when they start.
    QualitySettings::setQualityLevel(progress::kFirstRunQuality, true);
    prefs().setInt(progress::kGameQuality, progress::kFirstRunQuality);
    prefs().setInt(progress::kProfilePic, 0);
    const std::string name = progress::guestName(progress::drawGuestNumber());
    if (Text* label = profileLabel("Username")) {
        label->text = name;
        // Both places that show the name show the same one.
        if (Text* second = profileLabel("Username2")) second->text = name;
        prefs().setString(progress::kProfileUser, label->text);
    } else {
        Log::warning("CarSelect: no profile name label on \"Canvas\"; the guest name is saved without it");
        prefs().setString(progress::kProfileUser, name);
    }
    setActive(FirstDialog, true);
    // Last: every first-run check of this start-up has to see the marker still empty.
    prefs().setString(progress::kFirstLogin, progress::kLoggedIn);
}

void CarSelect::FirstGlossSeter() {
    for (int i = 0; i < rosterSize(); ++i) {
        // The starting values come from the prefab's own body material, so an untouched car keeps
        // its designed finish. An empty roster entry or a car without a body material is saved as
        // 0 for both.
        const auto& car = Cars[static_cast<size_t>(i)];
        std::shared_ptr<Material> body = car ? WheelColliderSelector::templateBody(*car) : nullptr;
        prefs().setFloat(Key::car(i, progress::kMetalic), body ? body->getFloat("_Metallic") : 0.0f);
        prefs().setFloat(Key::car(i, progress::kGloss), body ? body->getFloat("_Glossiness") : 0.0f);
    }
}

// ------------------------------------------------------------------ showing a car

void CarSelect::showCar() {
    // Needs CarIndex to be within the roster. The reference is cleared before the entry is looked
    // at, so an empty entry leaves no current car rather than one already destroyed; the callers
    // cope with null. The new car takes only its position from SpawnPoint, not its rotation.
    World& world = World::instance();
    if (CurrentCar) world.destroy(CurrentCar.get());
    CurrentCar.reset();
    const auto& prefab = Cars[static_cast<size_t>(CarIndex)];
    if (!prefab) {
        Log::warnOnce("CarSelect.Cars.empty", "CarSelect: the roster has an empty entry");
        return;
    }
    Vec3 at = SpawnPoint ? SpawnPoint->transform().position() : Vec3::zero();
    CurrentCar.reset(world.instantiate(*prefab, at, Quat::identity()));
    // The car on show stands braked on the floor: once it has settled it sleeps until something moves it.
    if (auto* body = CurrentCar ? CurrentCar->getComponent<Rigidbody>() : nullptr) body->settleToSleep = true;
}

void CarSelect::FirstJobs() {
    if (Cars.empty()) {
        Log::warning("CarSelect: the roster is empty; no car is shown");
        return;
    }
    // With 12 cars the valid numbers are 0 to 11, so a saved 12 shows car 0. The corrected number
    // is not written back here; the next press of an arrow saves a new one.
    int k = prefs().getInt(progress::kCarNum);
    if (k < 0 || k >= rosterSize()) {
        Log::warning("CarSelect: saved car " + std::to_string(k) + " is not in the roster of " +
                     std::to_string(rosterSize()) + "; showing car 0");
        k = 0;
    }
    CarIndex = k;
    showCar();
    CutomizeCar(CurrentCar.get());
    if (CustomStore) CustomStore->ColorTools(CurrentCar.get());
    CanStartGame();
    // showCar makes a fresh instance each time, so this has to be repeated for each car shown;
    // step does the same.
    if (CurrentCar) garage::keepEngineOff(*CurrentCar);
    GemButtonChecker();
    refreshArrows();
    // Car 0 is left out and keeps the scene's flag. For the others a saved 1 or a grant means
    // owned, so a granted car with a saved 0 is still owned; a saved 0 without a grant means
    // locked, and any other number leaves the scene's flag alone.
    for (int i = 1; i < rosterSize(); ++i) {
        const int saved = prefs().getInt(Key::wordCar(progress::kCarLock, i));
        if (saved == 1 || CarsGranted[static_cast<size_t>(i)])
            CarsLock[static_cast<size_t>(i)] = true;
        else if (saved == 0)
            CarsLock[static_cast<size_t>(i)] = false;
    }
}

void CarSelect::refreshArrows() {
    // Entry 0 is the arrow back and entry 1 the arrow forward. The sizes are tested separately so
    // that a scene with one arrow, or none, still works.
    if (SelButton.size() > 0) setActive(SelButton[0], garage::carToGoTo(CarsCanPlay, CarIndex, -1));
    if (SelButton.size() > 1) setActive(SelButton[1], garage::carToGoTo(CarsCanPlay, CarIndex, +1));
}

void CarSelect::NextCar() {
    step(+1);
}

void CarSelect::PrevCar() {
    step(-1);
}

void CarSelect::step(int direction) {
    if (Cars.empty()) return;
    // The index changes first because everything below reads it: showCar picks the prefab by it
    // and CutomizeCar picks the saved parts by it, not by the car it is handed.
    CarIndex = garage::stepRoster(CarsCanPlay, CarIndex, direction);
    refreshArrows();
    showCar();
    CutomizeCar(CurrentCar.get());
    if (CustomStore) CustomStore->ColorTools(CurrentCar.get());
    CanStartGame();
    // Saved for a locked car as well, so the next start opens on the last car looked at, owned or
    // not.
    prefs().setInt(progress::kCarNum, CarIndex);
    GemButtonChecker();
    // The next arrow dresses the car once more after the gem check, as it always has; the previous one not.
    if (direction > 0) CutomizeCar(CurrentCar.get());
    if (CurrentCar) garage::keepEngineOff(*CurrentCar);
    if (CustomStore) {
        CustomStore->rimsFristCheck();
        CustomStore->spoilerFirstCheck();
    }
}

// ------------------------------------------------------------------ ownership and purchase

void CarSelect::CanStartGame() {
    // Despite its name, a true entry in CarsLock means the car is owned. An owned car gets the
    // start and customise buttons and no purchase buttons; a locked one gets the reverse.
    if (garage::flagAt(CarsLock, CarIndex)) {
        setButtonShown(StartButton, true);
        setButtonShown(CustumizeButton, true);
        setButtonShown(LockButton, false);
        setButtonShown(GemBuyButtom, false);
        return;
    }
    setButtonShown(StartButton, false);
    setButtonShown(CustumizeButton, false);
    setButtonShown(LockButton, true);
    const int price = garage::entryOr(CarsPrice, CarIndex);
    if (PriceText) PriceText->text = NumberText::withPrefix(garage::kCoinWord, price).str();
    const float coins = CustomStore ? CustomStore->Coin : 0.0f;
    // The button stays visible when the coins fall short, so the price can still be read: with
    // 5000 coins and a price of 7000 it is shown but cannot be pressed. Without a CustomStore the
    // balance counts as 0.
    if (LockButton) LockButton->interactable = coins >= static_cast<float>(price);
    GemButtonChecker();
}

void CarSelect::GemButtonChecker() {
    const int price = garage::entryOr(CarPriceGem, CarIndex);
    // A gem price of 0 or less means the car is not sold for gems. Ownership is tested again
    // because FirstJobs and step also call this directly, not just through CanStartGame.
    if (price <= 0 || garage::flagAt(CarsLock, CarIndex)) {
        setButtonShown(GemBuyButtom, false);
        return;
    }
    setButtonShown(GemBuyButtom, true);
    if (!GemBuyButtom) return;
    // The price is written to the Text on the button's first child; a button without one keeps the
    // label it has.
    if (Transform* child = GemBuyButtom->gameObject().transform().child(0))
        if (auto* label = child->gameObject().getComponent<Text>()) label->text = NumberText::of(price).str();
    const float gems = CustomStore ? CustomStore->Gem : 0.0f;
    GemBuyButtom->interactable = gems >= static_cast<float>(price);
}

void CarSelect::ConfirmCar() {
    if (Cars.empty()) return;
    // CoinInc takes the change in balance, so a price of 7000 goes in as -7000. The price is
    // expected to be covered already: coins and price are compared in CanStartGame, not here.
    if (CustomStore) CustomStore->CoinInc(-static_cast<float>(garage::entryOr(CarsPrice, CarIndex)));
    CarsLock[static_cast<size_t>(CarIndex)] = true;
    // The flag above serves this session; the saved 1 is what FirstJobs reads to restore ownership
    // at the next start.
    prefs().setInt(Key::wordCar(progress::kCarLock, CarIndex), 1);
    CanStartGame();
}

void CarSelect::ConfirmCarGem() {
    if (Cars.empty()) return;
    // Unlike CoinInc, GemSaver is handed the resulting balance: with 50 gems and a price of 20 it
    // gets 30.
    if (CustomStore)
        CustomStore->GemSaver(CustomStore->Gem - static_cast<float>(garage::entryOr(CarPriceGem, CarIndex)));
    CarsLock[static_cast<size_t>(CarIndex)] = true;
    prefs().setInt(Key::wordCar(progress::kCarLock, CarIndex), 1);
    CanStartGame();
}

// ------------------------------------------------------------------ dressing

const CarSelect::SavedDressing& CarSelect::savedDressing(int car) {
    // The saved values are read again only when the store's revision or the car has changed, so a
    // frame without saves costs comparisons instead of store reads. The result refers to the
    // single shared saved_, which a later call may refill, so use it before calling again or
    // changing the store.
    const uint64_t revision = prefs().revision();
    if (saved_.revision == revision && saved_.car == car) return saved_;
    saved_.revision = revision;
    saved_.car = car;
    saved_.spoiler = prefs().getInt(Key::car(car, progress::kLastSpoiler));
    saved_.rims = prefs().getInt(Key::car(car, progress::kLastRims));
    saved_.front = prefs().getFloat(Key::car(car, progress::kSusF));
    saved_.rear = prefs().getFloat(Key::car(car, progress::kSusR));
    saved_.plate = prefs().peekString(Key::car(car, progress::kPelak));
    return saved_;
}

// Runs every frame: each read of the saved dressing sees the store as it is at that point (the spoiler's
// and rims' own saves come in between).
void CarSelect::CutomizeCar(GameObject* Car) {
    // No car, or a car without this component, is left untouched, so callers may pass CurrentCar
    // without testing it.
    const auto* d = Car ? Car->getComponent<WheelColliderSelector>() : nullptr;
    if (!d) return;
    const int i = CarIndex;
    // Taken from the car on every pass, so it follows a change of car. The suspension methods
    // below work on this list and have no wheels of the new car until it has been dressed once.
    WheelsSuspention = d->Wheels;
    for (auto& w : WheelsSuspention)
        garage::setBrakeTorque(w.get(), kShownCarBrake);
    if (CustomStore) {
        CustomStore->SpoilerBuy(savedDressing(i).spoiler);
        CustomStore->RimsBuy(savedDressing(i).rims);
    }
    // A saved front value of 0 stands for no saved suspension: the car then keeps the travel it
    // has, even if a rear value is stored.
    if (const SavedDressing& s = savedDressing(i); s.front != 0) AllSuspention(s.front, s.rear);
    World& world = World::instance();
    GameObject* plate = world.find("PlakMashin", plate_);
    GameObject* plate2 = world.find("PlakMashin2", plate2_);
    // Looked up again on each pass because the plates may belong to a car that has since been
    // replaced; a plate that is not found leaves null, and its text is skipped.
    AsliPelak.reset(plate ? plate->getComponent<Text>() : nullptr);
    AsliPelak2.reset(plate2 ? plate2->getComponent<Text>() : nullptr);
    // The field is filled without notifying because its change handler ends in Setpelak, which
    // would write the plate to the store again in the middle of dressing.
    const std::string_view text = savedDressing(i).plate;
    // The plate field shows the car's saved plate too, except while the player is typing a new one.
    if (engine::InputField* field = PelakMatn.get();
        field && engine::EventSystem::editing() != field && field->text() != text)
        field->setTextWithoutNotify(std::string(text));
    if (AsliPelak) progress::assignText(AsliPelak->text, text);
    if (AsliPelak2) progress::assignText(AsliPelak2->text, text);
}

void CarSelect::Setpelak(std::string) {
    // The argument is ignored and the field itself is read, so the result is the same whoever
    // calls. The text is saved under the car on show at this moment.
    const std::string typed = PelakMatn ? PelakMatn->text() : std::string();
    if (AsliPelak) AsliPelak->text = typed;
    if (AsliPelak2) AsliPelak2->text = typed;
    prefs().setString(Key::car(CarIndex, progress::kPelak), AsliPelak ? AsliPelak->text : typed);
}

// ------------------------------------------------------------------ camera

void CarSelect::CameraMoving(GameObject* Destination) {
    // One call makes one step, so the move needs a call per frame. A 0.02 s frame covers 2% of the
    // remaining distance: from 10 m away it moves 0.2 m, then 0.196 m, slowing as it nears. The
    // clamp keeps a frame longer than a second from overshooting the target.
    Transform& t = transform();
    currentpos = t.position();
    if (!Destination) return;
    const Vec3 p = t.position();
    t.setPosition(p + (Destination->transform().position() - p) * clamp01(Time::deltaTime()));
}

void CarSelect::CameraReseting() {
    // The same easing step, aimed at the position CameraMoving stored in currentpos.
    Transform& t = transform();
    const Vec3 p = t.position();
    t.setPosition(p + (currentpos - p) * clamp01(Time::deltaTime()));
}

void CarSelect::StartGame() {
    CutomizeCar(CurrentCar.get());
    if (CustomStore) CustomStore->ColorTools(CurrentCar.get());
    // Read after CutomizeCar, so a rim number saved during that dressing is the one applied and
    // logged. This method loads no scene; it only leaves the car in its saved look.
    const int rims = prefs().getInt(Key::car(CarIndex, progress::kLastRims));
    if (CustomStore) {
        CustomStore->RimsBuy(rims);
        CustomStore->SpoilerBuy(prefs().getInt(Key::car(CarIndex, progress::kLastSpoiler)));
    }
    Log::debug("CurCar: " + (CurrentCar ? CurrentCar->name() : std::string("null")) +
               "  LastRim : " + std::to_string(rims));
}

// ------------------------------------------------------------------ suspension

void CarSelect::TanzimUIbaCar() {
    // Copies the car's present suspension to the sliders, taking wheel 0 for the front and wheel 3
    // for the rear. With fewer than four wheels listed the sliders stay as they are.
    if (WheelsSuspention.size() < 4) return;
    if (FrontTires) FrontTires->setValue(garage::suspensionDistance(WheelsSuspention[0].get()));
    if (BackTires) BackTires->setValue(garage::suspensionDistance(WheelsSuspention[3].get()));
}

void CarSelect::FrontSuspention(float) {
    // Both sliders are read whichever one moved, since AllSuspention sets both axles together.
    // Nothing is saved here: while the component is on, a saved non-zero front value replaces this
    // setting at the next dressing.
    const float front = FrontTires ? FrontTires->value() : 0.0f;
    const float rear = BackTires ? BackTires->value() : 0.0f;
    AllSuspention(front, rear);
    if (CustomStore) CustomStore->isBuyed = false;
}

void CarSelect::AllSuspention(float FHeight, float RHeight) {
    // Wheels 0 and 1 are the front axle, 2 and 3 the rear: with 0.2 and 0.15 the first two get 0.2
    // m and the next two 0.15 m. Wheels past the fourth are ignored, and a shorter list is set as
    // far as it goes.
    for (size_t w = 0; w < WheelsSuspention.size() && w < 4; ++w)
        garage::setSuspensionDistance(WheelsSuspention[w].get(), w < 2 ? FHeight : RHeight);
}

namespace {
// The strings are the names by which members are looked up, as profileLabel does with another
// component, so they have to keep their exact spelling even if the C++ member is renamed.
const ComponentRegistrar<CarSelect> reg("CarSelect", [](auto& t) {
    t.field("Cars", &CarSelect::Cars);
    t.field("CarsLock", &CarSelect::CarsLock);
    t.field("CarsPrice", &CarSelect::CarsPrice);
    t.field("CarPriceGem", &CarSelect::CarPriceGem);
    t.field("CarsGranted", &CarSelect::CarsGranted);
    t.field("CarsCanPlay", &CarSelect::CarsCanPlay);
    t.field("SpawnPoint", &CarSelect::SpawnPoint);
    t.field("SelButton", &CarSelect::SelButton);
    t.field("FrontTires", &CarSelect::FrontTires);
    t.field("BackTires", &CarSelect::BackTires);
    t.field("WheelsSuspention", &CarSelect::WheelsSuspention);
    t.field("CurrentCar", &CarSelect::CurrentCar);
    t.field("CarIndex", &CarSelect::CarIndex);
    t.field("FrontHight", &CarSelect::FrontHight);
    t.field("BackHight", &CarSelect::BackHight);
    t.field("CustomStore", &CarSelect::CustomStore);
    t.field("PelakMatn", &CarSelect::PelakMatn);
    t.field("AsliPelak", &CarSelect::AsliPelak);
    t.field("AsliPelak2", &CarSelect::AsliPelak2);
    t.field("StartButton", &CarSelect::StartButton);
    t.field("CustumizeButton", &CarSelect::CustumizeButton);
    t.field("LockButton", &CarSelect::LockButton);
    t.field("GemBuyButtom", &CarSelect::GemBuyButtom);
    t.field("PriceText", &CarSelect::PriceText);
    t.field("FirstDialog", &CarSelect::FirstDialog);
    t.field("currentpos", &CarSelect::currentpos);

    // These can be called by name from outside, so they cannot count on start's order of calls;
    // FirstJobs, for one, checks for an empty roster itself.
    t.method("NextCar", &CarSelect::NextCar);
    t.method("PrevCar", &CarSelect::PrevCar);
    t.method("CanStartGame", &CarSelect::CanStartGame);
    t.method("GemButtonChecker", &CarSelect::GemButtonChecker);
    t.method("ConfirmCar", &CarSelect::ConfirmCar);
    t.method("ConfirmCarGem", &CarSelect::ConfirmCarGem);
    t.method("CutomizeCar", &CarSelect::CutomizeCar);
    t.method("Setpelak", &CarSelect::Setpelak);
    t.method("CameraMoving", &CarSelect::CameraMoving);
    t.method("CameraReseting", &CarSelect::CameraReseting);
    t.method("StartGame", &CarSelect::StartGame);
    t.method("TanzimUIbaCar", &CarSelect::TanzimUIbaCar);
    t.method("FrontSuspention", &CarSelect::FrontSuspention);
    t.method("AllSuspention", &CarSelect::AllSuspention);
    t.method("FirstJobs", &CarSelect::FirstJobs);
    t.method("firstTime", &CarSelect::firstTime);
    t.method("FirstGlossSeter", &CarSelect::FirstGlossSeter);
});
} // namespace
