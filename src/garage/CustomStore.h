#pragma once
// The garage shop on "CustmizeTool": the wallet (coins, gems, fuel with their labels and pop-ups), the
// rim and spoiler catalogues, paint and stickers, the garage backdrops, tuning and the suspension buy.
// Kept across scene loads so that a drive scene can dress its car from the same catalogues.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace engine {
class Animator;
class Button;
class Material;
class PrefabAsset;
class Shader;
class Slider;
class Text;
class Texture;
} // namespace engine

class CarSelect;

class CustomStore : public engine::Component {
  public:
    // --- wallet
    float Coin = 0;
    float Gem = 0;
    int Gas = 0;
    engine::Ref<engine::Text> CoinText, GemText, GasText;

    // --- rims
    std::vector<std::shared_ptr<engine::PrefabAsset>> Rims; // [0] stands for the car's own wheels
    std::vector<int> RimsLock;                              // owned flags for the car on show
    std::vector<int> RimsPrice;
    engine::Ref<engine::Text> RimsTxtPrice;
    engine::Ref<engine::GameObject> RimsCoinPrice;
    int LastRims = 0;
    std::vector<float> RimsSize; // wheel scale with aftermarket rims, by car index

    // --- spoilers
    std::vector<std::shared_ptr<engine::PrefabAsset>> Spoiler;
    std::vector<int> SpoilerLock;
    std::vector<int> SpoilerPrice;
    engine::Ref<engine::Text> SpoilerTxtPrice;
    engine::Ref<engine::GameObject> SpoilerCoinPrice;
    int LastSpoiler = 0;

    bool isBuyed = false; // the suspension on show was just bought

    // --- paint
    std::shared_ptr<engine::Material> CarBody;
    engine::Ref<engine::Slider> M, B;                                  // metallic amount, smoothness
    std::vector<std::shared_ptr<engine::Material>> Mats, Mats2, Mats3; // Farsel, gloss, metal palettes
    std::shared_ptr<engine::Shader> ProCar, FarlesShader;
    engine::Ref<engine::GameObject> ColorLockPanel, PanelGloss, PanelMetalic, PanelDorang;
    std::vector<std::shared_ptr<engine::Texture>> Stickers;
    engine::Ref<engine::GameObject> Pcar;

    engine::Ref<engine::Button> RimBuy, SpoilrBuy, SusBuy;
    engine::Ref<::CarSelect> CarSelect;
    engine::Ref<engine::Animator> CoinParticle, GemParticle, GasParticle;
    std::vector<std::string> Finishtext; // win and loss texts copied onto the race car
    bool CanSusBuy = true;
    engine::Ref<engine::GameObject> Cur; // the spoiler on the car
    int CS = 0;                          // last catalogue selection (rim, spoiler or colour pack)
    std::vector<engine::Ref<engine::GameObject>> Tyres = std::vector<engine::Ref<engine::GameObject>>(4);
    std::vector<engine::Ref<engine::GameObject>> CurR = std::vector<engine::Ref<engine::GameObject>>(4);
    std::vector<engine::Ref<engine::GameObject>> G; // the three garage backdrops
    engine::Ref<engine::GameObject> ReflexProb2;
    engine::Ref<engine::GameObject> LowCoin, LowGem;
    engine::Ref<engine::Slider> SpeedTune, AccTune, GripTune;
    engine::Ref<engine::GameObject> UpgradeFull;
    engine::Ref<engine::Text> SpeedTuneT, AccTuneT, GripTuneT;

    // --- wallet operations
    void VasayelSet();
    void CoinInc(float Coinn);
    void GemInc(float Gemm);
    void GasInc(int Gass);
    void CoinSaver(float Coin);
    void GemSaver(float Gem);
    void GasSaver(int Gas);
    void GameStartIntialaize();
    void LowCoinFunc();
    void LowGemFunc();
    engine::Routine animstop(engine::Ref<engine::Animator> a);

    // --- garage backdrops and car-buy hints
    void GarageCheck();
    void ChangeG1();
    void ChangeG2();
    void ChangeG3();
    void CarBuyCoinChecker();
    void CarBuyGemChecker();

    // --- rims and spoilers
    void RimsBuy(int i);
    void ConfirmRims();
    void BackRims();
    void rimsFristCheck();
    void RimBuyCoinChecker();
    void SpoilerBuy(int i);
    void ConfirmSpoiler();
    void Backspoiler();
    void SpoilerReset();
    void spoilerFirstCheck();
    void SpoilerBuyCoinChecker();

    // --- paint
    void Glosscolor(int i);
    void Metalcolor(int i);
    void Farselcolor(int i);
    void StickerApply(int i);
    void ColorDetailSaver();
    void ColorFirstCheck();
    void ColorTools(engine::GameObject* Car);
    void ColorPackChecker();
    void ColorPackBuy(int i);
    void OnChangeColor(float co_r, float co_g, float co_b, float co_a);

    // --- tuning and suspension
    void TuneStartSeter();
    void EngineConfirm();
    void GearBoxConfirm();
    void SteerComfirm();
    void SuspensionLevel();
    engine::Routine SusBtnActive();
    void SuspensionReset();

    void awake() override;
    void start() override;
    void update() override;

  private:
    int carIndex() const;
    // Rim sets and spoilers share one shelf's purchase path (CustomStoreParts.cpp).
    struct PartShelf;
    // The last save of the item on show (car, fitted and last entry) and the store's revision after it.
    struct SavedShow {
        uint64_t revision = UINT64_MAX;
        int car = -1, fitted = -1, last = -1;
    };
    SavedShow rimSaved_, spoilerSaved_;
    PartShelf rimShelf();
    PartShelf spoilerShelf();
    void showPart(const PartShelf& shelf, int i); // the item on show: price or installed mark; saved if owned
    void markInstalled(const PartShelf& shelf);
    void confirmPart(const PartShelf& shelf);
    void checkShelf(const PartShelf& shelf); // the owned flags of the car on show
    void coinCheck(const PartShelf& shelf);
    // What the saved paint of the car on show is made from: a palette material and its shader, or a sticker.
    enum class SavedPaint { None, Gloss, Metal, Farsel, Sticker };
    struct PaintSource {
        const engine::Material* material = nullptr;
        const engine::Shader* shader = nullptr;
        const engine::Texture* sticker = nullptr;
        bool operator==(const PaintSource&) const = default;
    };
    PaintSource paintSource(SavedPaint kind, int index) const;
    // The body as the last full paint left it, with what that paint read.
    struct PaintMemo {
        std::shared_ptr<engine::Material> body;
        uint64_t bodyVersion = 0;
        uint64_t revision = 0; // of the saved progress
        int car = -1;
        SavedPaint kind = SavedPaint::None;
        int index = 0;
        PaintSource source;
        uint64_t sourceVersion = 0;
        std::array<std::shared_ptr<const void>, 2> kept;
    };
    PaintMemo paintMemo_;
    // Which catalogue entry each fitted instance was made from, so that re-dressing the car with the
    // same item every frame keeps the instance instead of making a new one.
    int fittedRims_[4] = {-1, -1, -1, -1};
    int fittedSpoiler_ = -1;
    // The wheel meshes and the spoiler mount of the car on show, found by name at each dressing.
    std::array<engine::World::FoundObject, 4> tyreFound_{};
    engine::World::FoundObject mountFound_;
};
