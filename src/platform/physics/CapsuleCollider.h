#pragma once
// A capsule collider. Fields: center (local offset, m), radius (m; default 0.5), height (end to end,
// caps included, m; default 2), direction (axis of the capsule: 0 = x, 1 = y, 2 = z; default 1).
#include "platform/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  public:
    Vec3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

  protected:
    btCollisionShape* createShape(const Vec3& scale, Vec3& offset) override;
    uint64_t shapeKey() const override;
};

} // namespace engine
