/*
 * Picks the lights a frame is shaded with. gather_lights puts the carried light first, ranks the
 * scene's usable lights by how close their reach comes to the eye and cuts the list at the limit.
 * flashlight_from builds a light fit to be passed in as the carried one.
 */
#include "engine/viewer/scene_lights.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

ShadingLight flashlight_from(const glm::vec3& eye, const glm::quat& rotation) {
  ShadingLight l;
  l.type = LightType::Spot;
  // Held low in the left hand, aimed at what the crosshair rests on a few metres off: out of
  // the gun's way, so the weapon and the arms throw no shadow across the beam.
  l.position = eye + rotation * glm::vec3(-0.2f, -0.12f, 0.1f);
  // Tilted slightly right and up to make up for the offset: the beam meets the view's centre line
  // some 6 to 7 metres ahead.
  l.direction = glm::normalize(rotation * glm::vec3(0.03f, 0.02f, 1.0f));
  l.color = glm::vec3(1.0f, 0.9f, 0.72f) * 2.6f;
  l.range = 22.0f;
  l.cos_half_angle = std::cos(glm::radians(24.0f));
  return l;
}

SceneLighting gather_lights(World& world, const glm::vec3& eye, const ShadingLight* carried) {
  SceneLighting out;
  if (carried) out.lights.push_back(*carried);
  // Remembers how many lights are not the scene's, so that a flashlight alone still brings in the
  // default light below.
  const size_t own = out.lights.size();
  struct Candidate {
    ShadingLight light;
    float order;
  };
  std::vector<Candidate> all;
  for (const Light* l : world.find_components<Light>()) {
    const glm::vec3 color = glm::vec3(l->color.x, l->color.y, l->color.z) * l->intensity;
    // Written as a negated test so that a NaN intensity is dropped too.
    if (!(l->intensity > 0) || !std::isfinite(l->intensity) || color == glm::vec3(0)) continue;
    ShadingLight s;
    s.type = l->type;
    s.position = l->transform().position();
    s.direction = l->transform().forward();
    s.color = glm::max(color, glm::vec3(0));
    s.range = std::max(l->range, 0.0f);
    // The angle spans the whole cone: 60 degrees gives cos 30, about 0.87. The clamp keeps the
    // half angle below 90.
    s.cos_half_angle = std::cos(glm::radians(std::clamp(l->spot_angle, 1.0f, 179.0f) * 0.5f));
    float order = -1e30f;  // directional lights reach everything
    if (s.type != LightType::Directional) {
      if (!(s.range > 0)) continue;
      // Negative inside the light's range. A lamp 20 m off with range 19 (1) goes before one 12 m
      // off with range 10 (2).
      order = glm::length(s.position - eye) - s.range;
    }
    all.push_back({s, order});
  }
  // Stable, so that equal lights, such as all directional ones, keep the order they were found in.
  std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
  for (const Candidate& c : all) {
    if (int(out.lights.size()) == kMaxViewerLights) break;
    out.lights.push_back(c.light);
  }
  if (out.lights.size() == own) {
    ShadingLight sun;
    sun.type = LightType::Directional;
    sun.direction = glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));
    sun.color = glm::vec3(0.8f);
    out.lights.push_back(sun);
    out.ambient = glm::vec3(0.3f);
    out.defaulted = true;
  }
  return out;
}

}  // namespace engine
