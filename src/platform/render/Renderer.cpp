/*
 * Manages a renderer's material slots, where a slot holds either a material shared with others or
 * this renderer's own copy. The own_ flags run parallel to materials and record which it is.
 * Reading through material() or instanceMaterials() turns shared slots into copies, while the
 * shared setters clear the flags again.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/render/EnabledProperty.h"
#include "platform/render/Material.h"

namespace engine {

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials.empty() ? nullptr : materials[0];
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) materials.resize(1);
    // The materials list is public and can change size without own_, so the flags are brought to
    // the same length before indexing.
    own_.resize(materials.size(), false);
    materials[0] = std::move(m);
    own_[0] = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (materials.empty() || !materials[0]) return nullptr;
    own_.resize(materials.size(), false);
    // The flag makes the copy happen once: the first call replaces the shared material in the
    // slot, and the next call returns that same copy.
    if (!own_[0]) {
        materials[0] = Material::instance(*materials[0]);
        own_[0] = true;
    }
    return materials[0];
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) materials.resize(1);
    own_.resize(materials.size(), false);
    materials[0] = std::move(m);
    // An empty slot is not marked as owned.
    own_[0] = materials[0] != nullptr;
}

const std::vector<std::shared_ptr<Material>>& Renderer::instanceMaterials() {
    own_.resize(materials.size(), false);
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i] && !own_[i]) {
            materials[i] = Material::instance(*materials[i]);
            own_[i] = true;
        }
    return materials;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials = std::move(list);
    // Uses assign, not resize, because old flags must go: a slot left marked as owned would make
    // material() hand out the new shared material uncopied.
    own_.assign(materials.size(), false);
}

Bounds Renderer::bounds() const {
    return Bounds{gameObject().transform().position(), {}};
}

namespace {
const ComponentRegistrar<Renderer> reg("Renderer", [](auto& t) {
    describeEnabled(t);
    t.field("materials", &Renderer::materials);
    t.field("shadowCastingMode", &Renderer::shadowCastingMode);
    t.field("receiveShadows", &Renderer::receiveShadows);
    t.field("lightProbeUsage", &Renderer::lightProbeUsage);
    t.field("sortingOrder", &Renderer::sortingOrder);
    t.property(
        "sharedMaterial", [](Renderer& r) { return r.sharedMaterial(); },
        [](Renderer& r, const Value& v) {
            std::shared_ptr<Material> m;
            // A value that does not convert is refused before the renderer is touched.
            if (!FieldTraits<std::shared_ptr<Material>>::set(m, v)) return false;
            r.setSharedMaterial(std::move(m));
            return true;
        });
});
} // namespace

} // namespace engine
