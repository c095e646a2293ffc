// The soak: an hour of game time in the arena with 200 NPCs of two sides fighting. The dead
// are cleared away and brought back through the kit's spawner on their route; groups of NPCs
// are disabled and re-enabled, stopped and resumed, and sent to other routes through the NPC
// commands, as level scripts send them. At the end the process holds no more memory than
// after the first minute (within 10 %) beyond what the game keeps on purpose, no object is
// left over, and the log has no error line but the expected ones.
//
// GAME_SOAK_MINUTES sets the game time (default 60, at least 2): the sanitizer build runs a
// shorter soak. The figures go to standard output for the issue notes.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/event_list.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/nav/navigation.h"
#include "engine/runtime/engine_setup.h"
#include "game/game_setup.h"
#include "game/kit/fleeting_effect.h"
#include "game/kit/waypoint_group.h"
#include "game/npc/ai.h"
#include "game/npc/ai_calls_change.h"
#include "bench/arena/arena.h"
#include "game/npc/damage_receiver.h"
#include "game/npc/npc_registry.h"
#include "game/npc/npc_spawner.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNpcs = 200;
constexpr float kFrame = 1.0f / 60.0f;    // s; the game's headless frame time
constexpr double kRespawnDelay = 5;       // s a body lies before it is cleared and replaced
constexpr float kSpawnSpread = 4;         // m around a waypoint of the route
constexpr double kCommandEvery = 15;      // s between two group commands
constexpr double kReenableAfter = 5;      // s a disabled group stays off
constexpr double kResumeAfter = 8;        // s a stopped group stands
constexpr double kMemorySlack = 0.10;     // growth allowed beyond what the game keeps

// Error lines the soak may see, and why they are right: the text's start and end.
struct ExpectedError {
  std::string starts, ends;
};
const std::vector<ExpectedError> kExpectedErrors = {
    // A route change sent to a group while one of it lies dead (its body not yet cleared):
    // the dead brain is off, so its re-enable is refused, once for each NPC object.
    {"AI on 'NPC", "': routine 'ReenableAI' not started, the NPC is disabled"},
    // A route change reaching a spawned NPC that walks its old route backwards: its waypoint is
    // not on the new route, there is no waypoint before it, and it stands watch (once for each
    // NPC object).
    {"AI on 'NPC", " is outside the route of 4; the NPC stands watch"},
};

int soak_minutes() {
  const char* text = std::getenv("GAME_SOAK_MINUTES");
  if (!text || !*text) return 60;
  char* end = nullptr;
  const long m = std::strtol(text, &end, 10);
  if (*end != '\0' || m < 2 || m > 24 * 60) {
    ADD_FAILURE() << "GAME_SOAK_MINUTES='" << text << "': a whole number of minutes from 2 to 1440";
    return 2;
  }
  return int(m);
}

size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * size_t(sysconf(_SC_PAGESIZE));
}

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

// Under AddressSanitizer the heap is its allocator's, which malloc's figures do not see, and
// the resident size holds its shadow and the quarantine of freed blocks, which fills for a
// long while: there the live heap is asked of the sanitizer and the resident size is only shown.
#ifdef SOAK_UNDER_ASAN
// The sanitizer runtime's own interface (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
constexpr bool kResidentMeasuresTheGame = false;
size_t heap_bytes() { return __sanitizer_get_current_allocated_bytes(); }
#else
constexpr bool kResidentMeasuresTheGame = true;
size_t heap_bytes() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}
#endif

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The heap an audio source takes on an object, added at run time as an NPC's set-up adds them.
double bytes_per_audio_source(engine::World& world) {
  constexpr int kCount = 1000;
  engine::SceneObject& probe = world.create_object("Audio probe");
  const size_t before = heap_bytes();
  for (int i = 0; i < kCount; ++i) probe.add_component<engine::AudioSource>();
  const size_t after = heap_bytes();
  world.destroy(probe);
  world.process_destroys();
  return double(after - std::min(after, before)) / kCount;
}

struct Census {
  size_t resident = 0, heap = 0;
  int objects = 0, audio_sources = 0, registered = 0;
  // How many NPCs stand or lie about at any moment depends on the fight, as do the shots'
  // fleeting effects, so the objects are counted apart: those in an NPC (alive or a body
  // waiting to be cleared), the effects, and the rest.
  int npc_objects = 0, effect_objects = 0, other_objects = 0, largest_npc = 0;
};

