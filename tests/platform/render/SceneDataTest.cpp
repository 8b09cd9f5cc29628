// Render and audio components set up from a scene file, as the game's scenes will write them.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "RenderFixture.h"
#include "platform/core/Layers.h"
#include "platform/render/Animator.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneLighting.h"
#include "platform/runner/FieldPath.h"

using namespace engine;

namespace {

// The data behind most checks below. Only the first camera carries the tag, so EyeCam can never
// stand in as the main one. The audio source leaves play-on-awake at its default while the
// particle system turns it off. The Show state's clip moves the child Label, which is why Car has
// one.
const char* kScene = R"({ "scene": "RenderScene",
  "objects": [
    { "name": "Main Camera", "tag": "MainCamera",
      "components": [ { "type": "Camera", "fields": { "fieldOfView": 75, "cullingLayers": ["Default", "EyeCamLayer"] } },
                      { "type": "AudioListener" } ] },
    { "name": "EyeCam", "components": [ { "type": "Camera", "fields": { "depth": 1, "cullingLayers": ["EyeCamLayer"] } } ] },
    { "name": "Sky", "components": [ { "type": "SceneLighting",
                                        "fields": { "skybox": "material:test_gloss_red", "fog": true } } ] },
    { "name": "Sun", "components": [ { "type": "Light", "fields": { "type": "Directional", "intensity": 1.2 } } ] },
    { "name": "Car", "components": [
        { "type": "MeshFilter" },
        { "type": "MeshRenderer", "fields": { "materials": ["material:test_body"], "shadowCastingMode": "Off" } },
        { "type": "AudioSource", "fields": { "clip": "audio:test_tone", "loop": true, "volume": 0.5 } },
        { "type": "ParticleSystem", "fields": { "emissionRate": 8, "startLifetime": 0.5, "playOnAwake": false } },
        { "type": "Animator", "fields": {
            "parameters": [ { "name": "st", "type": "Bool" }, { "name": "pplay", "type": "Trigger" } ],
            "states": [ { "name": "Idle" }, { "name": "Show", "clip": "anim:test_popup" } ],
            "transitions": [ { "from": "Idle", "to": "Show",
                               "conditions": [ { "parameter": "st", "mode": "If" } ] } ] } } ],
      "children": [ { "name": "Label" } ] }
  ] })";

// Well formed apart from its material, which names no asset, so a refusal can only come from that
// reference.
const char* kBadScene = R"({ "scene": "BadRender",
  "objects": [ { "name": "Car", "components": [
        { "type": "MeshRenderer", "fields": { "materials": ["material:test_nothing"] } } ] } ] })";

