#pragma once
// Crash deformation of the kit car's body meshes: the impact strength of a contact and the vertex rule
// that pushes vertices near the impact point, with a fall-off over the demolition range.
#include <span>

#include "platform/math/Math.h"

namespace pursuit::dent {

// Where a dented mesh sits and how the car is placed, for one impact.
struct DentFrame {
    engine::Vec3 holderPosition;     // world position of the mesh holder
    engine::Quat holderRotation;     // world rotation of the mesh holder
    engine::Vec3 carScale{1, 1, 1};  // the car's local scale, applied to the vertices
    engine::Vec3 carPosition;        // the car's world position (its vertical axis)
    engine::Quat carRotationInverse; // inverse of the car's world rotation
    engine::Vec3 origin;             // impact point, world
    float force = 0;                 // 0..1
    float sqrRange = 0;              // demolition range squared
    float maxMoveDelta = 1;          // largest displacement at full force
    float impactDirManipulator = 0;  // 0: away from the impact point, 1: towards the car's axis
};

// Strength of an impact: |impact velocity| × (contact normal · normalised (car position − contact point)).
// Negative when the normal points away from the car's centre.
float impactStrength(const engine::Vec3& impactVelocity, const engine::Vec3& contactNormal,
                     const engine::Vec3& colPointToMe);

// The relative velocity with its vertical part damped.
inline engine::Vec3 impactVelocity(const engine::Vec3& relativeVelocity, float yForceDamp) {
    return {relativeVelocity.x, relativeVelocity.y * yForceDamp, relativeVelocity.z};
}

// The new local position of one vertex; the vertex itself when it lies at or beyond the range. A vertex
// exactly at the impact point moves by the full amount, towards the car's vertical axis (or down when it
// lies on that axis too). The result is always finite.
engine::Vec3 dentVertex(const engine::Vec3& v, const DentFrame& f);

// Applies dentVertex to every vertex in place; returns how many moved. Nothing moves when the frame holds
// a non-finite value or a force of 0.
int dentVertices(std::span<engine::Vec3> vertices, const DentFrame& f);

} // namespace pursuit::dent
