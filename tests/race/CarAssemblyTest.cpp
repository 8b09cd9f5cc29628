// Fitting rims to the race car: the catalogue's rims on the four wheels, the stock wheels for index 0, and
// what a damaged save or a short catalogue leaves (stock wheels, the unchanged wheel scale).
#include <memory>

#include "RaceFixture.h"
#include "garage/CarSelect.h"
#include "garage/CustomStore.h"
#include "platform/core/JsonDoc.h"
#include "platform/render/MeshRenderer.h"
#include "race/AICarsSetting.h"
#include "race/WheelColliderSelector.h"

using namespace engine;

namespace {

// Builds a template from JSON text. root points into the parsed document, so the asset has to hold
// doc as well, or root would dangle once this function returns. A parse error is recorded as a
// test failure but does not stop the caller.
std::shared_ptr<PrefabAsset> prefab(const char* json) {
    auto doc = std::make_shared<JsonDoc>();
    std::string error;
    EXPECT_TRUE(parseJsonDoc(json, "test", *doc, error)) << error;
    auto p = std::make_shared<PrefabAsset>();
    p->doc = doc;
    p->root = &doc->root;
    return p;
}

// Sets up one player car with four wheels, a rim catalogue whose entry 0 is empty, and an
// AICarsSetting that points at both. Tests change single fields afterwards and then call the
// setting directly.
class RimFitting : public racetest::RaceFixture {
  protected:
    void SetUp() override {
        RaceFixture::SetUp();
        store = make("CustmizeTool")->addComponent<CustomStore>();
        store->Rims = {nullptr, prefab(R"({"name": "Rim_a"})"), prefab(R"({"name": "Rim_b"})")};
        // Indexed by the car's CarNumber, not by the rim: car 1 gets 1.2 whichever rim it buys,
        // and a number past the end, such as 7, has no size.
        store->RimsSize = {1.1f, 1.2f};
        car = make("Car1", "Player");
        car->addComponent<WheelColliderSelector>()->CarNumber = 1;
        GameObject* parent = car;
        if (underChassis()) {
            parent = make("Chassis");
            parent->transform().setParent(&car->transform());
        }
        // Each wheel gets a renderer of its own and a child, because fitting a rim has to hide
        // both and index 0 has to show both again.
        for (const char* name : {"tire_fl11", "tire_rl11", "tire_fr11", "tire_rr11"}) {
            GameObject* t = make(name);
            t->transform().setParent(&parent->transform());
            t->addComponent<MeshRenderer>();
            make("Hub")->transform().setParent(&t->transform());
        }
        setting = make("GameManager")->addComponent<AICarsSetting>();
        setting->Mats = store;
        setting->CurCar = car;
    }
    // SetUp asks this while it builds the car. The override is reached because gtest calls SetUp
    // after the fixture is fully constructed.
    virtual bool underChassis() const { return false; }
    GameObject* tyre(int j) const { return setting->Tyres[j].get(); }

