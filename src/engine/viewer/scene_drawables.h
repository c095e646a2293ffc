#pragma once
// What the scene shows this frame: one entry per enabled Renderer, and per enabled solid
// collider on an object without a Renderer (the renderer is what the object looks like; its
// colliders would only fight it for the same pixels). Trigger volumes are invisible in play
// and are drawn by the debug overlay instead. Each entry names a unit shape and how to
// place it (see shape_meshes.h); mesh colliders point at their collider for the triangles.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string_view>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class World;
class MeshCollider;

struct Drawable {
  enum class Shape { Box, Sphere, Capsule, Plane, Mesh };
  Shape shape = Shape::Box;
  glm::vec3 position{0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1, 1, 1};  // multiplies the unit shape
  float cap = 0;             // capsules: half the cylinder's length, metres
  glm::vec4 color{1, 1, 1, 1};
  glm::vec3 emission{0, 0, 0};
  Ref<MeshCollider> mesh;    // Shape::Mesh: world-space triangles come from the collider
  // The material's pictures (paths under content/; empty: the plain colour), repeated every
  // `tile_size` metres. They are read for this frame only: the material outlives the gather.
  std::string_view base_texture, normal_texture;
  float tile_size = 1;
  // Where the pictures start, in the unit shape's scaled, unrotated frame: its lowest corner,
  // so bricks start at a wall's foot and a moving door carries its planks with it.
  glm::vec3 uv_corner{0, 0, 0};
};

std::vector<Drawable> gather_drawables(World& world);

// The colour solid colliders on `layer` are drawn in: the one the viewer hooks give its name,
// else a neutral grey.
glm::vec4 collider_color(World& world, int layer);

}  // namespace engine
