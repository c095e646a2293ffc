#pragma once
// The lights the viewer shades with this frame: at most kMaxViewerLights, directional
// lights first, then point and spot lights by how near their reach comes to the eye.
// Lights of no intensity or colour are left out. Flickering lights need nothing special: their
// intensity is read afresh every frame, shadows and all. A scene without any light is drawn under
// one soft light from above, so that an unlit test scene is still readable.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "engine/render/light.h"

namespace engine {

class World;

inline constexpr int kMaxViewerLights = 8;

struct ShadingLight {
  LightType type = LightType::Point;
  glm::vec3 position{0, 0, 0};
  glm::vec3 direction{0, 0, 1};  // where it shines (spot and directional)
  glm::vec3 color{1, 1, 1};      // colour times intensity
  float range = 10;
  float cos_half_angle = 0.5f;   // spot cone
};

struct SceneLighting {
  std::vector<ShadingLight> lights;
  glm::vec3 ambient{0.06f, 0.065f, 0.08f};
  bool defaulted = false;  // the scene had no usable light
};

// `carried`, when given, is a light the viewer adds itself (the player's flashlight): it
// always comes first and counts against the limit.
SceneLighting gather_lights(World& world, const glm::vec3& eye, const ShadingLight* carried = nullptr);

// The player's flashlight: a warm spot from the left hand, a little left of and below the eye so
// that the shadows it throws show beside what casts them.
ShadingLight flashlight_from(const glm::vec3& eye, const glm::quat& rotation);

}  // namespace engine
