#pragma once
// The player's footsteps: a step every stride while the walker is on the ground and moving,
// each a one-shot on the feet's audio source, its clip from the set of the surface under the
// feet (game/audio/footstep_surface.h: the NPCs' steps choose the same way).
//
// Clips are picked by a sequence of this component's own, never the world's random numbers:
// footsteps must not change what anything else in the game draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "game/audio/footstep_surface.h"
#include "game/kit/player_walker.h"

namespace game {

class PlayerFootsteps final : public engine::Component {
  GAME_COMPONENT(PlayerFootsteps)

 public:
  using Clip = std::shared_ptr<engine::AudioClip>;
  static void describe(engine::TypeInfo<PlayerFootsteps>& t);

  engine::Ref<PlayerWalker> walker;          // none: the one on this object or its parent
  // None: one is added to this object on creation, placed in 3D (the player's own sources
  // before it keep their places, so what finds "the source on this object" still finds theirs).
  engine::Ref<engine::AudioSource> source;
  std::vector<Clip> clips;                   // every surface's steps, named "<surface>_<n>"
  std::string defaultSurface = footsteps::kDefaultSurface;  // for ground that names no surface, or one without clips
  // Metres between steps: stride + stridePerSpeed x speed, so a run takes longer strides
  // (1.6 m walking at 4 m/s, 2.2 m sprinting at 7 m/s).
  float stride = 0.9f;                       // [Limit: > 0]
  float stridePerSpeed = 0.18f;              // seconds [Limit: >= 0]
  float minSpeed = 0.5f;                     // slower than this (m/s) is standing still [Limit: >= 0]
  float volume = 0.8f;                       // at walking speed; quieter when creeping [Limit: 0..1]
  std::string lastSurface;                   // the surface of the last step (read-only)

  // The surface the ray down from the feet meets now; empty when it meets nothing or a collider
  // that names none.
  std::string ground_surface() const;
  // The clip the next step on `surface` would play (the default surface's when it has none);
  // null when neither has clips. Moves the pick sequence on.
  Clip next_clip(const std::string& surface);
  // The clip set a clip belongs to: its name up to the last '_' ("rusted_metal_2" -> "rusted_metal").
  static std::string surface_of(const engine::AudioClip& clip) { return footsteps::surface_of(clip); }

 protected:
  void on_create() override;
  void on_start() override;
  void on_frame() override;

 private:
  void step(float speed);

  float travelled_ = 0;   // metres on the ground since the last step
  uint32_t sequence_ = 0x9E3779B9u;
  const engine::AudioClip* last_clip_ = nullptr;
  bool warned_setup_ = false;
  bool warned_clips_ = false;
};

}  // namespace game
