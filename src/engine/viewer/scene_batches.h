#pragma once
// The shapes' instanced drawing: every shape drawn is a mesh plus one instance record (its
// placement, scale, colour, emission and where its pictures start), and a run of the same mesh
// and the same pictures in a draw list goes to the GPU as one instanced draw. The unit box,
// sphere, capsule and plane are shared by every shape of their kind, so a room of boxes costs
// one draw call per material with pictures (and one for all the plain ones), not one per box.
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

#include "engine/viewer/gl.h"
#include "engine/viewer/scene_culling.h"

namespace engine {

struct ShapeMesh;

// Per-instance attributes start at this location; the mesh's own use 0..2.
inline constexpr GLuint kFirstInstanceAttribute = 3;
// Where a batch's pictures are bound: the shadow atlas has unit 1.
inline constexpr GLint kBaseMapUnit = 2, kNormalMapUnit = 3;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;  // indices
  Bounds bounds;      // of the vertices as uploaded

  void upload(const ShapeMesh& m);
  void release();
};

struct ShapeInstance {
  glm::mat4 model{1.0f};       // rotation and translation only
  glm::vec4 scale_cap{1, 1, 1, 0};  // xyz the unit shape's scale, w the capsule's shift
  glm::vec4 color{1, 1, 1, 1};
  glm::vec4 emission{0, 0, 0, 0};
  // xyz where the pictures start (metres, in the scaled unrotated shape: its lowest corner), w
  // metres per repeat; w 0: no pictures, the plain colour.
  glm::vec4 surface{0, 0, 0, 0};
};

struct DrawItem {
  const GpuMesh* mesh = nullptr;
  ShapeInstance instance;
  Bounds bounds;             // world space
  uint64_t order = 0;        // which mesh, in a way that is the same from run to run
  uint64_t revision = 0;     // changes when the mesh's triangles do (mesh colliders)
  GLuint base_map = 0, normal_map = 0;  // the material's pictures; 0: untextured
  bool two_sided = false;
  bool see_through = false;
};

struct DrawCounts {
  int draw_calls = 0;
  int64_t triangles = 0;
  int items = 0;  // shapes or model meshes drawn
  DrawCounts& operator+=(const DrawCounts& o) {
    draw_calls += o.draw_calls;
    triangles += o.triangles;
    items += o.items;
    return *this;
  }
};

enum class Surfaces { Skipped, Bound };

class ShapeBatches {
 public:
  ShapeBatches() = default;
  ShapeBatches(const ShapeBatches&) = delete;
  ShapeBatches& operator=(const ShapeBatches&) = delete;
  ~ShapeBatches();

  // Draws `items` in their order with the program in use, one instanced draw per run of the
  // same mesh and sidedness, and with `Bound` also of the same pictures, which each run binds
  // (depth-only passes need no pictures and so split no runs by them).
  DrawCounts draw(const std::vector<const DrawItem*>& items, Surfaces surfaces);

 private:
  GLuint instances_ = 0;
  std::vector<ShapeInstance> staged_;
};

// The opaque items that `frustum` sees, grouped by mesh and then by pictures so that each
// mesh draws once per material with pictures.
std::vector<const DrawItem*> visible_by_mesh(const std::vector<DrawItem>& items, const Frustum& frustum);

}  // namespace engine
