// `game bench`: the game at scale. For each NPC count it builds the arena level in code, steps
// it headless at a fixed frame time and times every frame and its sections; then it compares
// the registry's indexed search with the plain scan, our navigation agents with Detour's
// crowd, and runs the first demo level for its headless speed and load time. One JSON object
// with every figure, and a short table on standard output.
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numeric>
#include <optional>

#include "bench/arena/arena.h"
#include "bench/command/bench.h"
#include "bench/command/bench_probe.h"
#include "bench/yardstick/nav_crowd_peer.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/model/model_cache.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/runtime/engine_setup.h"
#include "engine/scene/scene_manager.h"
#include "game/game_setup.h"
#include "game/npc/ai.h"
#include "game/npc/npc_registry.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

constexpr int kTurns = 4;  // turns in which the counts' measured frames are run

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

size_t heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// A folder of its own for preferences and saves, removed at the end.
struct ScratchFolder {
  ScratchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "game-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// A world with the engine and the game installed, as a real run has them.
bool install(engine::World& world, const BenchOptions& options, const std::string& data_dir) {
  engine::EngineOptions eo;
  eo.content_dir = options.content_dir;
  eo.data_dir = data_dir;
  eo.seed = options.seed;
  engine::LoadErrors errors;
  if (!engine::install_engine(world, eo, errors)) {
    for (const auto& e : errors) std::cerr << e.text() << "\n";
    return false;
  }
  return game::install_game(world);
}

// FNV-1a over the bytes of what the run left behind: every live object's name and world
// placement, in creation order. Two runs of the same build give the same digest, and so does
// a change that keeps behaviour (a faster search that picks the same targets).
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void vec(const glm::vec3& v) { bytes(&v, sizeof v); }
};

uint64_t world_digest(engine::World& world, const std::vector<engine::LogLine>& log) {
  Digest d;
  for (engine::SceneObject* o : world.objects()) {
    if (o->destroy_pending()) continue;
    d.bytes(o->name().data(), o->name().size());
    d.vec(o->transform().position());
    const glm::quat q = o->transform().rotation();
    d.bytes(&q, sizeof q);
  }
  for (const engine::LogLine& l : log) d.bytes(l.text.data(), l.text.size());
  return d.h;
}

// The set-up's problems: the error lines of its log, then the arena's own findings that are not
// among them (a navmesh that did not bake), each once.
void add_setup_errors(std::vector<std::string>& out, const std::vector<engine::LogLine>& log,
                      const std::vector<std::string>& found) {
  auto add = [&](const std::string& text) {
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
  };
  for (const engine::LogLine& l : log) {
    if (l.level == engine::LogLevel::Error) add(l.text);
  }
  for (const std::string& text : found) add(text);
}

struct CountResult {
  int npcs = 0;
  int alive = 0;
  double neighbours = 0;  // other live NPCs within kNeighbourRange of each, on average
  double mean = 0, p99 = 0, median = 0;
  double physics = 0, navigation = 0, routines = 0, components = 0, end_of_frame = 0, other = 0;
  double animation = 0;  // the NPCs' animators and held guns, part of `components`, timed apart
  double bytes_per_npc = 0;
  double setup_ms = 0, bake_ms = 0;
  float side = 0;
  int errors = 0, warnings = 0;
  std::vector<std::string> setup_errors;  // what made the arena unfit to measure (then nothing is)
  uint64_t digest = 0;
  double registry_naive_us = 0, registry_indexed_us = 0;
  int registry_searches = 0, registry_mismatches = 0;
  // Per game second of the measured frames: shots begun, paths planned, and NPCs on the move
  // (the mean count whose agent moves, which is moving NPC-seconds per second).
  double shots_per_s = 0, path_searches_per_s = 0, moving_npcs = 0;
};

// How crowded the arena is around its NPCs: the mean count of other live NPCs within the
// NPCs' attack range. Work per NPC follows it, so it must not grow with the count.
constexpr float kNeighbourRange = 30.0f;  // m

