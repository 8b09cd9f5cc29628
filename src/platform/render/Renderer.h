#pragma once
// Base of everything drawn in the world: its materials, shadow and probe switches. Enabled is the
// component's own switch; the windowed renderer skips disabled renderers and inactive objects.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/render/Bounds.h"

namespace engine {

class Material;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
enum class LightProbeUsage { Off, BlendProbes, UseProxyVolume };

class Renderer : public Component {
  public:
    // Shared materials by slot, as set in data ("materials": ["material:body", ...]).
    std::vector<std::shared_ptr<Material>> materials;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    int sortingOrder = 0;

    // The first slot's material as it is shared with others; null when there is none.
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> m);
    // The renderer's own copy of the first slot: made from the shared material the first time, then kept
    // (later calls return the same copy). Null when the slot is empty.
    std::shared_ptr<Material> material();
    // Puts `m` into the first slot as this renderer's own material.
    void setMaterial(std::shared_ptr<Material> m);
    // Own copies of every slot, made once per slot as material() does.
    const std::vector<std::shared_ptr<Material>>& instanceMaterials();
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> list);

    // The world-space box of what is drawn; an empty box at the object's position when nothing is.
    virtual Bounds bounds() const;

  protected:
    std::vector<bool> own_; // slot i holds this renderer's own copy
};

} // namespace engine

RACEGAME_ENUM(engine::ShadowCastingMode, "Off", "On", "TwoSided", "ShadowsOnly")
RACEGAME_ENUM(engine::LightProbeUsage, "Off", "BlendProbes", "UseProxyVolume")
