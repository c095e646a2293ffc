#pragma once
// Draws the world's shapes with OpenGL 3.3: lit boxes, spheres, capsules, planes and mesh
// collider triangles, shaded per pixel by the scene's lights with shadows and fog, then the
// debug overlay's lines on top. What lies outside a view (the camera's or a shadow view's) is
// not drawn in it; shapes of one kind go in one instanced draw (per material with pictures,
// when lit). Needs a current OpenGL 3.3 core (or GL ES 3.0) context for its whole life.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/viewer/camera_view.h"

namespace engine {

class World;
class DebugDraw;

struct SceneStats {
  int drawables = 0;      // shapes and model meshes in the scene
  int drawn = 0;          // of those, drawn in the camera's view (the rest are out of it)
  int lights = 0;
  bool default_light = false;
  int shadow_views = 0;   // views of the shadow atlas in use
  int shadow_passes = 0;  // of those, drawn again this frame (the rest were kept)
  int draw_calls = 0;     // every draw of the frame: shadow views, the lit scene, the post passes
  int64_t triangles = 0;  // in those draws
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