double mean_neighbours(const game::NpcRegistry& registry) {
  std::vector<engine::Vec3> at;
  for (const auto& e : registry.npcs) {
    if (const game::AI* ai = e.get(); ai && ai->active_and_enabled()) at.push_back(ai->transform().position());
  }
  if (at.empty()) return 0;
  // By cells of the range, so that the count itself stays linear.
  std::map<std::pair<int, int>, std::vector<size_t>> cells;
  auto cell_of = [](const engine::Vec3& p) {
    return std::pair(int(std::floor(p.x / kNeighbourRange)), int(std::floor(p.z / kNeighbourRange)));
  };
  for (size_t i = 0; i < at.size(); ++i) cells[cell_of(at[i])].push_back(i);
  size_t pairs = 0;
  for (size_t i = 0; i < at.size(); ++i) {
    const auto [cx, cz] = cell_of(at[i]);
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        auto it = cells.find({cx + dx, cz + dz});
        if (it == cells.end()) continue;
        for (size_t k : it->second) {
          if (k != i && glm::length(at[k] - at[i]) < kNeighbourRange) ++pairs;
        }
      }
    }
  }
  return double(pairs) / double(at.size());
}

// The same searches both ways, over the registry as the run left it: every live NPC asks for
// its target from where it stands, at its range, as its faction.
void compare_registry(game::NpcRegistry& registry, CountResult& r, int rounds) {
  std::vector<game::AI*> askers;
  for (const auto& e : registry.npcs) {
    if (game::AI* ai = e.get()) askers.push_back(ai);
  }
  if (askers.empty()) return;
  std::vector<game::NpcRegistry::Choice> by_scan(askers.size()), by_index(askers.size());
  std::vector<engine::Vec3> where(askers.size());
  for (size_t i = 0; i < askers.size(); ++i) where[i] = askers[i]->transform().position();
  volatile size_t sink = 0;
  auto time_us = [&](auto&& search, std::vector<game::NpcRegistry::Choice>& out) {
    const auto t = Clock::now();
    for (int k = 0; k < rounds; ++k) {
      for (size_t i = 0; i < askers.size(); ++i) {
        const game::AI& ai = *askers[i];
        out[i] = search(ai, where[i], ai.perception.attackRangeAmt, ai.combat.factionNum);
        sink = sink + (out[i].npc != nullptr);
      }
    }
    return ms_since(t) * 1000.0 / double(rounds * int(askers.size()));
  };
  r.registry_naive_us = time_us(
      [&](const game::AI& ai, const engine::Vec3& p, float range, int32_t f) {
        return registry.choose_target_by_scan(ai, p, range, f);
      },
      by_scan);
  r.registry_indexed_us = time_us(
      [&](const game::AI& ai, const engine::Vec3& p, float range, int32_t f) {
        return registry.choose_target(ai, p, range, f);
      },
      by_index);
  r.registry_searches = int(askers.size());
  for (size_t i = 0; i < askers.size(); ++i) r.registry_mismatches += by_scan[i] == by_index[i] ? 0 : 1;
}

// One NPC count's arena, alive while every count is measured. The counts' frames are run in
// turns of a few frames each, so that a machine that slows down or speeds up during the bench
// (other work on it) weighs on every count alike and not on the ones measured at that time.
struct CountRun {
  CountResult r;
  ScratchFolder scratch;
  std::unique_ptr<engine::World> world;
  Arena arena;
  SectionTimer timer;
  std::vector<double> frame_ms;
  std::vector<engine::LogLine> log;  // the lines written while this arena ran
  bool patrol = false;               // the one-faction arena
  std::vector<engine::Ref<game::AI>> npcs;  // the arena's NPCs, in creation order
  std::vector<char> aiming;          // each NPC's shot under way in the last frame seen
  long long shots = 0, moving_frames = 0;
  uint64_t searches = 0;
  double neighbours_before = 0;
  bool ok = false;

  // Runs `work` with the log's lines kept for this arena.
  template <typename F>
  void logged(F&& work) {
    engine::LogCapture capture;
    work();
    log.insert(log.end(), capture.lines().begin(), capture.lines().end());
  }
};

