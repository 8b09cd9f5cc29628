/*
 * Measures the slip of one wheel and turns it into smoke, dust and skid-mark points. awake finds
 * the wheel and the player's body, fixedUpdate notes the time of the physics step and looks up the
 * mark manager, and lateUpdate uses all of these to judge contact, ground and slip in that order.
 * lastSkid carries the slot of the previous point from frame to frame; it goes back to −1 whenever
 * the wheel stops marking, so that the next point starts a separate strip instead of bridging the
 * gap.
 */
#include "camera/WheelSkid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "camera/SkidmarksJadid.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

using namespace engine;

float skidAmount(float lateralSpeed, float forwardSpeed, float wheelSurfaceSpeed) {
    const float f = std::fabs(forwardSpeed);
    // Rolling at 4 m/s with a surface speed of 4.5 gives (10 - 4) * 0.5 * 10 = 30, already past
    // full opacity. Above 10 m/s the first factor turns negative, and the max keeps it from
    // reducing the sideways part.
    const float spin = std::max(0.0f, (10.0f - f) * std::fabs(forwardSpeed - wheelSurfaceSpeed) *
                                          WheelSkid::WHEEL_SLIP_MULTIPLIER);
    return std::fabs(lateralSpeed) + spin;
}

namespace {
// Case-insensitive, and without a lowered copy: wheels ask every frame.
bool containsWord(std::string_view text, std::string_view word) {
    // Written as a sum because the sizes are unsigned: text.size() - word.size() would wrap round
    // for a word longer than the text.
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        size_t k = 0;
        // Only the text is lowered, so the words passed in must be lower case. The cast keeps
        // negative char values out of tolower, where they are undefined.
        while (k < word.size() && std::tolower(static_cast<unsigned char>(text[i + k])) == word[k])
            ++k;
        if (k == word.size()) return true;
    }
    return false;
}

bool looseName(std::string_view name) {
    for (const char* word : {"grass", "dirt", "gravel", "sand", "terrain", "runoff", "run-off"})
        if (containsWord(name, word)) return true;
    return false;
}
} // namespace

bool isLooseGround(const Collider* ground) {
    if (!ground) return false;
    const GameObject& o = ground->gameObject();
    if (looseName(o.name())) return true;
    // The material is asked only when the object's name says nothing, and only the first one
    // counts.
    if (auto* r = o.getComponent<MeshRenderer>(); r && !r->materials.empty() && r->materials[0])
        return looseName(r->materials[0]->name);
    return false;
}

void WheelSkid::effects(bool smoke, bool dust) {
    auto set = [](ParticleSystem* p, bool on) {
        if (!p) return;
        // Called every frame, so play and stop are issued only when the state has to change.
        if (on && !p->isPlaying()) p->play();
        if (!on && p->isPlaying()) p->stop();
    };
    set(Smoke.get(), smoke);
    set(Dust.get(), dust);
}

void WheelSkid::awake() {
    wheel = gameObject().getComponent<Wheel>();
    lastFixedUpdateTime = static_cast<float>(Time::time());
    GameObject* player = World::instance().findWithTag("Player");
    rb = player ? player->getComponent<Rigidbody>() : nullptr;
}

void WheelSkid::fixedUpdate() {
    lastFixedUpdateTime = static_cast<float>(Time::time());
    // Looked up again at each physics step, so a manager that appears later is picked up and a
    // missing one silences the wheel.
    GameObject* manager = World::instance().find("SkidMarkManger");
    skidmarksController = manager ? manager->getComponent<SkidmarksJadid>() : nullptr;
}

void WheelSkid::lateUpdate() {
    Wheel* w = wheel.get();
    Rigidbody* body = rb.get();
    SkidmarksJadid* marks = skidmarksController.get();
    // The null checks come first because getGroundHit needs the wheel; the hit it fills in is used
    // by everything below.
    if (!w || !body || !marks || !w->getGroundHit(wheelHitInfo) ||
        World::instance().activeSceneName() == "Menu") {
        lastSkid = -1;
        effects(false, false);
        return;
    }
    // The name search runs only when the wheel reaches a different collider.
    if (wheelHitInfo.collider != ground_) {
        ground_ = wheelHitInfo.collider;
        loose_ = isLooseGround(ground_);
    }
    const Vec3 v = body->velocity();
    const float lateral = transform().inverseTransformDirection(v).x;
    // Revolutions per minute to m/s at the tread: a radius of 0.35 at 600 rpm gives about 22.
    const float wheelSpeed = w->radius * (2.0f * kPi * w->rpm() / 60.0f);
    const float forward = dot(v, transform().forward());
    const float total = skidAmount(lateral, forward, wheelSpeed);
    // Smoke therefore needs a skid amount above 8, whereas marks begin at 0.5 with an opacity of
    // 0.025.
    const float intensity = std::clamp(total / MAX_SKID_INTENSITY, 0.0f, 1.0f);
    effects(!loose_ && intensity > 0.4f, loose_ && (total >= SKID_FX_SPEED || std::fabs(forward) > 6.0f));
    // Marks are laid only on hard ground; grass and dirt take dust instead.
    if (total < SKID_FX_SPEED || loose_) {
        lastSkid = -1;
        return;
    }
    // The contact is from the last physics step: carry it forward to this frame.
    const Vec3 point = wheelHitInfo.point + v * static_cast<float>(Time::time() - lastFixedUpdateTime);
    // While the wheel is within the minimum distance of its last point the same slot comes back,
    // so slow sliding does not use up the ring.
    lastSkid = marks->AddSkidMark(point, wheelHitInfo.normal, intensity, lastSkid);
}

namespace {
const ComponentRegistrar<WheelSkid> reg("WheelSkid", [](auto& t) {
    t.field("rb", &WheelSkid::rb);
    t.field("skidmarksController", &WheelSkid::skidmarksController);
    t.field("wheel", &WheelSkid::wheel);
    t.field("Smoke", &WheelSkid::Smoke);
    t.field("Dust", &WheelSkid::Dust);
    t.field("lastSkid", &WheelSkid::lastSkid);
    t.field("lastFixedUpdateTime", &WheelSkid::lastFixedUpdateTime);
});
} // namespace
