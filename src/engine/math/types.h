#pragma once
// The engine's basic math types. Vectors and quaternions are glm's; the glm configuration
// (component names only, experimental extensions) is set once for every target in
// src/engine/CMakeLists.txt so that all translation units see the same layout.
//
// Coordinates: left-handed, +x right, +y up, +z forward. Angles are degrees at every
// interface. Beware glm's quaternion constructor order: Quat(w, x, y, z).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>

#if !defined(GLM_FORCE_XYZW_ONLY)
#error "engine math expects the glm settings of the game_engine target (link against it)"
#endif

namespace engine {

// Division by zero, infinities and NaN must keep their IEEE meaning: several game rules
// rely on "an infinite value gives no steps" and on NaN failing every comparison.
static_assert(std::numeric_limits<float>::is_iec559, "the game's math needs IEEE 754 floats");
static_assert(std::numeric_limits<double>::is_iec559, "the game's math needs IEEE 754 doubles");

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

static_assert(sizeof(Vec3) == 3 * sizeof(float));
static_assert(sizeof(Quat) == 4 * sizeof(float));
// Storage is x, y, z, w whatever order the constructor takes.
static_assert(Quat(1.0f, 2.0f, 3.0f, 4.0f).w == 1.0f && Quat(1.0f, 2.0f, 3.0f, 4.0f).x == 2.0f);

// A colour with float channels, each nominally 0..1 (values outside are kept, not clamped:
// lights and fades may overdrive them).
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// A colour with one byte per channel, 0..255.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// Each channel divided by 255, so 255 maps to exactly 1.
constexpr Color to_color(Color32 c) {
  return Color{static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
               static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

}  // namespace engine
