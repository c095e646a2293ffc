#pragma once
// Which view the viewer draws and its matrices. The main camera when there is one; else the
// first enabled camera; else the object tagged "MainCamera" with the default lens; else a
// view from head height at the origin looking along +z. Left-handed like the world: +z is
// into the screen.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string>

#include "engine/math/types.h"

namespace engine {

class World;

struct CameraView {
  Vec3 position{0, 1.6f, 0};
  Quat rotation{1, 0, 0, 0};
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
  std::string source;        // what the view comes from, for the overlay

  glm::mat4 view() const;
  glm::mat4 projection(float aspect) const;
  Vec3 forward() const { return rotation * Vec3(0, 0, 1); }
};

CameraView choose_view(World& world);

// A world point in window pixels (origin top left), or false when it lies behind the eye.
bool project_to_screen(const glm::mat4& view_projection, const Vec3& point, float width, float height,
                       glm::vec2& out);

}  // namespace engine
