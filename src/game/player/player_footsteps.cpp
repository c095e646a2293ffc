#include "game/player/player_footsteps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace game {
namespace {
constexpr float kQuietest = 0.35f;   // creeping is this fraction of the walking volume
// The steps' own source: full volume at the listener a metre or two above, gone at 30 m.
constexpr float kFeetMinDistance = 2.0f;
constexpr float kFeetMaxDistance = 30.0f;
}  // namespace

void PlayerFootsteps::describe(engine::TypeInfo<PlayerFootsteps>& t) {
  using F = PlayerFootsteps;
  t.field("walker", &F::walker)
      .field("source", &F::source)
      .field("clips", &F::clips)
      .field("defaultSurface", &F::defaultSurface)
      .field("stride", &F::stride).min(0.05f)
      .field("stridePerSpeed", &F::stridePerSpeed).min(0)
      .field("minSpeed", &F::minSpeed).min(0)
      .field("volume", &F::volume).range(0, 1)
      .field("lastSurface", &F::lastSurface);
}

void PlayerFootsteps::on_create() {
  if (source) return;
  engine::AudioSource& feet = object().add_component<engine::AudioSource>();
  feet.spatial_blend = 1;
  feet.min_distance = kFeetMinDistance;
  feet.max_distance = kFeetMaxDistance;
  source = &feet;
}

void PlayerFootsteps::on_start() {
  if (!walker) walker = get_component<PlayerWalker>();
  if (!walker && transform().parent()) walker = transform().parent()->object().get_component<PlayerWalker>();
  if ((!walker || !source) && !warned_setup_) {
    warned_setup_ = true;
    engine::log_warningf("PlayerFootsteps on '{}': no {}; the player's steps are silent", object().name(),
                         walker ? "audio source" : "PlayerWalker on it or its parent");
  }
}

void PlayerFootsteps::on_frame() {
  PlayerWalker* w = walker.get();
  const engine::CharacterMover* mover = w ? w->capsule() : nullptr;
  if (!mover || !source) return;
  if (!w->grounded() || w->climbing()) {
    // The first step after a landing or a ladder comes half a stride on.
    travelled_ = stride * 0.5f;
    return;
  }
  const glm::vec3 v = mover->velocity();
  const float speed = std::sqrt(v.x * v.x + v.z * v.z);
  if (!(speed >= minSpeed)) {
    travelled_ = stride * 0.5f;
    return;
  }
  travelled_ += speed * world().time().delta;
  const float length = std::max(0.05f, stride + stridePerSpeed * speed);
  if (travelled_ < length) return;
  travelled_ = std::fmod(travelled_, length);
  step(speed);
}

std::string PlayerFootsteps::ground_surface() const {
  const PlayerWalker* w = walker.get();
  const engine::CharacterMover* mover = w ? w->capsule() : nullptr;
  engine::Physics* physics = world().find_service<engine::Physics>();
  if (!mover || !physics) return {};
  const glm::vec3 feet = mover->transform().position() - engine::kWorldUp * (w->capsule_height() * 0.5f);
  return footsteps::surface_under(*physics, *mover, feet);
}

PlayerFootsteps::Clip PlayerFootsteps::next_clip(const std::string& surface) {
  const std::vector<Clip> set = footsteps::clips_for(clips, surface, defaultSurface);
  if (set.empty()) return nullptr;
  // xorshift: a varied order of its own; never the same clip twice running when there are more.
  sequence_ ^= sequence_ << 13;
  sequence_ ^= sequence_ >> 17;
  sequence_ ^= sequence_ << 5;
  size_t i = sequence_ % set.size();
  if (set.size() > 1 && set[i].get() == last_clip_) i = (i + 1) % set.size();
  last_clip_ = set[i].get();
  return set[i];
}

void PlayerFootsteps::step(float speed) {
  const std::string surface = ground_surface();
  const Clip clip = next_clip(surface);
  if (!clip) {
    if (!warned_clips_) {
      warned_clips_ = true;
      engine::log_warningf("PlayerFootsteps on '{}': no clips for surface '{}' nor for the default '{}'",
                           object().name(), surface, defaultSurface);
    }
    return;
  }
  lastSurface = surface_of(*clip);
  // Slower than a walk is softer; a run is no louder than a walk (the stride says it).
  const float walking = walker && walker->walkSpeed > 0.0f ? walker->walkSpeed : speed;
  const float softness = std::clamp(speed / walking, kQuietest, 1.0f);
  source->play_once(clip, std::clamp(volume, 0.0f, 1.0f) * softness);
}

}  // namespace game
