#pragma once
// Rotation helpers the transform uses; the full set lives in quat.h.
#include "engine/math/quat.h"

namespace engine {
inline Vec3 euler_angles_of(const Quat& q) { return euler_angles(q); }
}  // namespace engine
