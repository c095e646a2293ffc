#pragma once
// Colours of user-interface elements as scene fields: four numbers r, g, b, a (0..1 each).
#include <glm/vec4.hpp>

#include "engine/math/types.h"

namespace engine {

inline glm::vec4 vec4_from_color(const Color& c) { return {c.r, c.g, c.b, c.a}; }
inline Color color_from_vec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace engine