// Writes both scenes to a folder of its own and adds it as an asset root, so that they load by
// name through the same path as other assets.
class SceneDataTest : public rendertest::RenderFixture {
  protected:
    // The base set-up resets the world first, and the new root is added to the state it leaves.
    // The files are written before the root is added.
    void SetUp() override {
        RenderFixture::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("render-scenes-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_ / "scenes");
        std::ofstream(dir_ / "scenes/RenderScene.json") << kScene;
        std::ofstream(dir_ / "scenes/BadRender.json") << kBadScene;
        AssetDatabase::instance().addRoot(dir_);
    }
    // The game loop is reset before the folder goes, so the scene files are still there while the
    // base class cleans up.
    void TearDown() override {
        RenderFixture::TearDown();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(SceneDataTest, ComponentsComeUpWithTheirDataAndTheSceneLook) {
    ASSERT_TRUE(w.loadSceneNow("RenderScene")) << (Log::lines().empty() ? "" : Log::lines().back().text);
    Camera* main = Camera::main();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->gameObject().name(), "Main Camera");
    EXPECT_FLOAT_EQ(main->fieldOfView, 75);
    EXPECT_EQ(main->cullingMask(), Layers::mask({"Default", "EyeCamLayer"}));
    auto* eye = w.find("EyeCam")->getComponent<Camera>();
    // EyeCam lists a single layer, so layer 0 is left out here although the main camera's list is
    // longer.
    EXPECT_TRUE(eye->drawsLayer(Layers::index("EyeCamLayer")));
    EXPECT_FALSE(eye->drawsLayer(0));

    ASSERT_TRUE(RenderSettings::skybox);
    EXPECT_EQ(RenderSettings::skybox->name, "test_gloss_red");
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_FLOAT_EQ(w.find("Sun")->getComponent<Light>()->intensity, 1.2f);

    GameObject* car = w.find("Car");
    auto* r = car->getComponent<MeshRenderer>();
    ASSERT_TRUE(r->sharedMaterial());
    EXPECT_EQ(r->sharedMaterial()->name, "test_body");
    EXPECT_EQ(r->shadowCastingMode, ShadowCastingMode::Off);
    auto* audio = car->getComponent<AudioSource>();
    EXPECT_TRUE(audio->isPlaying()); // plays on awake
    auto* fx = car->getComponent<ParticleSystem>();
    EXPECT_FALSE(fx->isPlaying());

    auto* anim = car->getComponent<Animator>();
    // With st still false the condition fails, so this frame leaves the animator in Idle.
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    anim->setBool("st", true);
    // The particles and the parameter are set going before the same two frames, so both are
    // checked after exactly 0.25 s. Both frames count towards the clip's time, the one that takes
    // the transition included.
    fx->play();
    frames(2);
    EXPECT_EQ(anim->currentStateName(), "Show");
    EXPECT_FLOAT_EQ(car->transform().find("Label")->localPosition().y, 0.5f); // 0.25 s into the clip
    EXPECT_EQ(fx->particleCount(), 2);                                        // 8 a second for 0.25 s

    // The runner reaches the same state by name.
    const TypeInfo* t = anim->typeInfo();
    EXPECT_EQ(t->field("state")->get(anim).s, "Show");
    const FieldInfo* enabled = typeInfoOf<Camera>()->field("enabled");
    ASSERT_TRUE(enabled);
    // The text is converted to the field's own type. Turning off the tagged camera leaves no main
    // camera, although EyeCam is still enabled.
    EXPECT_TRUE(enabled->set(main, Value::ofString("false")));
    EXPECT_EQ(Camera::main(), nullptr);
}

// A path names the object, then the component after the hash, then fields joined by dots. It may
// go on through a material into its texture or shader, so _MainTex.width reads a field of the
// texture itself.
TEST_F(SceneDataTest, FieldPathsReadAndWriteMaterialPropertiesThroughTheFieldsThatHoldThem) {
    ASSERT_TRUE(w.loadSceneNow("RenderScene"));
    auto read = [](const char* path) { return FieldPath::read(path).value.toString(); };
    EXPECT_EQ(read("Car#MeshRenderer.sharedMaterial._Metallic"), "0.1");
    EXPECT_EQ(read("Car#MeshRenderer.sharedMaterial._MainTex.width"), "256");
    EXPECT_EQ(read("Car#MeshRenderer.sharedMaterial.shader.name"), "test_car_body");
    std::string error;
    EXPECT_TRUE(FieldPath::write("Car#MeshRenderer.sharedMaterial._Glossiness", "0.75", error)) << error;
    // Three numbers are enough for a colour; the alpha then comes out as 1.
    EXPECT_TRUE(FieldPath::write("Car#MeshRenderer.sharedMaterial._Color", "0,1,0", error)) << error;
    auto m = w.find("Car")->getComponent<MeshRenderer>()->sharedMaterial();
    EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.75f);
    EXPECT_EQ(m->color(), (Color{0, 1, 0, 1}));
    // Text that is no number is refused for a float property, and a property the material lacks
    // cannot be read.
    EXPECT_FALSE(FieldPath::write("Car#MeshRenderer.sharedMaterial._Glossiness", "shiny", error));
    EXPECT_FALSE(FieldPath::read("Car#MeshRenderer.sharedMaterial._Nothing").ok);
}

TEST_F(SceneDataTest, AMissingMaterialRefusesTheSceneAndTheLookResetsOnTheNextLoad) {
    ASSERT_TRUE(w.loadSceneNow("RenderScene"));
    EXPECT_FALSE(w.loadSceneNow("BadRender"));
    EXPECT_TRUE(Log::contains("test_nothing"));
    EXPECT_EQ(w.activeSceneName(), "RenderScene");
    EXPECT_TRUE(RenderSettings::fog); // the refused load changed nothing
    // loadScene() only asks for the load, which happens in the next frame, whereas loadSceneNow()
    // loads at once. Fog is therefore cleared after the request and before the frame, and finding
    // it on again proves that the load itself restored it.
    w.loadScene("RenderScene");
    RenderSettings::fog = false;
    frames(1);
    EXPECT_TRUE(RenderSettings::fog); // a scene load starts from the scene's own look
}

} // namespace
