/*
 * Sorts the frame's lights into the cells of a view and hands the result to the shaders as an
 * integer 3D texture. fill_light_grid builds a world box round each cell and asks lights_reaching
 * for its packed list; LightGrid::update uploads the lists and writes the texture and lookup
 * values into the FrameShading. slice_start and light_grid_slice are inverses of each other, so a
 * change to the depth spacing must be made in both.
 */
#include "engine/viewer/scene_light_grid.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

#include "engine/viewer/scene_shading.h"

namespace engine {
namespace {

bool shadowed(const FrameShading& s, int i) { return s.shadow_atlas != 0 && s.shadow_view[size_t(i)] >= 0; }

// Errs towards yes: a light listed without need costs time, but one left out would show as a dark
// cell. The checks run from cheap to dear, with the cone last.
bool reaches(const FrameShading& s, int i, const Bounds& b) {
  const glm::vec4& pos = s.position[size_t(i)];
  if (pos.w > 1.5f) return true;  // directional
  const glm::vec3 p(pos);
  const float range = s.direction[size_t(i)].w;
  // Clamping the light's position into the box gives the box's nearest point, or the light itself
  // when it is inside. With the light at x = 5 and the box ending at x = 2 the distance is 3; a
  // range of exactly 3 is a miss, as the light has faded to 0 there.
  const glm::vec3 nearest = glm::clamp(p, b.min, b.max);
  if (glm::length(nearest - p) >= range) return false;
  if (pos.w < 0.5f) return true;  // point
  // A spot: the sphere round the box against the cone (the light is 0 past the cone's edge).
  const glm::vec3 centre = (b.min + b.max) * 0.5f;
  const float radius = glm::length(b.max - b.min) * 0.5f;
  const glm::vec3 axis = glm::normalize(glm::vec3(s.direction[size_t(i)]));
  // Rounding could push the cosine just past 1 and make the root below that of a negative number.
  const float cos_half = std::clamp(s.color[size_t(i)].w, -1.0f, 1.0f);
  const float sin_half = std::sqrt(1.0f - cos_half * cos_half);
  const glm::vec3 v = centre - p;
  const float along = glm::dot(v, axis);
  // By Pythagoras, the centre's distance from the axis; the floor at 0 absorbs rounding when the
  // centre lies on it.
  const float across = std::sqrt(std::max(glm::dot(v, v) - along * along, 0.0f));
  if (along < -radius) return false;  // wholly behind the lamp
  // How far the centre lies outside the cone's side.
  return cos_half * across - sin_half * along <= radius;
}

// The slice's depth along the view, from the near plane: slices grow geometrically up to
// kLightGridDepth, and the last runs to `far`.
float slice_start(int k, float near_clip, float far) {
  if (k >= kLightGridSlices) return far;
  // With a near plane at 0.3 the ratio is 200, so slice 0 starts at 0.3, slice 5 at about 1.75 and
  // slice 15 at 60.
  return near_clip * std::pow(kLightGridDepth / near_clip, float(k) / float(kLightGridSlices - 1));
}

glm::vec3 unproject(const glm::mat4& inverse_vp, float x, float y, float z) {
  const glm::vec4 p = inverse_vp * glm::vec4(x, y, z, 1.0f);
  return glm::vec3(p) / p.w;
}

}  // namespace

// Pass 0 takes the shadowed lights and pass 1 the rest. If lights 1 and 3 of four are shadowed and
// all reach, the order is 1, 3, 0, 2: x is 0x2031 and y is 0x402. An empty box skips the reach
// test and lists every light.
LightList lights_reaching(const FrameShading& s, const Bounds& b) {
  uint32_t list = 0;
  int count = 0, shadows = 0;
  for (int pass = 0; pass < 2; ++pass) {
    // Stopping at kMaxViewerLights keeps the list within 32 bits: eight indices of four bits fill
    // it exactly.
    for (int i = 0; i < s.light_count && i < kMaxViewerLights; ++i) {
      if (shadowed(s, i) != (pass == 0) || (!b.empty() && !reaches(s, i, b))) continue;
      list |= uint32_t(i) << (4 * count);
      ++count;
      shadows += pass == 0 ? 1 : 0;
    }
  }
  return LightList(list, uint32_t(shadows) | (uint32_t(count) << 8));
}

// Needs `near_clip` above 0 and below kLightGridDepth. With 0.3, a depth of 6 gives 15 * ln 20 /
// ln 200, about 8.5, so slice 8. Depths before the near plane land in slice 0, those past 60 in
// slice 15.
int light_grid_slice(float depth, float near_clip) {
  const float scale = float(kLightGridSlices - 1) / std::log(kLightGridDepth / near_clip);
  const float k = std::log(std::max(depth, near_clip) / near_clip) * scale;
  return std::clamp(int(k), 0, kLightGridSlices - 1);
}

LightGridCells fill_light_grid(const FrameShading& s, const glm::mat4& view_projection, const glm::vec3& eye) {
  LightGridCells out;
  const glm::mat4 inverse_vp = glm::inverse(view_projection);
  const glm::vec3 centre_near = unproject(inverse_vp, 0, 0, -1), centre_far = unproject(inverse_vp, 0, 0, 1);
  out.forward = glm::normalize(centre_far - centre_near);
  // The floor keeps the logarithms and the division in the slice formulas finite.
  out.near_clip = std::max(glm::dot(centre_near - eye, out.forward), 1e-3f);
  // A far plane closer than kLightGridDepth would turn the last slice inside out, so that slice
  // ends no nearer than 60.
  const float far = std::max(glm::dot(centre_far - eye, out.forward), kLightGridDepth);

  // Each tile corner's ray, scaled to advance one metre along the view per unit.
  constexpr int kCornerColumns = kLightGridColumns + 1, kCornerRows = kLightGridRows + 1;
  std::vector<glm::vec3> ray(size_t(kCornerColumns * kCornerRows));
  for (int y = 0; y < kCornerRows; ++y) {
    for (int x = 0; x < kCornerColumns; ++x) {
      const float nx = -1.0f + 2.0f * float(x) / float(kLightGridColumns);
      const float ny = -1.0f + 2.0f * float(y) / float(kLightGridRows);
      const glm::vec3 d = unproject(inverse_vp, nx, ny, 1) - unproject(inverse_vp, nx, ny, -1);
      ray[size_t(y * kCornerColumns + x)] = d / glm::dot(d, out.forward);
    }
  }
  out.cells.assign(size_t(kLightGridColumns * kLightGridRows * kLightGridSlices), LightList(0));
  for (int k = 0; k < kLightGridSlices; ++k) {
    const float d0 = slice_start(k, out.near_clip, far), d1 = slice_start(k + 1, out.near_clip, far);
    for (int y = 0; y < kLightGridRows; ++y) {
      for (int x = 0; x < kLightGridColumns; ++x) {
        Bounds cell;
        // A cell is convex, so its four corner rays taken at both slice depths give the eight
        // points that bound it.
        for (int cy = y; cy <= y + 1; ++cy) {
          for (int cx = x; cx <= x + 1; ++cx) {
            const glm::vec3& r = ray[size_t(cy * kCornerColumns + cx)];
            cell.add(eye + r * d0);
            cell.add(eye + r * d1);
          }
        }
        // Columns run fastest, then rows, then slices, which is the order glTexSubImage3D reads
        // below.
        out.cells[size_t((k * kLightGridRows + y) * kLightGridColumns + x)] = lights_reaching(s, cell);
      }
    }
  }
  return out;
}

LightGrid::~LightGrid() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void LightGrid::update(FrameShading& s, const glm::mat4& view_projection, const glm::vec3& eye, int width,
                       int height) {
  const LightGridCells grid = fill_light_grid(s, view_projection, eye);
  // The grid's size is constant, so the texture is made once and a resized window only changes
  // `grid_per_pixel`.
  if (!texture_) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_3D, texture_);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RG32UI, kLightGridColumns, kLightGridRows, kLightGridSlices, 0, GL_RG_INTEGER,
                 GL_UNSIGNED_INT, nullptr);
    // Integer textures cannot be filtered linearly, and the default minifying filter expects
    // mipmaps, which would leave this texture incomplete.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glBindTexture(GL_TEXTURE_3D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, 0, kLightGridColumns, kLightGridRows, kLightGridSlices, GL_RG_INTEGER,
                  GL_UNSIGNED_INT, grid.cells.data());
  glBindTexture(GL_TEXTURE_3D, 0);

  s.light_grid = texture_;
  s.grid_forward = grid.forward;
  s.grid_near = grid.near_clip;
  // Tiles per pixel: at 1280 wide it is 0.0125, so pixel 640 falls in column 8. A minimised window
  // of size 0 must not divide by zero.
  s.grid_per_pixel = glm::vec2(float(kLightGridColumns) / float(std::max(width, 1)),
                               float(kLightGridRows) / float(std::max(height, 1)));
}

}  // namespace engine
