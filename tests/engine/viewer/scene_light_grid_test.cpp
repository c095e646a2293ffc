// Which lights reach a box, and the view's grid of cells that the lit shaders read them from.
#include "engine/viewer/scene_light_grid.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <vector>

#include "engine/viewer/scene_shading.h"

using namespace engine;

namespace {

// The lights of a list, in its order, and how many of its first are shadowed.
std::vector<int> indices(LightList l) {
  std::vector<int> out;
  for (uint32_t k = 0; k < ((l.y >> 8) & 255u); ++k) out.push_back(int((l.x >> (4 * k)) & 15u));
  return out;
}
int shadowed(LightList l) { return int(l.y & 255u); }

Bounds box(glm::vec3 centre, float half) {
  Bounds b;
  b.add(centre - glm::vec3(half));
  b.add(centre + glm::vec3(half));
  return b;
}

// 0: a point light at (20, 0, 0) reaching 5 m; 1: a directional light; 2: a shadowed spot at the
// origin shining along +z, 10 m, a 50-degree cone.
FrameShading three_lights() {
  FrameShading s;
  s.light_count = 3;
  s.position[0] = {20, 0, 0, 0};
  s.direction[0] = {0, 0, 1, 5};
  s.position[1] = {0, 10, 0, 2};
  s.direction[1] = {0, -1, 0, 0};
  s.position[2] = {0, 0, 0, 1};
  s.direction[2] = {0, 0, 1, 10};
  s.color[2] = {1, 1, 1, std::cos(glm::radians(25.0f))};
  s.shadow_view = {-1, -1, 0, -1, -1, -1, -1, -1};
  s.shadow_atlas = 7;
  return s;
}

TEST(LightsReaching, ABoxGetsTheLightsWhoseReachMeetsItShadowedFirst) {
  const FrameShading s = three_lights();
  struct Case {
    glm::vec3 centre;
    float half;
    std::vector<int> lights;
    int shadowed;
  };
  const Case cases[] = {
      {{0, 0, 5}, 0.5f, {2, 1}, 1},     // in the cone: the shadowed spot comes first
      {{0, 0, -5}, 0.5f, {1}, 0},       // behind the spot
      {{0, 4, 3}, 0.5f, {1}, 0},        // beside the cone, in its range
      {{0, 0, 10.4f}, 0.5f, {2, 1}, 1}, // its near face just inside the spot's range
      {{0, 0, 12}, 0.5f, {1}, 0},       // past it
      {{17, 0, 0}, 0.5f, {0, 1}, 0},    // inside the point light's sphere, far outside the cone
      {{14, 0, 0}, 0.5f, {1}, 0},       // outside it
      {{10, 0, 0}, 6.0f, {2, 0, 1}, 1}, // a large box meets all three
  };
  for (const Case& c : cases) {
    const LightList l = lights_reaching(s, box(c.centre, c.half));
    EXPECT_EQ(indices(l), c.lights) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    EXPECT_EQ(shadowed(l), c.shadowed) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
  }
  EXPECT_EQ(indices(lights_reaching(s, Bounds{})), (std::vector<int>{2, 0, 1})) << "no box: every light";
  FrameShading unshadowed = s;
  unshadowed.shadow_atlas = 0;
  EXPECT_EQ(shadowed(lights_reaching(unshadowed, box({0, 0, 5}, 0.5f))), 0) << "no atlas: nothing is shadowed";
}

TEST(LightGrid, ThePixelsCellHoldsTheLightsNearItAndNoOther) {
  // The camera's own projection: left-handed, looking along +z from 1.6 m up.
  const glm::vec3 eye(0, 1.6f, 0);
  const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f) *
                       glm::lookAtLH(eye, eye + glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
  for (const glm::vec3 at : {glm::vec3(0.3f, 1.8f, 3), glm::vec3(2, 1, 12), glm::vec3(-8, 5, 14), glm::vec3(10, 0, 90)}) {
    FrameShading s;
    s.light_count = 2;
    s.position[0] = {at, 0};
    s.direction[0] = {0, 0, 1, 0.2f};
    s.position[1] = {at - glm::vec3(0, 0, 40), 0};  // behind the camera, or far from the first
    s.direction[1] = {0, 0, 1, 0.2f};
    const LightGridCells grid = fill_light_grid(s, vp, eye);
    ASSERT_EQ(grid.cells.size(), size_t(kLightGridColumns * kLightGridRows * kLightGridSlices));
    // Where the shader looks the pixel at `at` up: its tile on the screen, its slice by depth.
    const glm::vec4 clip = vp * glm::vec4(at, 1);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const int column = int((ndc.x * 0.5f + 0.5f) * float(kLightGridColumns));
    const int row = int((ndc.y * 0.5f + 0.5f) * float(kLightGridRows));
    const int slice = light_grid_slice(glm::dot(at - eye, grid.forward), grid.near_clip);
    const LightList here = grid.cells[size_t((slice * kLightGridRows + row) * kLightGridColumns + column)];
    EXPECT_EQ(indices(here), std::vector<int>{0}) << at.x << " " << at.y << " " << at.z;
    int holding = 0;  // of all 2304
    for (const LightList& c : grid.cells) holding += indices(c).empty() ? 0 : 1;
    EXPECT_LE(holding, 16) << "a light 0.2 m across lies in a few cells; " << at.x << " " << at.y << " " << at.z;
  }
  EXPECT_NEAR(light_grid_slice(0.3f, 0.3f), 0, 0);
  EXPECT_EQ(light_grid_slice(kLightGridDepth * 2, 0.3f), kLightGridSlices - 1);
}

}  // namespace