// Builds the arena and steps it past the NPCs' spawning.
void start_count(const BenchOptions& options, int npcs, bool patrol, CountRun& run) {
  CountResult& r = run.r;
  r.npcs = npcs;
  run.logged([&] {
    const auto setup_began = Clock::now();
    run.world = std::make_unique<engine::World>();
    engine::World& world = *run.world;
    if (!install(world, options, run.scratch.path)) {
      r.setup_errors.push_back("the engine or the game did not install");
      return;
    }
    ArenaOptions ao;
    ao.npcs = npcs;
    ao.seed = options.seed;
    ao.patrol_only = patrol;
    if (npcs >= options.wide_floor_from) ao.side = options.wide_floor_side;
    run.patrol = patrol;
    // The level's own heap (the floor's navmesh grows with its side, not with the NPCs) is left
    // out of the bytes per NPC.
    size_t heap_before = heap_in_use();
    ao.before_npcs = [&heap_before] { heap_before = heap_in_use(); };
    run.arena = build_arena(world, ao);
    for (game::AI* ai : run.arena.npcs) run.npcs.emplace_back(ai);
    r.side = run.arena.side;
    r.bake_ms = run.arena.bake_ms;
    if (!run.arena.ok()) return;
    const float dt = float(1.0 / options.fps);
    // Spawning, the blind second after it and the first attacks' wait are behind us after this.
    const int warm = int(std::lround(options.warmup_seconds * options.fps));
    for (int i = 0; i < warm; ++i) world.step(dt);
    r.setup_ms = ms_since(setup_began);
    r.bytes_per_npc = npcs > 0 ? double(heap_in_use() - std::min(heap_in_use(), heap_before)) / npcs : 0;
    run.neighbours_before = mean_neighbours(*run.arena.registry);
    run.frame_ms.reserve(size_t(options.frames));
    run.ok = true;
  });
  // Every error logged so far is the set-up's, and makes the figures meaningless.
  add_setup_errors(r.setup_errors, run.log, run.arena.setup_errors);
  if (!r.setup_errors.empty()) {
    run.ok = false;
    run.world.reset();
  }
}

// The next `frames` measured frames of an arena (out of line, so that a profiler can single
// them out).
[[gnu::noinline]] void measure_count(const BenchOptions& options, CountRun& run, int frames) {
  if (!run.ok) return;
  run.logged([&] {
    engine::World& world = *run.world;
    const float dt = float(1.0 / options.fps);
    world.set_frame_probe(&run.timer);
    std::vector<char>& aiming = run.aiming;
    aiming.resize(run.npcs.size(), 0);
    for (int i = 0; i < frames; ++i) {
      const uint64_t searches_before = run.arena.nav->path_searches();
      const auto t = Clock::now();
      world.step(dt);
      run.frame_ms.push_back(ms_since(t));
      run.searches += run.arena.nav->path_searches() - searches_before;
      // Outside the timed frame: a shot lasts many frames, so each one begun is seen once.
      for (size_t k = 0; k < run.npcs.size(); ++k) {
        const game::AI* ai = run.npcs[k].get();
        const bool alive = ai && ai->active_and_enabled();
        const char now_aiming = alive && !ai->combat.attackFinished;
        run.shots += now_aiming && !aiming[k];
        aiming[k] = now_aiming;
        const engine::NavAgent* agent = alive ? ai->setup.agent.get() : nullptr;
        run.moving_frames += agent && glm::length(agent->velocity()) > 0.1f;
      }
    }
    world.set_frame_probe(nullptr);
  });
}

