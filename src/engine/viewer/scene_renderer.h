#pragma once
// Draws the world's shapes with OpenGL 3.3: lit boxes, spheres, capsules, planes and mesh
// collider triangles, shaded per pixel by the scene's lights with shadows and fog, then the
// debug overlay's lines on top. Needs a current OpenGL 3.3 core context for its whole life.
#include <memory>
#include <string>

#include "engine/viewer/camera_view.h"

namespace engine {

class World;
class DebugDraw;

struct SceneStats {
  int drawables = 0;
  int lights = 0;
  bool default_light = false;
  int shadow_views = 0;  // views drawn into the shadow atlas
};

// What the viewer itself adds to a frame.
struct SceneFrame {
  bool flashlight = false;  // the player's flashlight is on
  unsigned frame = 0;       // moves the film grain
};

class SceneRenderer {
 public:
  // Null with the reason when the shaders do not build.
  static std::unique_ptr<SceneRenderer> create(std::string& error);
  ~SceneRenderer();

  // Draws into the bound framebuffer's `width` x `height` pixels: shadow maps, the lit scene
  // in a float target at the current quality level's render scale, then the post passes.
  SceneStats draw(World& world, const CameraView& view, int width, int height, const SceneFrame& frame = {});
  // The lines of a debug overlay, over everything already drawn.
  void draw_lines(const DebugDraw& draw, const CameraView& view, int width, int height);

 private:
  struct Impl;
  explicit SceneRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