// The nearest of the object and its parents that carries a `C`.
template <typename C>
const engine::SceneObject* holder_of(const engine::SceneObject& o) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
    if (t->object().get_component<C>()) return &t->object();
  }
  return nullptr;
}

Census census(engine::World& world, game::NpcRegistry& registry) {
  Census c;
  c.resident = resident_bytes();
  c.heap = heap_bytes();
  c.objects = world.live_object_count();
  std::map<const engine::SceneObject*, int> per_npc;
  for (engine::SceneObject* o : world.objects()) {
    c.audio_sources += int(o->get_components<engine::AudioSource>().size());
    if (const engine::SceneObject* npc = holder_of<game::AI>(*o)) {
      ++c.npc_objects;
      ++per_npc[npc];
    } else if (holder_of<game::FleetingEffect>(*o)) {
      ++c.effect_objects;
    } else {
      ++c.other_objects;
    }
  }
  for (const auto& [npc, n] : per_npc) c.largest_npc = std::max(c.largest_npc, n);
  for (const auto& e : registry.npcs) c.registered += e ? 1 : 0;
  return c;
}

// One NPC place of the arena: whoever holds it now, and its route for a re-spawn.
struct Slot {
  engine::Ref<game::AI> ai;
  int route = 0;
  int32_t faction = 2;
  double died_at = -1;  // game time of the death not yet replaced
  std::string name;     // kept across re-spawns, for the log
};

class Soak {
 public:
  Soak() {
    data_dir_ = std::filesystem::temp_directory_path() / ("arena-soak-" + std::to_string(getpid()));
    engine::EngineOptions options;
    options.content_dir = engine::default_content_dir();
    options.data_dir = data_dir_.string();
    engine::LoadErrors errors;
    const bool engine_ok = engine::install_engine(world, options, errors);
    EXPECT_TRUE(engine_ok) << (errors.empty() ? "" : errors.front().text());
    EXPECT_TRUE(game::install_game(world));
    bench::ArenaOptions ao;
    ao.npcs = kNpcs;
    arena = bench::build_arena(world, ao);
    templates_[0] = &bench::make_npc_template(world, 2);
    templates_[1] = &bench::make_npc_template(world, 3);

    // A spawner for every route, and the level script's command lists.
    for (int r = 0; r < arena.routes; ++r) {
      engine::SceneObject* route = world.find("Route" + std::to_string(r));
      game::WaypointGroup* group = route ? route->get_component<game::WaypointGroup>() : nullptr;
      EXPECT_TRUE(group && group->count() > 0) << "route " << r;
      if (!group || group->count() == 0) continue;
      routes_.push_back(group);
      auto& spawner = world.create_object("Spawner" + std::to_string(r)).add_component<game::NpcSpawner>();
      spawner.spawnOnStart = false;
      spawner.waypointGroup = group;
      spawners_.push_back(&spawner);
    }
    engine::SceneObject& script = world.create_object("Level script");
    stop_resume_ = &script.add_component<game::AICallsChange>();
    change_route_ = &script.add_component<game::AICallsChange>();

    for (size_t i = 0; i < arena.npcs.size(); ++i) {
      Slot s;
      s.ai = arena.npcs[i];
      s.route = int(i) / ao.npcs_per_route;
      s.faction = arena.npcs[i]->combat.factionNum;
      s.name = arena.npcs[i]->object().name();
      slots_.push_back(s);
    }
  }
  ~Soak() {
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
  }

  double now() const { return world.time().time; }

  // The level script's work before a frame: re-spawns and the group commands.
  void script() {
    respawn_the_dead();
    if (now() >= next_command_) {
      next_command_ += kCommandEvery;
      command_next_group();
    }
    for (auto it = pending_.begin(); it != pending_.end() && it->first <= now();) {
      it->second.invoke();
      it = pending_.erase(it);
    }
  }

  engine::LogCapture log;
  engine::World world;
  bench::Arena arena;
  int deaths = 0, respawns = 0, disables = 0, stops = 0, route_changes = 0;

