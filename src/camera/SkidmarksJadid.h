#pragma once
// The one skid-mark manager of a drive scene ("SkidMarkManger"): every tyre mark of the scene lives in the
// one generated mesh it owns, fed by the WheelSkid sensors. The mesh is handed to the renderer late in a
// frame, at most once a frame and only when a quad changed.
#include <memory>

#include "camera/SkidMarkRing.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
} // namespace engine

class SkidmarksJadid : public engine::Component {
  public:
    static constexpr int MAX_MARKS = skid::SkidMarkRing::MAX_MARKS;

    std::shared_ptr<engine::Material> skidmarksMaterial;
    std::shared_ptr<engine::Mesh> marksMesh;
    engine::Ref<engine::MeshRenderer> mr;
    engine::Ref<engine::MeshFilter> mf;
    bool haveSetBounds = false;

    // The sensors' form: opacity 0..1 (above 1 counts as 1; below 0 adds nothing and returns −1). Returns
    // the slot to pass back as `lastIndex` with the wheel's next point; −1 starts a new skid.
    int AddSkidMark(engine::Vec3 pos, engine::Vec3 normal, float opacity, int lastIndex);
    int AddSkidMark(engine::Vec3 pos, engine::Vec3 normal, engine::Color32 colour, int lastIndex);

    // Null before the manager has started.
    const skid::SkidMarkRing* ring() const { return ring_.get(); }
    int markIndex() const { return ring_ ? ring_->markIndex : 0; }
    bool meshUpdated() const { return ring_ && ring_->meshUpdated; }

    void awake() override;
    void start() override;
    void lateUpdate() override;

  private:
    std::unique_ptr<skid::SkidMarkRing> ring_;
};