// The figures of an arena whose frames are all measured; the arena goes.
CountResult finish_count(const BenchOptions& options, CountRun& run, bool compare) {
  CountResult& r = run.r;
  if (run.ok && !run.frame_ms.empty()) run.logged([&] {
    engine::World& world = *run.world;
    const std::vector<double>& frame_ms = run.frame_ms;
    const SectionTimer& timer = run.timer;
    const Arena& arena = run.arena;
    const double n = double(frame_ms.size());
    r.mean = std::accumulate(frame_ms.begin(), frame_ms.end(), 0.0) / n;
    std::vector<double> sorted = frame_ms;
    std::sort(sorted.begin(), sorted.end());
    r.p99 = sorted[size_t(std::ceil(0.99 * n)) - 1];
    r.median = sorted[sorted.size() / 2];
    using S = engine::FrameSection;
    r.physics = timer.service_ms(arena.physics) / n;
    r.navigation = timer.service_ms(arena.nav) / n;
    r.routines = timer.ms(S::Routines) / n;
    r.components = (timer.ms(S::Start) + timer.ms(S::PhysicsComponents) + timer.ms(S::Frame)) / n;
    r.end_of_frame = (timer.ms(S::Destroys) + timer.ms(S::EndOfFrame)) / n;
    double all = 0;
    for (int s = 0; s < engine::kFrameSectionCount; ++s) all += timer.ms(S(s));
    r.other = all / n - r.physics - r.navigation - r.routines - r.components - r.end_of_frame;
    for (const auto& e : arena.registry->npcs) r.alive += e ? 1 : 0;
    r.neighbours = (run.neighbours_before + mean_neighbours(*arena.registry)) / 2;
    r.digest = world_digest(world, run.log);
    constexpr int kAnimationPasses = 20;  // after the digest: each pass moves the animation on
    r.animation = animation_ms(arena, kAnimationPasses);
    const double game_s = n / options.fps;
    r.shots_per_s = double(run.shots) / game_s;
    r.path_searches_per_s = double(run.searches) / game_s;
    r.moving_npcs = double(run.moving_frames) / n;
    if (compare) compare_registry(*arena.registry, r, options.registry_rounds);
    run.world.reset();
  });
  run.world.reset();
  for (const engine::LogLine& l : run.log) {
    r.errors += l.level == engine::LogLevel::Error ? 1 : 0;
    r.warnings += l.level == engine::LogLevel::Warning ? 1 : 0;
  }
  return r;
}

struct AgentsResult {
  int agents = 0;
  double ours_ms = 0, crowd_ms = 0, crowd_plain_ms = 0;
  double ours_arrived = 0, crowd_arrived = 0, crowd_plain_arrived = 0;
  std::vector<std::string> setup_errors;  // as a count's: then nothing is measured
};

// Agents walking back and forth between two points of the arena's mesh, theirs and ours. One
// update per frame for each (our physics step is set to the frame time for this).
AgentsResult compare_agents(const BenchOptions& options, int count) {
  AgentsResult out;
  out.agents = count;
  ScratchFolder scratch;
  engine::LogCapture log;
  engine::World world;
  if (!install(world, options, scratch.path)) {
    out.setup_errors.push_back("the engine or the game did not install");
    return out;
  }
  ArenaOptions ao;
  ao.npcs = 0;
  ao.area_per_npc = 100;
  ao.min_side = std::sqrt(float(count) * ao.area_per_npc);
  ao.seed = options.seed;
  Arena arena = build_arena(world, ao);
  const std::vector<AgentJob> jobs = agent_jobs(arena, count, options.seed + 7);
  const float dt = float(1.0 / options.fps);
  world.time().fixed_delta = dt;
  const int frames = options.agent_frames;
  constexpr float kTurnAround = 1.0f;  // m from the end of the walk

  std::vector<engine::NavAgent*> agents;
  for (size_t i = 0; i < jobs.size(); ++i) {
    engine::SceneObject& o = world.create_object("Walker");
    o.transform().set_position(jobs[i].from);
    agents.push_back(&o.add_component<engine::NavAgent>());
  }
  world.step(dt);  // on the mesh
  add_setup_errors(out.setup_errors, log.lines(), arena.setup_errors);
  if (!out.setup_errors.empty()) return out;
  std::vector<bool> heading_to(jobs.size(), true);
  for (size_t i = 0; i < jobs.size(); ++i) agents[i]->set_destination(jobs[i].to);
  SectionTimer timer;
  world.set_frame_probe(&timer);
  int turns = 0;
  double retarget_ms = 0;  // new destinations are planned at once, outside the step
  for (int f = 0; f < frames; ++f) {
    world.step(dt);
    const auto t = Clock::now();
    for (size_t i = 0; i < jobs.size(); ++i) {
      const glm::vec3 goal = heading_to[i] ? jobs[i].to : jobs[i].from;
      const glm::vec3 p = agents[i]->transform().position();
      if (glm::length(glm::vec2(p.x - goal.x, p.z - goal.z)) < kTurnAround) {
        heading_to[i] = !heading_to[i];
        agents[i]->set_destination(heading_to[i] ? jobs[i].to : jobs[i].from);
        ++turns;
      }
    }
    retarget_ms += ms_since(t);
  }
  world.set_frame_probe(nullptr);
  out.ours_ms = (timer.service_ms(arena.nav) + retarget_ms) / frames;
  out.ours_arrived = double(turns) / double(std::max<size_t>(jobs.size(), 1));

  std::vector<CrowdJob> crowd_jobs;
  for (const auto& j : jobs) crowd_jobs.push_back({j.from, j.to});
  CrowdPeerResult with_avoidance = run_crowd_peer(*arena.nav, crowd_jobs, frames, dt, kTurnAround, true);
  CrowdPeerResult plain = run_crowd_peer(*arena.nav, crowd_jobs, frames, dt, kTurnAround, false);
  out.crowd_ms = with_avoidance.ms_per_frame;
  out.crowd_arrived = with_avoidance.turns_per_agent;
  out.crowd_plain_ms = plain.ms_per_frame;
  out.crowd_plain_arrived = plain.turns_per_agent;
  return out;
}