    CustomStore* store = nullptr;
    GameObject* car = nullptr;
    AICarsSetting* setting = nullptr;
};

// Runs the same set-up with the wheels one level deeper, as grandchildren of the car, so a search
// among its direct children alone would miss them.
class RimFittingUnderChassis : public RimFitting {
    bool underChassis() const override { return true; }
};

TEST_F(RimFitting, RimsReplaceTheWheelsAndZeroBringsThemBack) {
    setting->RimsBuy(2);
    EXPECT_EQ(setting->CS, 2);
    for (int j = 0; j < 4; ++j) {
        ASSERT_NE(tyre(j), nullptr);
        // Only the renderer is switched off and the wheel object stays active, since the rim hangs
        // below it and would vanish with an inactive parent.
        EXPECT_FALSE(tyre(j)->getComponent<MeshRenderer>()->enabled());
        EXPECT_EQ(tyre(j)->transform().localScale(), (Vec3{1.2f, 1.2f, 1.2f}));
        ASSERT_TRUE(setting->CurR[j]);
        EXPECT_EQ(setting->CurR[j]->name(), "Rim_b");
        EXPECT_EQ(setting->CurR[j]->transform().parent(), &tyre(j)->transform());
        EXPECT_FALSE(tyre(j)->transform().find("Hub")->gameObject().activeSelf());
    }
    // The right-hand rims are turned to face outwards.
    EXPECT_NEAR(setting->CurR[2]->transform().localEulerAngles().y, 180, 1e-3f);
    EXPECT_NEAR(setting->CurR[0]->transform().localEulerAngles().y, 0, 1e-3f);

    setting->RimsBuy(0);
    // Removed objects go at the end of a frame, so CurR is read as empty only after one has run.
    frames(1);
    for (int j = 0; j < 4; ++j) {
        EXPECT_TRUE(tyre(j)->getComponent<MeshRenderer>()->enabled());
        EXPECT_TRUE(tyre(j)->transform().find("Hub")->gameObject().activeSelf());
        EXPECT_FALSE(setting->CurR[j]);
        EXPECT_EQ(tyre(j)->transform().localScale(), (Vec3{1.2f, 1.2f, 1.2f})); // stock wheels keep the scale
    }
}

TEST_F(RimFitting, AnIndexOutsideTheCatalogueKeepsTheStockWheels) {
    // The catalogue has three entries, so 3 is the first index past the end; 99 is far past it and
    // −4 lies below it.
    for (int i : {3, 99, -4}) {
        setting->RimsBuy(i);
        for (int j = 0; j < 4; ++j) {
            EXPECT_TRUE(tyre(j)->getComponent<MeshRenderer>()->enabled()) << i;
            EXPECT_FALSE(setting->CurR[j]) << i;
        }
    }
    EXPECT_TRUE(Log::contains("rims 99 are not in the catalogue"));
}

TEST_F(RimFitting, ACarWithoutARimSizeKeepsItsWheelScale) {
    // RimsSize has entries for cars 0 and 1 only. The missing size affects the scale alone; the
    // rim itself is still mounted.
    car->getComponent<WheelColliderSelector>()->CarNumber = 7;
    setting->RimsBuy(1);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(tyre(j)->transform().localScale(), Vec3::one());
        ASSERT_TRUE(setting->CurR[j]);
        EXPECT_EQ(setting->CurR[j]->name(), "Rim_a");
    }
}

// A car or spoiler template that cannot be built (an unknown component) is reported; the race goes on
// without that object.
TEST_F(RimFitting, BrokenCarAndSpoilerTemplatesAreReportedAndSkipped) {
    // The text is valid JSON, so prefab() accepts it; the unknown component type only matters when
    // an object is built from the template.
    auto broken = prefab(R"({"name": "Broken", "components": [{"type": "NoSuchComponent"}]})");
    store->Spoiler = {broken};
    GameObject* rival = make("AI 00");
    GameObject* mountPoint = make("SpoilerPoint");
    mountPoint->transform().setParent(&rival->transform());
    rival->addComponent<WheelColliderSelector>()->SpoilerPoint = mountPoint;
    GameObject* garageObject = make("Main Camera1");
    auto* garage = garageObject->addComponent<CarSelect>();
    garage->Cars = {broken};
    // The fixture's car is taken out first. Otherwise the check after PlayerSpawn would find that
    // car and say nothing about the failed build.
    setting->CurCar = nullptr;
    setting->D = {garageObject};
    setting->AICars = {rival};

    setting->PlayerSpawn("Race");
    EXPECT_FALSE(setting->CurCar);
    EXPECT_EQ(garage->CurrentCar.get(), nullptr);
    // Called although no player car exists: the opponents' set-up has to run without one.
    setting->AICarsLook();
    EXPECT_EQ(mountPoint->transform().childCount(), 0);
    EXPECT_TRUE(Log::contains("NoSuchComponent"));
    EXPECT_TRUE(Log::contains("AICarsSetting: car 0 of the roster could not be built"));
}

TEST_F(RimFittingUnderChassis, WheelsUnderTheChassisAreFoundThere) {
    setting->RimsBuy(1);
    for (int j = 0; j < 4; ++j) {
        ASSERT_NE(tyre(j), nullptr);
        // The rim must hang on the wheel where it stands; the wheel may not be moved up to the
        // car.
        EXPECT_EQ(tyre(j)->transform().parent()->gameObject().name(), "Chassis");
        EXPECT_TRUE(setting->CurR[j]);
    }
}

} // namespace
