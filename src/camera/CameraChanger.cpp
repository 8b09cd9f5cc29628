#include "camera/CameraChanger.h"

#include "frontend/DontdestroyOnLoadAccessor.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/vehicle/FollowCamera.h"
#include "race/WheelColliderSelector.h"

using namespace engine;

FollowCamera* CameraChanger::follow() const {
    return Cam ? Cam->getComponent<FollowCamera>() : nullptr;
}

void CameraChanger::start() {
    Cam = World::instance().find("Main Camera");
    startRoutine(camset());
    // A car kept from an earlier scene: the last kept object tagged "Player" wins. Without the accessor
    // there is nothing to scan.
    DontdestroyOnLoadAccessor* accessor = DontdestroyOnLoadAccessor::Instance();
    if (!accessor) return;
    D = accessor->GetAllRootsOfDontDestroyOnLoad();
    for (auto& r : D) {
        GameObject* o = r.get();
        if (!o || !o->compareTag("Player")) continue;
        CurCar = o;
        FollowCamera* f = follow();
        if (f) f->target = o;
        auto* descriptor = o->getComponent<WheelColliderSelector>();
        if (f && descriptor && descriptor->CarNumber == kTallCar) {
            f->height = 3.5f;
            f->heightOffset = 1;
        }
    }
}

// The race scene builds its own car during its start-up; by now it exists and replaces any kept one.
Routine CameraChanger::camset() {
    co_await wait(0.2f);
    CurCar = World::instance().findWithTag("Player");
    if (FollowCamera* f = follow()) f->SetTarget(CurCar.get());
}

void CameraChanger::handBack() {
    FollowCamera* f = follow();
    if (f) f->setEnabled(true);
    if (Cam) Cam->transform().setParent(nullptr, true);
    if (f) f->SetTarget(CurCar.get());
}

void CameraChanger::putOn(const CameraMount& m) {
    if (!Cam || !CurCar) return;
    if (FollowCamera* f = follow()) f->setEnabled(false);
    Transform& t = Cam->transform();
    t.setParent(&CurCar->transform(), true);
    t.setLocalPosition(m.position);
    t.setLocalEulerAngles(m.rotation);
}

void CameraChanger::ChangeCamera() {
    // Without the camera or the car the toggle does nothing, so that it does not record a view never shown.
    if (!Cam || !CurCar) return;
    if (CamChange) {
        handBack();
        CamChange = false;
    } else {
        putOn(kBonnet);
        CamChange = true;
    }
}

void CameraChanger::BackCamera() {
    startRoutine(WaitAndBack(1));
}

Routine CameraChanger::WaitAndBack(float waitTime) {
    if (!Cam || !CurCar) co_return;
    putOn(kLookBack);
    co_await wait(waitTime);
    handBack();
}

void CameraChanger::FinishCamera() {
    putOn(kFinish);
}

namespace {
const ComponentRegistrar<CameraChanger> reg("CameraChanger", [](auto& t) {
    t.field("Cam", &CameraChanger::Cam);
    t.field("D", &CameraChanger::D);
    t.field("CamChange", &CameraChanger::CamChange);
    t.field("CurCar", &CameraChanger::CurCar);
    t.method("ChangeCamera", &CameraChanger::ChangeCamera);
    t.method("BackCamera", &CameraChanger::BackCamera);
    t.method("FinishCamera", &CameraChanger::FinishCamera);
});
} // namespace
