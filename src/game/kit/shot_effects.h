#pragma once
// What a shot or a blast looks and sounds like: the muzzle's flash, the tracer along the
// shot, the mark or the puff where it lands, and an explosion's flash and bang. Each is a
// small object of its own that fades and removes itself (FleetingEffect); none has a
// collider, none draws from the game's random stream, so the game plays the same with or
// without them.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/math/types.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {

// The flash at a gun's muzzle: a bright quad and a short light pulse, riding on `gun` so it
// follows the view for its few frames. `size` scales it (a revolver's is larger).
void spawn_muzzle_flash(engine::World& world, engine::SceneObject& gun, const engine::Vec3& local_muzzle,
                        float size);

// A thin glowing streak from `from` to `to`, gone in a few frames.
void spawn_tracer(engine::World& world, const engine::Vec3& from, const engine::Vec3& to);

// Where a shot lands: on a body a red puff, elsewhere a dark mark on the surface (facing
// `normal`) with a little grey dust.
void spawn_impact(engine::World& world, const engine::Vec3& point, const engine::Vec3& normal, bool flesh);

// An explosion at `at`: the bang (positional, from there), an orange flash lighting the
// room and a fireball that fades. `strength` 1 is a hand grenade.
void spawn_blast(engine::World& world, const engine::Vec3& at, const std::shared_ptr<engine::AudioClip>& bang,
                 float strength);

}  // namespace game
