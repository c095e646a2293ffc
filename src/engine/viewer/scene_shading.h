#pragma once
// The lighting every lit surface of the viewer shares (shapes and models): the scene's lights
// with their shadows, ambient light and distance fog. Shaders paste kShadingGlsl before their
// main and call shade(); bind_shading() sets its uniforms on the program in use.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>

#include "engine/viewer/gl.h"
#include "engine/viewer/scene_lights.h"

namespace engine {

inline constexpr int kMaxShadowViews = 16;  // the shadow atlas is 4 x 4 views
inline constexpr int kShadowAtlasColumns = 4;

struct FrameShading {
  int light_count = 0;
  std::array<glm::vec4, kMaxViewerLights> position{};   // xyz; w: 0 point, 1 spot, 2 directional
  std::array<glm::vec4, kMaxViewerLights> direction{};  // xyz where it shines; w: range
  std::array<glm::vec4, kMaxViewerLights> color{};      // rgb times intensity; w: cosine of the spot's half angle
  std::array<int, kMaxViewerLights> shadow_view{};      // first view in the atlas, -1: unshadowed
  std::array<glm::mat4, kMaxShadowViews> shadow_matrix{};  // world to the view's [0,1] cube
  GLuint shadow_atlas = 0;  // depth texture with comparison; 0: no shadows this frame
  int shadow_size = 0;      // pixels of one view
  int shadow_filter = 0;    // soft-edge radius in texels
  glm::vec3 ambient{0, 0, 0};
  glm::vec3 eye{0, 0, 0};
  glm::vec3 fog_color{0, 0, 0};
  float fog_density = 0;
  // Which lights reach each part of the view (scene_light_grid.h); 0: none this pass.
  GLuint light_grid = 0;
  glm::vec3 grid_forward{0, 0, 1};  // the view's direction
  float grid_near = 0.3f;           // the near plane's distance along it
  glm::vec2 grid_per_pixel{0, 0};   // grid columns and rows per pixel of the target
};

// Pasted into fragment shaders after their #version line.
extern const char* const kShadingGlsl;

// The light grid's texture unit: after the atlas (1) and the shapes' pictures (2, 3).
inline constexpr int kLightGridUnit = 4;

// Sets the shared uniforms on `program` (in use); the atlas goes to texture unit `unit`, the
// light grid to kLightGridUnit.
void bind_shading(GLuint program, const FrameShading& s, int unit);

}  // namespace engine