 private:
  void respawn_the_dead() {
    for (Slot& s : slots_) {
      game::AI* ai = s.ai.get();
      const game::DamageReceiver* receiver = ai ? ai->get_component<game::DamageReceiver>() : nullptr;
      if (ai && !(receiver && receiver->dead)) continue;
      if (s.died_at < 0) {
        s.died_at = now();
        ++deaths;
        continue;
      }
      if (now() - s.died_at < kRespawnDelay) continue;
      if (ai) world.destroy(ai->object());
      // A spot of its own near the route: copies made on one point would stand inside each
      // other, where no shot reaches them.
      game::NpcSpawner& spawner = *spawners_[size_t(s.route)];
      const auto waypoints = routes_[size_t(s.route)]->waypoints();
      const engine::Vec3 home = waypoints[size_t(rng_.range_i(0, int32_t(waypoints.size())))]->position();
      const engine::Vec3 near =
          home + engine::Vec3(rng_.range_f(-kSpawnSpread, kSpawnSpread), 0, rng_.range_f(-kSpawnSpread, kSpawnSpread));
      spawner.transform().set_position(arena.nav->nearest_point(near, 2 * kSpawnSpread).value_or(home));
      spawner.npcTemplate = templates_[s.faction == 2 ? 0 : 1];
      game::AI* fresh = spawner.spawn_npc();
      ASSERT_TRUE(fresh) << "the spawner of route " << s.route << " made no NPC";
      fresh->object().set_name(s.name);
      s.ai = fresh;
      s.died_at = -1;
      ++respawns;
    }
  }

  // The NPCs of one route's group as they are now, dead or alive: a level script's list does
  // not know who has fallen.
  std::vector<engine::Ref<game::AI>> group(int route) const {
    std::vector<engine::Ref<game::AI>> out;
    for (const Slot& s : slots_) {
      if (s.route == route && s.ai) out.push_back(s.ai);
    }
    return out;
  }

  static engine::EventList calls(engine::Component& target, const std::string& op) {
    engine::EventList list;
    list.entries.push_back({nullptr, &target, op, {}});
    return list;
  }

  // In turn: disable a group and enable it again later; stop a group and resume it later;
  // send a group to the next route. Each time the next route's group.
  void command_next_group() {
    const int route = command_count_ % int(routes_.size());
    const std::vector<engine::Ref<game::AI>> npcs = group(route);
    switch (command_count_++ % 3) {
      case 0: {
        engine::EventList off, on;
        for (const auto& ai : npcs) {
          off.entries.push_back({nullptr, engine::Ref<engine::Component>(ai.get()), "SetEnabled", false});
          on.entries.push_back({nullptr, engine::Ref<engine::Component>(ai.get()), "SetEnabled", true});
        }
        off.invoke();
        pending_.emplace(now() + kReenableAfter, std::move(on));
        ++disables;
        break;
      }
      case 1: {
        stop_resume_->AIList = npcs;
        calls(*stop_resume_, "StopResumeAI").invoke();
        pending_.emplace(now() + kResumeAfter, calls(*stop_resume_, "StopResumeAI"));
        ++stops;
        break;
      }
      default: {
        for (const auto& ai : npcs) ai->patrol.OtherWaypointGroup = routes_[size_t(route + 1) % routes_.size()];
        change_route_->AIList = npcs;
        calls(*change_route_, "ChangeWayPoint").invoke();
        ++route_changes;
        break;
      }
    }
  }

  std::filesystem::path data_dir_;
  engine::SceneObject* templates_[2] = {nullptr, nullptr};
  std::vector<game::WaypointGroup*> routes_;
  std::vector<game::NpcSpawner*> spawners_;
  game::AICallsChange* stop_resume_ = nullptr;
  game::AICallsChange* change_route_ = nullptr;
  std::vector<Slot> slots_;
  engine::Random rng_{7};
  std::multimap<double, engine::EventList> pending_;  // by the game time they are due
  double next_command_ = kCommandEvery;
  int command_count_ = 0;
};