struct HeadlessRun {
  double game_seconds = 0;
  std::vector<double> frame_ms;  // wall time of each frame in the level
  double exit_frame_ms = 0;       // the frame that left the level (and loaded the next one)
  double exit_frame_seconds = 0;
  double wall_seconds() const { return std::accumulate(frame_ms.begin(), frame_ms.end(), 0.0) / 1000.0; }
  double speedup() const { return wall_seconds() > 0 ? game_seconds / wall_seconds() : 0.0; }
  double speedup_with_exit() const {
    const double wall = wall_seconds() + exit_frame_ms / 1000.0;
    return wall > 0 ? (game_seconds + exit_frame_seconds) / wall : 0.0;
  }
};

struct DemoResult {
  std::string level;
  std::string input;
  HeadlessRun headless;  // the median run
  std::vector<std::pair<std::string, double>> load_ms;
  std::vector<std::pair<std::string, double>> first_load_ms;  // the first, which reads the models
  std::vector<std::pair<std::string, double>> bake_ms;
  std::vector<std::string> setup_errors;  // why the demo was not measured, or what its loads logged
};

// The demo levels: the scenes of the build list after the menu (build index 1 on), or every
// scene when the list holds only the menu.
std::vector<std::string> demo_levels(engine::SceneManager& scenes) {
  std::vector<std::string> out;
  for (int i = 1; i < scenes.scene_count(); ++i) out.push_back(*scenes.scene_name(i));
  if (out.empty()) {
    for (int i = 0; i < scenes.scene_count(); ++i) out.push_back(*scenes.scene_name(i));
  }
  return out;
}

// The bot's input for a level: the file given, else content/bot/<Level>.json when there is one.
std::string level_input(const BenchOptions& options, const std::string& level) {
  if (!options.demo_input.empty()) return options.demo_input;
  const auto candidate = std::filesystem::path(options.content_dir) / "bot" / (level + ".json");
  return std::filesystem::exists(candidate) ? candidate.string() : std::string();
}

// One headless run of `level`: its frames' wall and game time.
bool run_level(const BenchOptions& options, const std::string& level, const std::optional<engine::InputScript>& script,
               bool from_menu, HeadlessRun& out) {
  ScratchFolder scratch;
  engine::LogCapture log;
  engine::World world;
  if (!install(world, options, scratch.path)) return false;
  if (script) world.service<engine::Input>().set_source(std::make_unique<engine::InputScriptPlayer>(*script));
  auto& scenes = world.service<engine::SceneManager>();
  if (!scenes.load_now(from_menu ? scenes.scene_name(0).value_or(level) : level)) return false;
  const float dt = float(1.0 / options.fps);
  constexpr double kMenuAllowance = 120;  // game seconds the bot may take to reach the level
  bool entered = false;
  while (world.time().time < options.demo_seconds + kMenuAllowance) {
    const bool in_level = scenes.active_scene_name() == level;
    if (entered && !in_level) break;  // the bot has left the level
    entered = entered || in_level;
    const double before = world.time().time;
    const auto t = Clock::now();
    world.step(dt);
    const double ms = ms_since(t);
    if (!in_level) continue;
    if (scenes.active_scene_name() != level) {
      // This frame loaded the next level: its cost is that level's load (load_ms), as the
      // frame that loaded this one is not counted either. Kept apart.
      out.exit_frame_ms = ms;
      out.exit_frame_seconds = world.time().time - before;
      break;
    }
    out.frame_ms.push_back(ms);
    out.game_seconds += world.time().time - before;
    if (out.game_seconds + 1e-9 >= options.demo_seconds && !from_menu) break;
  }
  return true;
}

