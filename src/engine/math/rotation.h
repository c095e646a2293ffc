#pragma once
// Provisional rotation helpers used by the transform until the math module lands.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

using Vec3 = glm::vec3;
using Quat = glm::quat;

// Euler angles in degrees: z about Z, then x about X, then y about Y (world axes).
Quat euler(const Vec3& degrees);
// Back to Euler angles, each in [0, 360).
Vec3 euler_angles_of(const Quat& q);
Quat angle_axis(float degrees, const Vec3& axis);
// +z along forward, +y as close to `up` as possible; identity for a zero forward.
Quat look_rotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

}  // namespace engine
