#pragma once
// What a navmesh is baked from, and how. The bake reads plain data, so a test or a tool can
// hand it triangles directly; gather_bake_input collects the same data from a world.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class World;
class NavLink;

struct NavBakeSettings {
  float agent_radius = 0.4f;      // [Limit: >= 0] m; the mesh keeps this far from walls and edges
  float agent_height = 2.0f;      // [Limit: > 0] m; lower overhangs are not walkable
  float agent_climb = 0.4f;       // [Limit: >= 0] m; the highest step walked up or down
  float max_slope = 45.0f;        // [Limit: 0..90] degrees
  float cell_size = 0.15f;        // [Limit: > 0] m; horizontal resolution
  float cell_height = 0.1f;       // [Limit: > 0] m; vertical resolution
  float min_region_area = 1.0f;   // [Limit: >= 0] m²; smaller islands of mesh are dropped
  float max_edge_length = 12.0f;  // [Limit: >= 0] m; longer polygon edges are split (0: never)
  // [Limit: >= 0] m; a level larger than one tile is baked as tiles of this side. 0: one mesh
  // while the level fits one (about 600 m and 65 535 vertices), tiles of a size chosen to fit.
  float tile_size = 0.0f;
  // Writes the bake's wall-clock time to the log. A run that must give the same log twice
  // (a headless replay) turns this off.
  bool log_timing = true;
};

// An area volume as the bake sees it: an oriented box.
struct NavBakeVolume {
  glm::vec3 corners[8];  // world space
  int area = 0;          // [Limit: 0..15]
  std::string source;    // where it came from, for messages (the object's name)
};

// A link as the bake sees it.
struct NavBakeLink {
  glm::vec3 start{0, 0, 0};  // world space
  glm::vec3 end{0, 0, 0};
  float width = 0;           // [Limit: >= 0]
  int area = 0;              // [Limit: 0..15]
  bool bidirectional = true;
  Ref<NavLink> owner;        // may be empty (a link made by code)
  std::string source;        // for messages
};

struct NavBakeInput {
  std::vector<glm::vec3> vertices;  // world space
  std::vector<int32_t> indices;     // three per triangle, into `vertices`
  std::vector<NavBakeVolume> volumes;
  std::vector<NavBakeLink> links;

  // Appends triangles (indices relative to `verts`).
  void add_triangles(const std::vector<glm::vec3>& verts, const std::vector<int32_t>& tris);
};

// The navigation input of a world: every enabled, non-trigger collider marked as navigation
// geometry on an active object, every enabled area volume and every enabled link.
NavBakeInput gather_bake_input(World& world);

}  // namespace engine
