#pragma once
// Which of the frame's lights reach each part of the view: the view is cut into a grid of
// screen tiles and depth slices, and each cell lists the lights whose reach meets the cell's box
// in the world. A pixel loops over its cell's few lights rather than over every light of the
// frame (the software renderers run every branch of a loop's body, so a pixel pays for each
// light it looks at, lit or not). The list keeps the shadowed lights first, so that shadow taps
// run for them alone.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

#include "engine/viewer/gl.h"
#include "engine/viewer/scene_culling.h"

namespace engine {

struct FrameShading;

inline constexpr int kLightGridColumns = 16, kLightGridRows = 9, kLightGridSlices = 16;
// Depth slices grow as they go, from the near plane to this distance; the last runs to the far one.
inline constexpr float kLightGridDepth = 60.0f;

// A cell's lights: x holds the frame's light indices, four bits each, the first in the lowest
// bits; y how many are shadowed (bits 0..7) and how many there are in all (bits 8..15).
using LightList = glm::uvec2;

// The lights of `s` whose reach meets `b` (a spot's cone too; directional lights reach
// everything), shadowed ones first.
LightList lights_reaching(const FrameShading& s, const Bounds& b);

// The view's depth slice that a distance `depth` along the view's direction falls in, as the
// shader finds it.
int light_grid_slice(float depth, float near_clip);

// The cells of the view `view_projection` seen from `eye`: cell (column, row, slice) at
// (slice * kLightGridRows + row) * kLightGridColumns + column, columns from the view's left and
// rows from its bottom.
struct LightGridCells {
  std::vector<LightList> cells;
  glm::vec3 forward{0, 0, 1};  // the view's direction
  float near_clip = 0.3f;      // the near plane's distance along it
};
LightGridCells fill_light_grid(const FrameShading& s, const glm::mat4& view_projection, const glm::vec3& eye);

class LightGrid {
 public:
  LightGrid() = default;
  LightGrid(const LightGrid&) = delete;
  LightGrid& operator=(const LightGrid&) = delete;
  ~LightGrid();

  // Fills the cells for the view `view_projection` seen from `eye`, drawn `width` x `height`
  // pixels, uploads them and points `s` at them (the lights and shadow views of `s` must be set).
  void update(FrameShading& s, const glm::mat4& view_projection, const glm::vec3& eye, int width, int height);

 private:
  GLuint texture_ = 0;
};

}  // namespace engine
