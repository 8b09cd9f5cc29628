// Animators, sources, effects, materials and generated meshes are touched every frame: once a scene runs,
// none of that may reach the heap.

#include "AllocationCounter.h"
#include "RenderFixture.h"
#include "platform/core/Register.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

using namespace engine;

namespace {

// What the garage and the skid marks do each frame: repaint the body, hand a generated mesh over.
struct Painter : Component {
    std::shared_ptr<Material> body, palette;
    std::shared_ptr<Mesh> marks;
    // Both arrays get their size once, with the component, and update() changes values without
    // resizing: 64 vertices and 96 indices, enough for 32 triangles.
    std::vector<Vec3> vertices = std::vector<Vec3>(64);
    std::vector<int> triangles = std::vector<int>(96);
    Animator* animator = nullptr;
    AudioSource* engineSound = nullptr;
    ParticleSystem* flames = nullptr;
    float sink = 0;
    void update() override {
        // The copy comes first so that the two floats set below end up on top of the palette's
        // values.
        body->copyPropertiesFromMaterial(*palette);
        body->setFloat("_Metallic", 0.4f);
        body->setFloat("_Glossiness", 0.6f);
        body->setMainTextureOffset({sink, 0});
        // Feeding the value read back into sink moves the texture offset a little further the next
        // frame.
        sink += body->getFloat("_Metallic");
        vertices[0].x += 0.01f;
        marks->setVertices(vertices);
        marks->setTriangles(triangles);
        // The test's A to B transition wants "st" and B to A wants "pplay"; flipping one and
        // raising the other each frame keeps the animator changing state.
        animator->setBool("st", !animator->getBool("st"));
        animator->setTrigger("pplay");
        engineSound->pitch = 1 + sink * 1e-6f;
        // Alternates between 40 and 5, so the emitter's rate changes from frame to frame.
        flames->emissionRate = flames->emissionRate > 20 ? 5 : 40;
        if (Camera::main()) sink += Camera::main()->fieldOfView * 1e-6f;
    }
};
const ComponentRegistrar<Painter> reg("RenderTestPainter");

class RenderAllocation : public rendertest::RenderFixture {};

// Builds one car that uses all these systems at once, lets it settle, then compares the allocation
// counter across 200 frames.
TEST_F(RenderAllocation, ASteadyFrameOfRenderDataAllocatesNothing) {
    GameObject* cam = w.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();

    GameObject* car = w.createObject("Car");
    // The "test_popup" clip poses a child called "Label", as AnimatorTest shows, so the car needs
    // one.
    GameObject* label = w.createObject("Label");
    label->transform().setParent(&car->transform());
    auto* filter = car->addComponent<MeshFilter>();
    auto* renderer = car->addComponent<MeshRenderer>();
    renderer->setSharedMaterial(Material::find("test_body"));
    auto* audio = car->addComponent<AudioSource>();
    audio->clip = AudioClip::find("test_tone");
    audio->loop = true;
    audio->play();
    auto* fx = car->addComponent<ParticleSystem>();
    auto clip = AnimationClip::find("test_popup");
    // Looping is set on a copy, which leaves the clip returned by find() as it was.
    auto looped = std::make_shared<AnimationClip>(*clip);
    looped->loop = true;
    // The probe type is local to AnimatorTest.cpp, so it is reached by its registered name; that
    // file must be linked into the same program.
    car->addComponent(*TypeRegistry::instance().find("RenderTestProbe")); // the clip's event target
    auto* anim = car->addComponent<Animator>();
    anim->parameters = {{"st", AnimatorParameterType::Bool, 0}, {"pplay", AnimatorParameterType::Trigger, 0}};
    anim->states = {{"A", looped, 1}, {"B", looped, 2}};
    anim->transitions = {{"A", "B", {{"st", AnimatorConditionMode::If, 0}}, false, 1, false},
                         {"B", "A", {{"pplay", AnimatorConditionMode::If, 0}}, false, 1, false}};

    auto* painter = car->addComponent<Painter>();
    // Asked for after setSharedMaterial above, when the renderer already has "test_body" to work
    // from.
    painter->body = renderer->material();
    painter->palette = Material::find("test_gloss_red");
    painter->marks = Mesh::create();
    painter->marks->markDynamic();
    filter->setMesh(painter->marks);
    painter->animator = anim;
    painter->engineSound = audio;
    painter->flames = fx;

    frames(20); // warm-up: first writes of each property, the ring of particles, bindings
    // The counter is a running total, so the scene setup and warm-up before this point drop out of
    // the difference.
    long before = testsupport::allocationsSoFar();
    frames(200);
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
    // Guards against an empty success: zero allocations would prove little if the particles had
    // died out or the sound had stopped.
    EXPECT_GT(fx->particleCount(), 0);
    EXPECT_TRUE(audio->isPlaying());
}

} // namespace
