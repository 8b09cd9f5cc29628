#pragma once
// A box collider. Fields: center (local offset, m), size (full edge lengths, m; default 1,1,1).
#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    Vec3 center;
    Vec3 size = Vec3::one();

  protected:
    btCollisionShape* createShape(const Vec3& scale, Vec3& offset) override;
    uint64_t shapeKey() const override;
};

} // namespace engine
