// Physics costs in a level-sized world: a walking mover and sight rays among many static
// colliders that never move (their placement is synced once and then skipped).
#include <benchmark/benchmark.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"

namespace {

using namespace engine;

// Owns the world that a benchmark runs in. Crates fill rows of 50, 4 units apart: crate 51 has
// column 1 and row 1, so it stands at x = -96, z = -96. The pointers are borrowed from `world` and
// are good only while this Level lives.
struct Level {
  explicit Level(int crates) {
    physics = &Physics::install(world);
    SceneObject& floor = world.create_object("floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.add_component<BoxCollider>().set_size({400, 1, 400});
    for (int i = 0; i < crates; ++i) {
      SceneObject& o = world.create_object("crate");
      o.transform().set_position({float(i % 50) * 4 - 100, 0.5f, float(i / 50) * 4 - 100});
      o.add_component<BoxCollider>();
    }
    SceneObject& player = world.create_object("player");
    player.transform().set_position({1, 0.05f, 1});
    mover = &player.add_component<CharacterMover>();
    mover->set_center({0, 1, 0});
    // Placing the colliders here, before the timed loop, keeps that one-off cost out of the first
    // iteration.
    physics->sync();
  }
  World world;
  Physics* physics = nullptr;
  CharacterMover* mover = nullptr;
};

void MoverStep(benchmark::State& state) {
  Level level(int(state.range(0)));
  float dir = 1;
  int i = 0;
  for (auto _ : state) {
    // Turns round at iteration 200, 400 and so on, so 200 steps of 0.05 take the mover about 10
    // units along x before it heads back.
    if (++i % 200 == 0) dir = -dir;
    level.mover->move({0.05f * dir, -0.02f, 0.03f});
  }
}
BENCHMARK(MoverStep)->Arg(100)->Arg(2000);

void SightRayAfterAMove(benchmark::State& state) {
  Level level(int(state.range(0)));
  float dir = 1;
  int i = 0;
  for (auto _ : state) {
    if (++i % 200 == 0) dir = -dir;
    level.mover->transform().translate_world({0.01f * dir, 0, 0});  // something moved this frame
    // The hits are not read, so without DoNotOptimize the compiler could drop the work being
    // timed.
    benchmark::DoNotOptimize(level.physics->raycast_all({-90, 1.5f, -90}, {1, 0, 1}, 60));
  }
}
BENCHMARK(SightRayAfterAMove)->Arg(100)->Arg(2000);

}  // namespace