bool run_demo(const BenchOptions& options, DemoResult& out) {
  auto fail = [&](std::string why) {
    out.setup_errors.push_back(std::move(why));
    return false;
  };
  std::vector<std::string> levels;
  {
    ScratchFolder scratch;
    engine::LogCapture log;
    engine::World world;
    if (!install(world, options, scratch.path)) return fail("the engine or the game did not install");
    levels = demo_levels(world.service<engine::SceneManager>());
  }
  if (!options.demo_level.empty()) levels.insert(levels.begin(), options.demo_level);
  if (levels.empty()) return fail("the build list names no level");

  // Load time: a fresh world each, as every scene load has. Models are shared across worlds, so
  // only a level's first load reads those the levels before it did not (the arena's are
  // forgotten first); that load is kept apart, and the median is of loads that share them.
  engine::ModelCache::instance().clear();
  for (const std::string& level : levels) {
    if (std::any_of(out.load_ms.begin(), out.load_ms.end(), [&](const auto& p) { return p.first == level; })) continue;
    std::vector<double> times, bakes;
    for (int k = 0; k < options.load_repeats; ++k) {
      ScratchFolder scratch;
      engine::LogCapture log;
      engine::World world;
      if (!install(world, options, scratch.path)) return fail("the engine or the game did not install");
      auto& nav = world.service<engine::Navigation>();
      const auto t = Clock::now();
      if (!world.service<engine::SceneManager>().load_now(level)) {
        std::cerr << "game bench: the level '" << level << "' does not load\n";
        add_setup_errors(out.setup_errors, log.lines(), {});
        return fail(fmt::format("the level '{}' does not load", level));
      }
      times.push_back(ms_since(t));
      const auto b = Clock::now();
      nav.bake();
      bakes.push_back(ms_since(b));
      add_setup_errors(out.setup_errors, log.lines(), {});
      if (!out.setup_errors.empty()) return false;
    }
    out.first_load_ms.emplace_back(level, times.front());
    std::sort(times.begin(), times.end());
    std::sort(bakes.begin(), bakes.end());
    out.load_ms.emplace_back(level, times[times.size() / 2]);
    out.bake_ms.emplace_back(level, bakes[bakes.size() / 2]);
  }

  // Headless speed: the first level with its bot input, at the game's fixed frame time. A
  // script of the level's own starts in it and every frame counts; the demo's playthrough
  // (content/bot/playthrough.json) starts at the menu, and only the frames in the level count.
  out.level = levels.front();
  out.input = level_input(options, out.level);
  bool from_menu = false;
  if (out.input.empty()) {
    const auto playthrough = std::filesystem::path(options.content_dir) / "bot" / "playthrough.json";
    if (std::filesystem::exists(playthrough)) {
      out.input = playthrough.string();
      from_menu = true;
    }
  }
  std::optional<engine::InputScript> script;
  if (!out.input.empty()) {
    std::vector<std::string> errors;
    script = engine::InputScript::load(out.input, errors);
    if (!script) {
      for (const auto& e : errors) std::cerr << e << "\n";
      return fail(fmt::format("the input script '{}' does not load", out.input));
    }
  }
  // The level's run is short (tens of milliseconds): the median of a few runs.
  std::vector<HeadlessRun> runs;
  for (int k = 0; k < std::max(options.demo_repeats, 1); ++k) {
    HeadlessRun run;
    if (!run_level(options, out.level, script, from_menu, run)) {
      return fail(fmt::format("the headless run of '{}' did not start", out.level));
    }
    runs.push_back(std::move(run));
  }
  std::sort(runs.begin(), runs.end(), [](const HeadlessRun& a, const HeadlessRun& b) { return a.speedup() < b.speedup(); });
  out.headless = runs[runs.size() / 2];
  return true;
}

