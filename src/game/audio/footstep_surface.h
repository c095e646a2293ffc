#pragma once
// Footsteps that sound of the ground: the surface under the feet and the clips of that
// surface. The player's steps and the NPCs' choose alike, so both sound of the same floor.
//
// A surface is the material of the collider a short ray down from the feet meets (a Surface
// component on its object; the level scripts put one on floors). Its clip set is every clip
// named "<surface>_<n>" (planks_1, planks_2, ...), so a new surface needs only its clips.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/math/types.h"

namespace engine {
class Collider;
class Physics;
}  // namespace engine

namespace game::footsteps {

using Clip = std::shared_ptr<engine::AudioClip>;

// For ground that names no surface, or one without clips.
inline constexpr const char* kDefaultSurface = "concrete";

// The set a clip belongs to: its name up to the last '_' ("rusted_metal_2" -> "rusted_metal").
std::string surface_of(const engine::AudioClip& clip);
// The clips of `surface` among `clips`, else those of `fallback`; empty when neither has any
// (an empty name has none).
std::vector<Clip> clips_for(const std::vector<Clip>& clips, const std::string& surface, const std::string& fallback);
// Whether `clips` hold the steps of more than one surface: only then does the ground matter.
bool several_surfaces(const std::vector<Clip>& clips);
// The surface under `feet`: the material of the first obstacle for `self` that a ray from a
// little above them meets within a little below them (steps down, slopes); empty when it
// meets nothing or a collider that names none.
std::string surface_under(engine::Physics& physics, const engine::Collider& self, const engine::Vec3& feet);

}  // namespace game::footsteps
