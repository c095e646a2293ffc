/*
 * Picks footstep clips by the material of the ground. The ray probe yields a surface name, and the
 * clip filter matches that name, then a fallback, against the names of the clips. Nothing is kept
 * between calls.
 */
#include "game/audio/footstep_surface.h"

#include <algorithm>

#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/surface.h"

namespace game::footsteps {
namespace {
constexpr float kProbeAbove = 0.3f;  // the ground ray starts this far above the feet...
constexpr float kProbeBelow = 0.5f;  // ...and reaches this far below them
}  // namespace

std::string surface_of(const engine::AudioClip& clip) {
  // A name without '_' is its own set, so "planks" and "planks_1" both belong to "planks".
  const size_t cut = clip.name.rfind('_');
  return cut == std::string::npos ? clip.name : clip.name.substr(0, cut);
}

std::vector<Clip> clips_for(const std::vector<Clip>& clips, const std::string& surface, const std::string& fallback) {
  for (const std::string* name : {&surface, &fallback}) {
    if (name->empty()) continue;
    std::vector<Clip> out;
    for (const Clip& c : clips) {
      // Null entries are dropped here, so callers get only clips they can dereference, in list
      // order.
      if (c && surface_of(*c) == *name) out.push_back(c);
    }
    if (!out.empty()) return out;
  }
  return {};
}

bool several_surfaces(const std::vector<Clip>& clips) {
  const auto first = std::find_if(clips.begin(), clips.end(), [](const Clip& c) { return c != nullptr; });
  if (first == clips.end()) return false;
  const std::string surface = surface_of(**first);
  return std::any_of(first + 1, clips.end(), [&](const Clip& c) { return c && surface_of(*c) != surface; });
}

std::string surface_under(engine::Physics& physics, const engine::Collider& self, const engine::Vec3& feet) {
  // The ray is 0.3 + 0.5 = 0.8 long, so it ends 0.5 below the feet.
  const auto hit = physics.obstacle_ray(self, feet + engine::kWorldUp * kProbeAbove, -engine::kWorldUp,
                                        kProbeAbove + kProbeBelow);
  return hit && hit->collider ? engine::Surface::of(*hit->collider) : std::string();
}

}  // namespace game::footsteps