// The figures of each count of one arena, a column per figure, into `j`.
void put_counts(Json& j, const std::vector<CountResult>& results) {
  auto column = [&](auto pick) {
    Json a = Json::array();
    for (const auto& r : results) a.push_back(pick(r));
    return a;
  };
  j["npc_counts"] = column([](const CountResult& r) { return r.npcs; });
  j["ms_per_frame_mean"] = column([](const CountResult& r) { return r.mean; });
  j["ms_per_frame_p99"] = column([](const CountResult& r) { return r.p99; });
  j["ms_per_frame_median"] = column([](const CountResult& r) { return r.median; });
  j["phase_ms"] = {{"physics", column([](const CountResult& r) { return r.physics; })},
                   {"navigation", column([](const CountResult& r) { return r.navigation; })},
                   {"routines", column([](const CountResult& r) { return r.routines; })},
                   {"components", column([](const CountResult& r) { return r.components; })},
                   {"animation", column([](const CountResult& r) { return r.animation; })},
                   {"end_of_frame", column([](const CountResult& r) { return r.end_of_frame; })},
                   {"other", column([](const CountResult& r) { return r.other; })}};
  j["shots_per_s"] = column([](const CountResult& r) { return r.shots_per_s; });
  j["path_searches_per_s"] = column([](const CountResult& r) { return r.path_searches_per_s; });
  j["moving_npcs"] = column([](const CountResult& r) { return r.moving_npcs; });
  // The two passes whose work follows the NPCs on the move, per moving NPC: nothing when none moved.
  auto per_moving_ns = [](double ms, double moving) -> Json {
    if (!(moving > 0)) return nullptr;
    return ms * 1e6 / moving;
  };
  j["nav_ns_per_moving_agent"] =
      column([&](const CountResult& r) { return per_moving_ns(r.navigation, r.moving_npcs); });
  j["physics_ns_per_moving_npc"] =
      column([&](const CountResult& r) { return per_moving_ns(r.physics, r.moving_npcs); });
  j["bytes_per_npc_by_count"] = column([](const CountResult& r) { return r.bytes_per_npc; });
  j["alive_at_end"] = column([](const CountResult& r) { return r.alive; });
  j["neighbours_within_30m"] = column([](const CountResult& r) { return r.neighbours; });
  j["arena_side_m"] = column([](const CountResult& r) { return r.side; });
  j["arena_bake_ms"] = column([](const CountResult& r) { return r.bake_ms; });
  j["state_digest"] = column([](const CountResult& r) { return fmt::format("{:016x}", r.digest); });
  j["log_errors"] = column([](const CountResult& r) { return r.errors; });
  j["setup_errors"] = column([](const CountResult& r) { return r.setup_errors; });
}

}  // namespace

