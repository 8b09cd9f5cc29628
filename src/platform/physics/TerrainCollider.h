#pragma once
// A height-field ground, axis-aligned, from the object's position (its corner at x, z minimum) over
// size.x by size.z metres; rotation and scale of the object are ignored. Fields:
//   resolutionX, resolutionZ   samples along x and z (at least 2 each)
//   heights                    resolutionX × resolutionZ samples, row by row along x (index z·resolutionX +
//   x),
//                              each 0..1 of size.y
//   size                       width (x), full height (y) and length (z), m
// Cells are split into two triangles along the diagonal from (x+1, z) to (x, z+1); sampleHeight follows
// the same triangles, so it agrees with what wheels and ray casts touch.
#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

class TerrainCollider : public Collider {
  public:
    int resolutionX = 2;
    int resolutionZ = 2;
    std::vector<float> heights;
    Vec3 size{100, 10, 100};

    // Height of the surface above the object's origin at the world x, z of `worldPosition` (clamped to the
    // terrain's edges), as terrain tools report it.
    float sampleHeight(const Vec3& worldPosition) const;
    // World y of the surface at the world x, z of `worldPosition`.
    float surfaceY(const Vec3& worldPosition) const { return sampleHeight(worldPosition) + originY(); }

  protected:
    btCollisionShape* createShape(const Vec3& scale, Vec3& offset) override;
    uint64_t shapeKey() const override;
    bool staticOnly() const override { return true; }
    bool axisAligned() const override { return true; }

  private:
    float originY() const;
    float sample(int x, int z) const;
    std::vector<float> metres_; // the heights in metres, read in place by Bullet
};

} // namespace engine
