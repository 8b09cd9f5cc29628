#pragma once
// A sphere collider. Fields: center (local offset, m), radius (m; default 0.5; scaled by the largest axis).
#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    Vec3 center;
    float radius = 0.5f;

  protected:
    btCollisionShape* createShape(const Vec3& scale, Vec3& offset) override;
    uint64_t shapeKey() const override;
};

} // namespace engine
