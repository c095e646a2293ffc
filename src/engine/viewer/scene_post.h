#pragma once
// The lit scene is drawn into a floating-point target (bright lights and emission may pass
// 1), then brought to the screen: bloom around what is brighter than white, tone mapping,
// the vignette, film grain and the red edge of pain.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/viewer/gl.h"

namespace engine {

struct PostSettings {
  bool bloom = true;
  bool vignette_and_grain = true;
  float hurt = 0;       // 0..1
  unsigned frame = 0;   // moves the grain
};

class ScenePost {
 public:
  static std::unique_ptr<ScenePost> create(std::string& error);
  ~ScenePost();

  // Binds the float target, sized `width` x `height` (the scaled scene), for drawing.
  void begin(int width, int height);
  // Draws the finished picture into `target`'s `out_width` x `out_height` pixels; returns the
  // full-screen passes it took.
  int finish(GLuint target, int out_width, int out_height, const PostSettings& settings);

 private:
  struct Impl;
  explicit ScenePost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