TEST(ArenaSoak, AnHourOfFightingRespawnsAndCommandsKeepsMemoryFlat) {
  const int minutes = soak_minutes();
  const auto began = Clock::now();
  Soak soak;
  const double source_bytes = bytes_per_audio_source(soak.world);
  Census first, last;
  double first_minute_wall = 0, last_minute_began = 0;
  const double end = 60.0 * minutes;
  while (soak.now() < end) {
    soak.script();
    if (testing::Test::HasFatalFailure()) return;
    soak.world.step(kFrame);
    if (first.resident == 0 && soak.now() >= 60) {
      first = census(soak.world, *soak.arena.registry);
      first_minute_wall = seconds_since(began);
    }
    if (last_minute_began == 0 && soak.now() >= end - 60) last_minute_began = seconds_since(began);
  }
  last = census(soak.world, *soak.arena.registry);
  const double wall = seconds_since(began);

  // What the game keeps on purpose: every run of an NPC's set-up on enable adds five audio
  // sources to it and none goes until the NPC does, so each re-enabled NPC that lives on holds
  // five more. Nothing else in the arena is meant to grow.
  const double kept = std::max(0, last.audio_sources - first.audio_sources) * source_bytes;
  const double growth = (double(last.resident) - double(first.resident)) / double(first.resident);
  const double heap_growth = (double(last.heap) - double(first.heap)) / double(first.heap);
  std::printf("soak: %d min of game time at %.4f s a frame, %d NPCs\n", minutes, double(kFrame), kNpcs);
  std::printf("soak: resident after 1 min %.2f MiB, at the end %.2f MiB, growth %+.2f %%\n",
              mib(double(first.resident)), mib(double(last.resident)), 100 * growth);
  std::printf("soak: heap after 1 min %.2f MiB, at the end %.2f MiB, growth %+.2f %%\n", mib(double(first.heap)),
              mib(double(last.heap)), 100 * heap_growth);
  std::printf("soak: audio sources %d -> %d (%.0f bytes each, %.3f MiB kept on purpose)\n", first.audio_sources,
              last.audio_sources, source_bytes, mib(kept));
  std::printf("soak: objects %d -> %d (in NPCs %d -> %d, shot effects %d -> %d, the rest %d -> %d), registered NPCs "
              "%d -> %d\n",
              first.objects, last.objects, first.npc_objects, last.npc_objects, first.effect_objects,
              last.effect_objects, first.other_objects, last.other_objects, first.registered, last.registered);
  std::printf("soak: deaths %d, re-spawns %d, groups disabled and re-enabled %d, stopped and resumed %d, sent to "
              "another route %d\n",
              soak.deaths, soak.respawns, soak.disables, soak.stops, soak.route_changes);
  std::printf("soak: wall time %.1f s (first minute %.2f s, last minute %.2f s)\n", wall, first_minute_wall,
              wall - last_minute_began);

  if (kResidentMeasuresTheGame) {
    EXPECT_LE(double(last.resident), double(first.resident) * (1 + kMemorySlack) + kept);
  } else {
    std::printf("soak: the resident size is not checked under AddressSanitizer (its quarantine grows it)\n");
  }
  EXPECT_LE(double(last.heap), double(first.heap) * (1 + kMemorySlack) + kept);
  // Nothing is left over when a body is cleared away, and no NPC gathers objects as it lives.
  EXPECT_EQ(last.other_objects, first.other_objects);
  EXPECT_LE(last.largest_npc, first.largest_npc);
  EXPECT_LE(last.registered, kNpcs);
  // The soak did what it says: the spawner replaced the dead many times over, and every kind
  // of command went out.
  EXPECT_GE(soak.respawns, kNpcs);
  EXPECT_GT(soak.disables, 0);
  EXPECT_GT(soak.stops, 0);
  EXPECT_GT(soak.route_changes, 0);

  std::map<std::string, int> unexpected;
  int expected = 0;
  for (const engine::LogLine& l : soak.log.lines()) {
    if (l.level != engine::LogLevel::Error) continue;
    const bool listed = std::any_of(kExpectedErrors.begin(), kExpectedErrors.end(), [&](const ExpectedError& e) {
      return l.text.starts_with(e.starts) && l.text.ends_with(e.ends);
    });
    if (listed) {
      ++expected;
    } else {
      ++unexpected[l.text];
    }
  }
  std::printf("soak: log lines %zu, expected error lines %d\n", soak.log.lines().size(), expected);
  for (const auto& [text, n] : unexpected) ADD_FAILURE() << "unexpected error line (x" << n << "): " << text;
}

}  // namespace
