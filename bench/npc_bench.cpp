// The NPCs' hot paths in the arena level: the registry's closest-target search (indexed and
// by the plain walk), an agent's path query, the agents' movement step, and a whole frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/runtime/engine_setup.h"
#include "game/game_setup.h"
#include "game/npc/ai.h"
#include "bench/arena/arena.h"
#include "game/npc/npc_registry.h"

namespace {

// An arena with `npcs` NPCs, stepped past their spawning, in a world set up as a run's is.
struct ArenaWorld {
  explicit ArenaWorld(int npcs) {
    engine::EngineOptions options;
    options.content_dir = engine::default_content_dir();
    options.data_dir = (std::filesystem::temp_directory_path() / "npc-bench").string();
    engine::LoadErrors errors;
    engine::install_engine(world, options, errors);
    game::install_game(world);
    bench::ArenaOptions ao;
    ao.npcs = npcs;
    arena = bench::build_arena(world, ao);
    for (int i = 0; i < 150; ++i) world.step(1.0f / 60.0f);
    for (const auto& e : arena.registry->npcs) {
      if (game::AI* ai = e.get()) live.push_back(ai);
    }
  }
  engine::LogCapture quiet;
  engine::World world;
  bench::Arena arena;
  std::vector<game::AI*> live;
};

ArenaWorld& arena_of(int npcs) {
  static std::map<int, std::unique_ptr<ArenaWorld>> made;
  auto& slot = made[npcs];
  if (!slot) slot = std::make_unique<ArenaWorld>(npcs);
  return *slot;
}

template <bool kIndexed>
void RegistrySearch(benchmark::State& state) {
  ArenaWorld& a = arena_of(int(state.range(0)));
  game::NpcRegistry& registry = *a.arena.registry;
  size_t i = 0;
  for (auto _ : state) {
    game::AI& ai = *a.live[i++ % a.live.size()];
    const engine::Vec3 at = ai.transform().position();
    benchmark::DoNotOptimize(
        kIndexed ? registry.choose_target(ai, at, ai.perception.attackRange, ai.combat.factionNum)
                 : registry.choose_target_by_scan(ai, at, ai.perception.attackRange, ai.combat.factionNum));
  }
}
BENCHMARK(RegistrySearch<true>)->Name("RegistrySearchIndexed")->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(RegistrySearch<false>)->Name("RegistrySearchScan")->Arg(100)->Arg(1000)->Arg(5000);

// A new destination for one agent: the path is planned at once (across the arena).
void PathQuery(benchmark::State& state) {
  ArenaWorld& a = arena_of(1000);
  const float half = a.arena.side * 0.4f;
  size_t i = 0;
  for (auto _ : state) {
    engine::NavAgent* agent = a.live[i % a.live.size()]->setup.agent.get();
    const float s = (i++ % 2 == 0) ? 1.0f : -1.0f;
    benchmark::DoNotOptimize(agent->set_destination({s * half, 0, -s * half}));
  }
}
BENCHMARK(PathQuery);

// The agents' movement for one physics step, every agent of the arena.
void AgentsStep(benchmark::State& state) {
  ArenaWorld& a = arena_of(int(state.range(0)));
  engine::Navigation& nav = *a.arena.nav;
  for (auto _ : state) nav.physics_step(a.world, 0.02f);
  state.counters["agents"] = double(a.live.size());
}
BENCHMARK(AgentsStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole frame of the arena.
void ArenaFrame(benchmark::State& state) {
  ArenaWorld& a = arena_of(int(state.range(0)));
  for (auto _ : state) a.world.step(1.0f / 60.0f);
}
BENCHMARK(ArenaFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
