#include "race/WheelColliderSelector.h"

#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/physics/Wheel.h"
#include "platform/render/Material.h"

using namespace engine;

namespace {
// The descriptor's fields in a template object, following a nested "template" when the object has none.
const Json* descriptorFields(const Json& object, int depth) {
    if (!object.is_object() || depth > 8) return nullptr;
    if (auto comps = object.find("components"); comps != object.end() && comps->is_array())
        for (const Json& c : *comps)
            if (c.is_object() && c.value("type", "") == "WheelColliderSelector") {
                auto f = c.find("fields");
                if (f != c.end() && f->is_object() && f->contains("Body")) return &*f;
            }
    if (auto t = object.find("template"); t != object.end() && t->is_string()) {
        std::string kind, name;
        if (AssetDatabase::instance().parseReference(t->get<std::string>(), kind, name) && kind == "template")
            if (auto inner = AssetDatabase::instance().get<PrefabAsset>(kind, name); inner && inner->root)
                return descriptorFields(*inner->root, depth + 1);
    }
    return nullptr;
}
} // namespace

std::shared_ptr<Material> WheelColliderSelector::templateBody(const PrefabAsset& car) {
    const Json* fields = car.root ? descriptorFields(*car.root, 0) : nullptr;
    const Json* body = fields ? &(*fields)["Body"] : nullptr;
    std::string kind, name;
    if (!body || !body->is_string() || !AssetDatabase::instance().parseReference(body->get<std::string>(), kind, name) ||
        kind != "material") {
        Log::warnOnce("templateBody:" + car.name, "Car template " + car.name + " names no body material");
        return nullptr;
    }
    return Material::find(name);
}

namespace {
const ComponentRegistrar<WheelColliderSelector> reg("WheelColliderSelector", [](auto& t) {
    t.field("CarNumber", &WheelColliderSelector::CarNumber);
    t.field("Body", &WheelColliderSelector::Body);
    t.field("Wheels", &WheelColliderSelector::Wheels);
    t.field("SpoilerPoint", &WheelColliderSelector::SpoilerPoint);
    t.field("PosCount", &WheelColliderSelector::PosCount);
    t.field("WP", &WheelColliderSelector::WP);
    t.field("Hud", &WheelColliderSelector::Hud);
    t.field("F1", &WheelColliderSelector::F1);
    t.field("F2", &WheelColliderSelector::F2);
    t.field("CarTypeString", &WheelColliderSelector::CarTypeString);
});
} // namespace
