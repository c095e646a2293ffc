#pragma once
// The viewer's own section of the debug overlay: frame rate, scene, clocks, where the view
// comes from and what is drawn; and every trigger volume as a wire frame, since triggers
// are invisible in play.
#include <glm/vec3.hpp>

#include <string>

#include "engine/viewer/viewer_hooks.h"

namespace engine {

// Filled by the viewer each frame; read by the overlay.
struct ViewerStats {
  float frame_time = 0;    // seconds, unscaled
  std::string view_source;
  glm::vec3 eye{0, 0, 0};
  int drawables = 0;
  int lights = 0;
  bool default_light = false;
  bool captured = false;
};

inline constexpr glm::vec4 kTriggerWireColor{0.3f, 1.0f, 0.4f, 0.6f};

// The overlay callback; `stats` must outlive its registration.
OverlayFn make_builtin_overlay(const ViewerStats& stats);

}  // namespace engine
