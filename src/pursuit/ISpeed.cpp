// Set-up of the kit car (its wheels, role, route and damage meshes) and its registration.
#include "pursuit/ISpeed.h"

#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Wheel.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/vehicle/TracePng.h"
#include "pursuit/WayRoad.h"

namespace pursuit {

using engine::GameObject;
using engine::Log;
using engine::Ref;
using engine::World;

// Four empty slots exist from construction, so code indexing 0 to 3 has something to read before
// awake(); their null colliders make the driving loops skip them.
ISpeed::ISpeed() : wheels(4) {}
ISpeed::~ISpeed() = default;

namespace {
// PrefsStore is shared by all cars: each car's awake() writes the same key, so the latest write
// stands. A car in PC mode writes it once more in start().
void storeMobile(bool mobile) {
    engine::PrefsStore::instance().setInt("mobile", mobile ? 1 : 0);
}

void colourIcon(const Ref<GameObject>& icon, const engine::Color& c) {
    if (!icon) return;
    if (auto* sprite = icon->getComponent<engine::SpriteRenderer>()) sprite->color = c;
}

void unmute(const Ref<engine::AudioSource>& s) {
    if (s) s->mute = false;
}
} // namespace

// The order matters: the wheel components must exist before their colliders are tuned and before
// dust objects are placed at the wheel models. A missing body or gear list is logged and the rest
// of the set-up still runs.
void ISpeed::awake() {
    storeMobile(Mobile);
    // NeutralGear defaults to true. With an automatic gearbox it is cleared here; a manual car
    // stays in neutral until an accepted gear change writes the flag.
    if (Setting.automaticGear) NeutralGear = false;
    // This reference is the switch for the whole physics step: fixedUpdate() returns at once while
    // it is empty, and the driving methods it calls dereference it without checking again.
    carBody.reset(gameObject().getComponent<engine::Rigidbody>());
    if (!carBody)
        Log::warnOnce("ISpeed.body." + gameObject().name(),
                      "ISpeed on '" + gameObject().name() + "': no Rigidbody, the car cannot drive");
    if (Setting.gears.empty())
        Log::warnOnce("ISpeed.gears." + gameObject().name(),
                      "ISpeed on '" + gameObject().name() + "': gears is empty, the car cannot drive");

    if (efficiencyTable.empty())
        Log::warnOnce("ISpeed.efficiency." + gameObject().name(),
                      "ISpeed on '" + gameObject().name() +
                          "': efficiencyTable is empty, the engine pulls at full efficiency");
    const ConnectWheel& cw = Wheels.wheels;
    // The list is a registered field, but whatever it held is replaced here. The slot order is a
    // rule the driving code relies on: indices 2 and up are treated as back wheels for braking,
    // grip and skid dust.
    wheels.assign(4, WheelComponent{});
    wheels[0] = SetWheelComponent(cw.frontRight.get(), Setting.maxSteerAngle, cw.frontWheelDrive, 0);
    wheels[1] = SetWheelComponent(cw.frontLeft.get(), Setting.maxSteerAngle, cw.frontWheelDrive, 0);
    // The back wheels get a steering lock of 0, and driveAfterWheels() scales the steer demand by
    // this lock: 5 * 0 asks for no angle.
    wheels[2] = SetWheelComponent(cw.backRight.get(), 0, cw.backWheelDrive, 0);
    wheels[3] = SetWheelComponent(cw.backLeft.get(), 0, cw.backWheelDrive, 0);
    // The rest pose of the steering wheel is kept once. driveFirstPart() sets an absolute angle
    // from it every step, for example z = rest z - 5 * 2 = rest z - 10 for a steer of 2, so the
    // turning never accumulates.
    if (Setting.carSteer) steerCurAngle = Setting.carSteer->transform().localEulerAngles();

    for (WheelComponent& w : wheels) {
        engine::Wheel* c = w.collider.get();
        // A wheel whose model was not set has no collider and is passed over here, as it is in the
        // driving loops.
        if (!c) continue;
        c->suspensionDistance = Wheels.setting.Distance;
        c->suspensionSpring.spring = Setting.springs;
        c->suspensionSpring.damper = Setting.dampers;
        c->radius = Wheels.setting.Radius;
        c->mass = Wheels.setting.Weight;
        // driveWheels() writes the same three forward numbers again each step, along with both
        // stiffnesses, so changing them here alone lasts until the first physics step. The
        // sideways asymptote value and slip below are not touched there.
        c->forwardFriction.asymptoteValue = 5000;
        c->forwardFriction.extremumSlip = 2;
        c->forwardFriction.asymptoteSlip = 20;
        c->forwardFriction.stiffness = Setting.stiffness;
        c->sidewaysFriction.asymptoteValue = 7500;
        c->sidewaysFriction.asymptoteSlip = 2;
        c->sidewaysFriction.stiffness = Setting.stiffness;
    }
    // The wheel index is used unchecked as a subscript into this list, so it must have four
    // entries. Objects already assigned in the first four slots survive the resize.
    if (Particle.size() != 4) Particle.resize(4);
    // What the car needs later is made now, so that a car taken from a spawner's pool starts and drives
    // without allocating: the dent meshes' own copies, the wheels' dust objects, room for the route's list.
    collectDamageMeshes();
    // Slots that already hold an object are kept, and a wheel without a model gets none because
    // there is no position to place it at.
    if (Wheels.brakeParticlePerfab)
        for (size_t i = 0; i < wheels.size() && i < Particle.size(); ++i)
            if (!Particle[i])
                if (engine::GameObject* model = wheels[i].wheel.get())
                    makeWheelParticle(static_cast<int>(i), model->transform().position());
    World::instance().findAllWithTag("Way", ways_);
    waypoints.waypoints2.reserve(ways_.size());
}

// Creates the physical wheel as a child object of the car and returns its description; storing
// that in the wheels list is up to the caller, and each call with a model makes another object.
// The last parameter is ignored: pos_y comes from the new object's local height.
WheelComponent ISpeed::SetWheelComponent(GameObject* wheel, float maxSteer, bool drive, float /*pos_y*/) {
    WheelComponent out;
    out.maxSteer = maxSteer;
    out.drive = drive;
    if (!wheel) {
        Log::warnOnce("ISpeed.wheel." + gameObject().name(),
                      "ISpeed on '" + gameObject().name() +
                          "': a wheel model is not set; that wheel is left out");
        // The lock and drive flag are already filled in, but collider and wheel stay empty, and an
        // empty collider is what makes every loop leave this wheel out.
        return out;
    }
    engine::Transform& car = transform();
    GameObject* o = World::instance().createObject(wheel->name() + " WheelCollider");
    // The generated wheel shares the car's layer, so anything filtering by layer treats both
    // alike.
    o->setLayer(gameObject().layer());
    o->transform().setParent(&car, false);
    // The world pose is set after parenting, so it holds whatever parenting did to the local pose.
    // The position is the model's but the rotation is the car's, which keeps the wheel's axes in
    // line with the car even if the model is authored turned.
    o->transform().setPositionAndRotation(wheel->transform().position(), car.rotation());
    out.wheel.reset(wheel);
    out.collider.reset(o->addComponent<engine::Wheel>());
    // Read after the pose is set, so it is the mount point in the car's frame. wheelGround()
    // measures the hanging height of an airborne wheel from it.
    out.startPos = o->transform().localPosition();
    out.pos_y = out.startPos.y;
    return out;
}

// Gives the car its role, sounds, engine state and route. It relies on awake() having made room
// for the list of "Way" objects that FindClosestWay() uses.
void ISpeed::start() {
    if (UI.icon) UI.icon->setActive(true);
    // The control mode outranks the type: a car in PC mode is tagged "Player" even if its type is
    // Police or Escape.
    if (controlMode == ControlMode::PC) {
        gameObject().setTag("Player");
        if (UI.MirrorCamera) UI.MirrorCamera->setActive(true);
        storeMobile(Mobile);
        colourIcon(UI.icon, engine::Color::green());
    } else {
        // An AI car of type Traffic or User matches neither case and keeps the tag it already has.
        if (type == Type::Escape)
            gameObject().setTag("Car");
        else if (type == Type::Police)
            gameObject().setTag("Police");
        if (UI.MirrorCamera) UI.MirrorCamera->setActive(false);
        colourIcon(UI.icon, engine::Color::red());
    }
    // IdleEngine is left out on purpose of this list's rule: its mute follows the engine state, in
    // update() when the timer starts the engine and in engineSound() every physics step.
    for (auto* s : {&Sounds.crashSound, &Sounds.Horn, &Sounds.nitro, &Sounds.StartSound, &Sounds.switchGear})
        unmute(*s);
    // Replaces whatever the Engine field was set to. A StartTimer of 0 or less runs the engine at
    // once; a timer of 3 leaves it off, with update() counting down until it starts.
    Setting.Engine = !(Setting.StartTimer > 0);
    FindClosestWay();
    // A route assigned beforehand is kept, and the world is searched just when there is none and
    // FindWaypoint allows it. If the reference stays empty, update() leaves the route distance
    // alone.
    if (!waypoints.Waypoints && waypoints.FindWaypoint)
        waypoints.Waypoints.reset(World::instance().findComponent<WayRoad>());
}

namespace {
using namespace engine;

// These registrars are namespace-scope objects, so their constructors do the work during static
// initialisation. The string is the field's registered name and is not tied to the member by the
// compiler: renaming a member leaves the string as it was, and the two must be kept paired by
// hand.
const RecordRegistrar<PoliceSetting> policeReg("pursuit.PoliceSetting", [](auto& t) {
    t.field("Target", &PoliceSetting::Target);
    t.field("distance", &PoliceSetting::distance);
    t.field("PoliceLights", &PoliceSetting::PoliceLights);
    t.field("RangeChase", &PoliceSetting::RangeChase);
    t.field("Chase", &PoliceSetting::Chase);
});
const RecordRegistrar<ConnectWheel> connectReg("pursuit.ConnectWheel", [](auto& t) {
    t.field("frontWheelDrive", &ConnectWheel::frontWheelDrive);
    t.field("frontRight", &ConnectWheel::frontRight);
    t.field("frontLeft", &ConnectWheel::frontLeft);
    t.field("backWheelDrive", &ConnectWheel::backWheelDrive);
    t.field("backRight", &ConnectWheel::backRight);
    t.field("backLeft", &ConnectWheel::backLeft);
});
const RecordRegistrar<WheelSetting> wheelSettingReg("pursuit.WheelSetting", [](auto& t) {
    t.field("Radius", &WheelSetting::Radius);
    t.field("Weight", &WheelSetting::Weight);
    t.field("Distance", &WheelSetting::Distance);
});
const RecordRegistrar<HitGround> hitGroundReg("pursuit.HitGround", [](auto& t) {
    t.field("tag", &HitGround::tag);
    t.field("grounded", &HitGround::grounded);
    t.field("brakeSound", &HitGround::brakeSound);
    t.field("groundSound", &HitGround::groundSound);
    t.field("brakeColor", &HitGround::brakeColor);
});
const RecordRegistrar<CarWheels> carWheelsReg("pursuit.CarWheels", [](auto& t) {
    t.field("brakeParticlePerfab", &CarWheels::brakeParticlePerfab);
    t.field("wheels", &CarWheels::wheels);
    t.field("setting", &CarWheels::setting);
    t.field("hitGround", &CarWheels::hitGround);
});
const RecordRegistrar<CarLights> lightsReg("pursuit.CarLights", [](auto& t) {
    t.field("brakeLights", &CarLights::brakeLights);
    t.field("reverseLights", &CarLights::reverseLights);
});
const RecordRegistrar<CarSounds> soundsReg("pursuit.CarSounds", [](auto& t) {
    t.field("StartSound", &CarSounds::StartSound);
    t.field("Horn", &CarSounds::Horn);
    t.field("crashSound", &CarSounds::crashSound);
    t.field("nitro", &CarSounds::nitro);
    t.field("switchGear", &CarSounds::switchGear);
    t.field("IdleEngine", &CarSounds::IdleEngine);
});
const RecordRegistrar<CarParticles> particlesReg("pursuit.CarParticles", [](auto& t) {
    t.field("shiftParticle1", &CarParticles::shiftParticle1);
    t.field("shiftParticle2", &CarParticles::shiftParticle2);
    t.field("wheelParticle1", &CarParticles::wheelParticle1);
    t.field("wheelParticle2", &CarParticles::wheelParticle2);
});
// Three of these values are overwritten at run time: start() derives Engine from StartTimer, and
// update() writes the curve's result into both MotorRPM2 and idleRPM every frame.
const RecordRegistrar<CarSetting> settingReg("pursuit.CarSetting", [](auto& t) {
    t.field("Engine", &CarSetting::Engine);
    t.field("StartTimer", &CarSetting::StartTimer);
    t.field("carSteer", &CarSetting::carSteer);
    t.field("RayCenter", &CarSetting::RayCenter);
    t.field("springs", &CarSetting::springs);
    t.field("dampers", &CarSetting::dampers);
    t.field("shifmotor", &CarSetting::shifmotor);
    t.field("carPowerF", &CarSetting::carPowerF);
    t.field("carPowerR", &CarSetting::carPowerR);
    t.field("shiftPower", &CarSetting::shiftPower);
    t.field("brakePower", &CarSetting::brakePower);
    t.field("shiftCentre", &CarSetting::shiftCentre);
    t.field("maxSteerAngle", &CarSetting::maxSteerAngle);
    t.field("MotorRPM", &CarSetting::MotorRPM);
    t.field("MotorRPM2", &CarSetting::MotorRPM2);
    t.field("idleRPM", &CarSetting::idleRPM);
    t.field("shiftDownRPM", &CarSetting::shiftDownRPM);
    t.field("shiftUpRPM", &CarSetting::shiftUpRPM);
    t.field("stiffness", &CarSetting::stiffness);
    t.field("automaticGear", &CarSetting::automaticGear);
    t.field("rayMod", &CarSetting::rayMod);
    t.field("HitLayer", &CarSetting::HitLayer);
    t.field("LimitBackwardSpeed", &CarSetting::LimitBackwardSpeed);
    t.field("LimitForwardSpeed", &CarSetting::LimitForwardSpeed);
    t.field("gears", &CarSetting::gears);
});
const RecordRegistrar<WaypointsSetting> waypointsReg("pursuit.WaypointsSetting", [](auto& t) {
    t.field("FindWaypoint", &WaypointsSetting::FindWaypoint);
    t.field("Waypoints", &WaypointsSetting::Waypoints);
    t.field("currentWaypoint", &WaypointsSetting::currentWaypoint);
    t.field("Lap", &WaypointsSetting::Lap);
    t.field("distance", &WaypointsSetting::distance);
    t.field("NextWay", &WaypointsSetting::NextWay);
    t.field("stuck", &WaypointsSetting::stuck);
    t.field("closest", &WaypointsSetting::closest);
    t.field("waypoints2", &WaypointsSetting::waypoints2);
    t.field("Dis", &WaypointsSetting::Dis);
    t.field("WaypointPosition", &WaypointsSetting::WaypointPosition);
    t.field("nextWaypointPosition", &WaypointsSetting::nextWaypointPosition);
});
const RecordRegistrar<Damage> damageReg("pursuit.Damage", [](auto& t) {
    t.field("maxMoveDelta", &Damage::maxMoveDelta);
    t.field("maxCollisionStrength", &Damage::maxCollisionStrength);
    t.field("YforceDamp", &Damage::YforceDamp);
    t.field("demolutionRange", &Damage::demolutionRange);
    t.field("impactDirManipulator", &Damage::impactDirManipulator);
    t.field("optionalMeshList", &Damage::optionalMeshList);
    t.field("meshfilters", &Damage::meshfilters);
    t.field("sqrDemRange", &Damage::sqrDemRange);
    t.field("colPointToMe", &Damage::colPointToMe);
    t.field("colStrength", &Damage::colStrength);
});
// This is mostly running state. The driving step recomputes speed, velocity, localVel and accel
// each time, so values written to them from outside last until the next physics step.
const RecordRegistrar<Info> infoReg("pursuit.Info", [](auto& t) {
    t.field("speed", &Info::speed);
    t.field("steer", &Info::steer);
    t.field("accel", &Info::accel);
    t.field("carPower", &Info::carPower);
    t.field("slow", &Info::slow);
    t.field("brake", &Info::brake);
    t.field("FrontRay", &Info::FrontRay);
    t.field("SideRaysR", &Info::SideRaysR);
    t.field("SideRaysL", &Info::SideRaysL);
    t.field("turbo", &Info::turbo);
    t.field("shift", &Info::shift);
    t.field("velocity", &Info::velocity);
    t.field("localVel", &Info::localVel);
    t.field("currentGear", &Info::currentGear);
});
const RecordRegistrar<ui> uiReg("pursuit.ui", [](auto& t) {
    t.field("MirrorCamera", &ui::MirrorCamera);
    t.field("icon", &ui::icon);
});
const RecordRegistrar<WheelComponent> wheelComponentReg("pursuit.WheelComponent", [](auto& t) {
    t.field("wheel", &WheelComponent::wheel);
    t.field("collider", &WheelComponent::collider);
    t.field("startPos", &WheelComponent::startPos);
    t.field("rotation", &WheelComponent::rotation);
    t.field("rotation2", &WheelComponent::rotation2);
    t.field("maxSteer", &WheelComponent::maxSteer);
    t.field("drive", &WheelComponent::drive);
    t.field("pos_y", &WheelComponent::pos_y);
});

// The comma expression calls trackType for its side effect and yields true to initialise the
// constant. Standing above the component's registrar, it runs first, since objects in one source
// file are initialised in order of definition.
const bool traced = (trace::trackType("ISpeed"), true);

// The private state, such as the per-wheel sound and particle references and the cached "Way"
// list, is not registered; it is rebuilt by the component's own methods.
const ComponentRegistrar<ISpeed> reg("ISpeed", [](auto& t) {
    t.field("controlMode", &ISpeed::controlMode);
    t.field("type", &ISpeed::type);
    t.field("Mobile", &ISpeed::Mobile);
    t.field("Police", &ISpeed::Police);
    t.field("Wheels", &ISpeed::Wheels);
    t.field("Lights", &ISpeed::Lights);
    t.field("Sounds", &ISpeed::Sounds);
    t.field("Nitro", &ISpeed::Nitro);
    t.field("Setting", &ISpeed::Setting);
    t.field("waypoints", &ISpeed::waypoints);
    t.field("curTorque", &ISpeed::curTorque);
    t.field("powerShift", &ISpeed::powerShift);
    t.field("damage", &ISpeed::damage);
    t.field("info", &ISpeed::info);
    t.field("UI", &ISpeed::UI);
    t.field("lastSpeed", &ISpeed::lastSpeed);
    t.field("efficiencyTable", &ISpeed::efficiencyTable);
    t.field("efficiencyTableStep", &ISpeed::efficiencyTableStep);
    t.field("Pitch", &ISpeed::Pitch);
    t.field("PitchDelay", &ISpeed::PitchDelay);
    t.field("shiftTime", &ISpeed::shiftTime);
    t.field("shiftDelay", &ISpeed::shiftDelay);
    t.field("NeutralGear", &ISpeed::NeutralGear);
    t.field("motorRPM", &ISpeed::motorRPM);
    t.field("Backward", &ISpeed::Backward);
    t.field("steerAmount", &ISpeed::steerAmount);
    t.field("wantedRPM", &ISpeed::wantedRPM);
    t.field("w_rotate", &ISpeed::w_rotate);
    t.field("slip", &ISpeed::slip);
    t.field("slip2", &ISpeed::slip2);
    t.field("Particle", &ISpeed::Particle);
    t.field("steerCurAngle", &ISpeed::steerCurAngle);
    t.field("carBody", &ISpeed::carBody);
    t.field("wheels", &ISpeed::wheels);
    // Registered through a getter because the count is private and has no setter on the class.
    t.property("dentedVertices", [](ISpeed& s) { return s.dentedVertices(); });
    t.method("SetWheelComponent", &ISpeed::SetWheelComponent);
    t.method("ShiftUp", &ISpeed::ShiftUp);
    t.method("ShiftDown", &ISpeed::ShiftDown);
    t.method("FindClosestWay", &ISpeed::FindClosestWay);
    t.method("Navigation", &ISpeed::Navigation);
    // OnMeshForce has two overloads, so the cast is needed to pick one. The Vec4 form carries the
    // point in x, y, z and the force in w: {1, 0, 2, 30} means force 30 at (1, 0, 2).
    t.method("OnMeshForce", static_cast<void (ISpeed::*)(Vec4)>(&ISpeed::OnMeshForce));
});
} // namespace

} // namespace pursuit