BenchStatus bench_command(const BenchOptions& options) {
  engine::LogSinkOptions quiet;
  quiet.console = false;
  engine::configure_log(quiet);
  if (options.counts.empty()) {
    std::cerr << "game bench: --counts lists no NPC count\n";
    return BenchStatus::BadInput;
  }
  const auto began = Clock::now();
  // The registry and the agents are compared at the largest count up to 5000 (the wide floor's
  // counts would only make the plain scan slow).
  constexpr int kCompareUpTo = 5000;
  int largest = -1;
  for (int n : options.counts) largest = n <= kCompareUpTo ? std::max(largest, n) : largest;
  if (largest < 0) largest = *std::min_element(options.counts.begin(), options.counts.end());
  std::vector<CountResult> results, patrol_results;
  {
    // The fight arena's counts, then the patrol arena's, all alive while measured.
    std::vector<std::unique_ptr<CountRun>> runs;
    for (bool patrol : {false, true}) {
      for (int n : options.counts) {
        runs.push_back(std::make_unique<CountRun>());
        start_count(options, n, patrol, *runs.back());
      }
    }
    // Turns of a quarter of the frames: a count's first frame after the others' turns finds
    // its memory out of the caches, so the turns stay long.
    const int turn = std::max(1, (options.frames + kTurns - 1) / kTurns);
    for (int done = 0; done < options.frames; done += turn) {
      for (auto& run : runs) measure_count(options, *run, std::min(turn, options.frames - done));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
      const bool patrol = runs[i]->patrol;
      const int npcs = runs[i]->r.npcs;
      std::vector<CountResult>& into = patrol ? patrol_results : results;
      into.push_back(finish_count(options, *runs[i], !patrol && npcs == largest));
      runs[i].reset();
      const CountResult& r = into.back();
      const char* arena = patrol ? "patrol" : "fight";
      if (!r.setup_errors.empty()) {
        std::cerr << fmt::format("  {} {:>5} NPCs: not measured, the set-up failed: {}\n", arena, r.npcs,
                                 r.setup_errors.front());
        continue;
      }
      std::cerr << fmt::format("  {} {:>5} NPCs: {:.3f} ms/frame (p99 {:.3f}), {} alive, set-up {:.0f} ms\n", arena,
                               r.npcs, r.mean, r.p99, r.alive, r.setup_ms);
    }
  }
  const CountResult& big = *std::find_if(results.begin(), results.end(), [&](const auto& r) { return r.npcs == largest; });
  const AgentsResult agents = compare_agents(options, options.agent_count > 0 ? options.agent_count : largest);
  DemoResult demo;
  const bool demo_ok = run_demo(options, demo);
  const double total_s = ms_since(began) / 1000.0;

  Json j;
  put_counts(j, results);
  j["bytes_per_npc"] = big.bytes_per_npc;
  // The heap moved into large pages after each arena's set-up (the whole heap so far).
  j["registry_naive_us"] = big.registry_naive_us;
  j["registry_indexed_us"] = big.registry_indexed_us;
  j["registry_searches"] = big.registry_searches;
  j["registry_mismatches"] = big.registry_mismatches;
  j["crowd_ms_per_frame"] = agents.crowd_ms;
  j["agents_ms_per_frame"] = agents.ours_ms;
  j["crowd_without_avoidance_ms_per_frame"] = agents.crowd_plain_ms;
  j["agents_compared"] = agents.agents;
  j["walks_per_agent"] = {{"ours", agents.ours_arrived},
                          {"crowd", agents.crowd_arrived},
                          {"crowd_without_avoidance", agents.crowd_plain_arrived}};
  if (demo_ok) {
    const HeadlessRun& h = demo.headless;
    j["headless_speedup"] = h.speedup();
    j["headless_level"] = demo.level;
    j["headless_input"] = demo.input;
    j["headless_game_seconds"] = h.game_seconds;
    j["headless_frames"] = h.frame_ms.size();
    j["headless_frame_ms"] = {{"mean", h.frame_ms.empty() ? 0.0 : h.wall_seconds() * 1000.0 / double(h.frame_ms.size())},
                              {"max", h.frame_ms.empty() ? 0.0 : *std::max_element(h.frame_ms.begin(), h.frame_ms.end())}};
    j["headless_runs"] = options.demo_repeats;
    j["headless_exit_frame_ms"] = h.exit_frame_ms;
    j["headless_speedup_with_exit_frame"] = h.speedup_with_exit();
    j["load_ms"] = Json::object();
    for (const auto& [level, ms] : demo.load_ms) j["load_ms"][level] = ms;
    j["first_load_ms"] = Json::object();
    for (const auto& [level, ms] : demo.first_load_ms) j["first_load_ms"][level] = ms;
    j["bake_ms"] = Json::object();
    for (const auto& [level, ms] : demo.bake_ms) j["bake_ms"][level] = ms;
  } else {
    j["headless_speedup"] = nullptr;
    j["load_ms"] = nullptr;
  }
  j["patrol"] = Json::object();
  put_counts(j["patrol"], patrol_results);
  j["agents_setup_errors"] = agents.setup_errors;
  j["demo_setup_errors"] = demo.setup_errors;
  j["frames"] = options.frames;
  j["fps"] = options.fps;
  j["seed"] = options.seed;
  j["bench_seconds"] = total_s;

  if (!options.json.empty()) {
    std::ofstream f(options.json);
    f << j.dump(2) << "\n";
    if (!f) {
      std::cerr << "game bench: cannot write '" << options.json << "'\n";
      return BenchStatus::Failed;
    }
  }
  std::cout << bench_table(j);
  return bench_failures(j).empty() ? BenchStatus::Ok : BenchStatus::Failed;
}

}  // namespace bench
