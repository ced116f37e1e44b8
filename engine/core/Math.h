// Math: the engine's vector types (glm underneath) and the Euler-angle convention.
// +x right, +y up, +z forward. Euler angles are degrees; the rotation for (x, y, z) turns a
// vector first about z, then about x, then about y. Decomposition gives angles in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 1.0f / kRad2Deg;

/// Rotation for Euler angles in degrees (z first, then x, then y).
Quat QuatFromEuler(const Vec3& degrees);
/// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 EulerFromQuat(const Quat& q);
/// Angle in [0, 360).
float NormalizeAngle(float degrees);
/// Shortest signed difference b - a in (-180, 180].
float DeltaAngle(float a, float b);

}  // namespace engine
