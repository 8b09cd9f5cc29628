// The opponents' random looks: per entry a palette index (0 … 10), a paint kind (0 … 3) and a spoiler
// (0 … 6), drawn in that order for every entry, the removed ones included, so that one seed dresses the grid
// alike whatever the player's class.
#include <memory>
#include <string>

#include "RaceFixture.h"
#include "garage/CustomStore.h"
#include "platform/app/GameLoop.h"
#include "platform/core/JsonDoc.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "race/AICarsSetting.h"
#include "race/WheelColliderSelector.h"

using namespace engine;

namespace {

// Each template carries its index in its name, which is how the test later recognises the spoiler
// that was mounted. The asset keeps doc because root points into it.
std::shared_ptr<PrefabAsset> spoilerTemplate(int k) {
    auto doc = std::make_shared<JsonDoc>();
    std::string error;
    EXPECT_TRUE(parseJsonDoc("{\"name\": \"Spoiler_" + std::to_string(k) + "\"}", "test", *doc, error))
        << error;
    auto p = std::make_shared<PrefabAsset>();
    p->doc = doc;
    p->root = &doc->root;
    return p;
}

std::shared_ptr<Shader> shader(const char* name) {
    auto s = std::make_shared<Shader>();
    s->name = name;
    return s;
}

// Builds a full grid of 19 opponents and a catalogue in which palettes, stickers and spoilers can
// be told apart. Tests call build() themselves, as it takes the player's class.
class OpponentLooks : public racetest::RaceFixture {
  protected:
    void build(const char* playerClass) {
        // build() runs several times within one test, so it clears the world first; otherwise a
        // second grid would stand beside the old one.
        engine::GameLoop::resetAll();
        store = make("CustmizeTool")->addComponent<CustomStore>();
        store->ProCar = shader("pro");
        store->FarlesShader = shader("farsel");
        for (int k = 0; k <= 10; ++k) {
            // Each palette uses a colour channel of its own and each index its own strength, so a
            // colour names its source: entry 3 of Mats2 is (0, 0.3, 0). Only index 0 is black in
            // all three.
            const float v = k / 10.0f;
            store->Mats.push_back(Material::create());
            store->Mats.back()->setColor({v, 0, 0, 1});
            store->Mats2.push_back(Material::create());
            store->Mats2.back()->setColor({0, v, 0, 1});
            store->Mats3.push_back(Material::create());
            store->Mats3.back()->setColor({0, 0, v, 1});
            store->Stickers.push_back(Texture::create(1, 1));
        }
        for (int k = 0; k <= 6; ++k)
            store->Spoiler.push_back(spoilerTemplate(k));
        setting = make("GameManager")->addComponent<AICarsSetting>();
        setting->Mats = store;
        setting->GameCarsType = playerClass;
        for (int i = 0; i < 19; ++i) {
            GameObject* car = make(("AI " + std::to_string(i)).c_str());
            GameObject* mountPoint = make("SpoilerPoint");
            mountPoint->transform().setParent(&car->transform());
            auto* d = car->addComponent<WheelColliderSelector>();
            // Every car has its own material, so dressing one cannot change another. The "stock"
            // shader shows later whether a paint kind replaced it.
            d->Body = Material::create(shader("stock"));
            d->SpoilerPoint = mountPoint;
            setting->AICars.emplace_back(car);
            cars[i] = d;
        }
    }
    // Kept from the build: a removed car's components no longer answer a lookup, though the car stands until
    // the end of the frame.
    WheelColliderSelector* car(int i) { return cars[i]; }

    WheelColliderSelector* cars[19] = {};

    CustomStore* store = nullptr;
    AICarsSetting* setting = nullptr;
};

TEST_F(OpponentLooks, EveryEntryIsDressedFromItsOwnDrawsWhateverThePlayersClass) {
    // The seed is the same for each class, and the replay below does not look at the class, so all
    // three runs must give the same looks.
    for (const char* cls : {"Khareji", "Irani", ""}) {
        build(cls);
        Random::seed(77);
        setting->AICarsLook(); // removed cars go at the end of the frame: all 19 still stand
        // One more draw after the dressing records where the generator stands. The replay must
        // arrive at the same value at the end.
        const int after = Random::range(0, 1 << 30);
        Random::seed(77);
        for (int i = 0; i < 19; ++i) {
            // The variables are initialised from left to right, so this line repeats the drawing
            // order; reordering them would break the replay. The upper bound is exclusive:
            // range(0, 11) gives 0 to 10.
            const int r = Random::range(0, 11), kind = Random::range(0, 4), c = Random::range(0, 7);
            const Material& body = *car(i)->Body;
            // The palettes do not follow the order of the kinds: kind 0 takes Mats2, kind 1 takes
            // Mats and kind 3 takes Mats3. Kinds 0 and 3 share a shader and differ only in the
            // palette.
            switch (kind) {
            case 0:
                EXPECT_EQ(body.shader(), store->ProCar) << cls << i;
                EXPECT_EQ(body.color(), store->Mats2[r]->color()) << cls << i;
                break;
            case 1:
                EXPECT_EQ(body.shader(), store->FarlesShader) << cls << i;
                EXPECT_EQ(body.color(), store->Mats[r]->color()) << cls << i;
                break;
            case 2:
                // The sticker kind sets only the texture, so the car keeps the shader it came
                // with.
                EXPECT_EQ(body.shader()->name, "stock") << cls << i;
                EXPECT_EQ(body.mainTexture(), store->Stickers[r]) << cls << i;
                break;
            default:
                EXPECT_EQ(body.shader(), store->ProCar) << cls << i;
                EXPECT_EQ(body.color(), store->Mats3[r]->color()) << cls << i;
                break;
            }
            Transform* spoiler = car(i)->SpoilerPoint->transform().child(0);
            ASSERT_NE(spoiler, nullptr) << cls << i;
            EXPECT_EQ(spoiler->gameObject().name(), "Spoiler_" + std::to_string(c)) << cls << i;
            // The setting keeps the values of the entry it dressed last, so they can be compared
            // for entry 18 only. The spoiler draw is checked through the object it produced.
            if (i == 18) {
                EXPECT_EQ(setting->randoms, r);
                EXPECT_EQ(setting->random2, kind);
                EXPECT_EQ(setting->Cur.get(), &spoiler->gameObject());
            }
        }
        // 19 entries of three draws make 57. One draw more or less, for instance by skipping
        // removed cars, would leave the generator elsewhere and give another number here.
        EXPECT_EQ(Random::range(0, 1 << 30), after) << cls << ": exactly three draws per entry";
    }
}

} // namespace
