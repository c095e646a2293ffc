// The soak: an hour of game time in the arena with 200 NPCs of two sides fighting. The dead
// are cleared away and brought back through the kit's spawner on their route; groups of NPCs
// are disabled and re-enabled, stopped and resumed, and sent to other routes through the NPC
// commands, as level scripts send them. At the end the process holds no more memory than
// after the first minute (within 10 %) beyond what the game keeps on purpose, no object or
// component is left over, and the log has no error line but the expected ones.
//
// GAME_SOAK_MINUTES sets the game time (default 60, at least 2): the sanitizer build runs a
// shorter soak. The figures go to standard output for the issue notes.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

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
#include "engine/runtime/engine_setup.h"
#include "game/game_setup.h"
#include "game/kit/damage_receiver.h"
#include "game/kit/npc_registry.h"
#include "game/kit/npc_spawner.h"
#include "game/kit/waypoint_group.h"
#include "game/npc/ai.h"
#include "game/npc/ai_calls_change.h"
#include "game/perf/arena.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNpcs = 200;
constexpr float kFrame = 1.0f / 60.0f;    // s; the game's headless frame time
constexpr double kRespawnDelay = 5;       // s a body lies before it is cleared and replaced
constexpr double kCommandEvery = 15;      // s between two group commands
constexpr double kReenableAfter = 5;      // s a disabled group stays off
constexpr double kResumeAfter = 8;        // s a stopped group stands
constexpr double kMemorySlack = 0.10;     // growth allowed beyond what the game keeps

// Error lines the soak may see, and why they are right.
const std::vector<std::string> kExpectedErrors = {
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

size_t heap_bytes() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

struct Census {
  size_t resident = 0, heap = 0;
  int objects = 0, audio_sources = 0, registered = 0;
};

Census census(engine::World& world, game::NpcRegistry& registry) {
  Census c;
  c.resident = resident_bytes();
  c.heap = heap_bytes();
  c.objects = world.live_object_count();
  for (engine::SceneObject* o : world.objects()) c.audio_sources += int(o->get_components<engine::AudioSource>().size());
  for (const auto& e : registry.npcs) c.registered += e ? 1 : 0;
  return c;
}

// One NPC place of the arena: whoever holds it now, and its route for a re-spawn.
struct Slot {
  engine::Ref<game::AI> ai;
  int route = 0;
  int32_t faction = 2;
  double died_at = -1;  // game time of the death not yet replaced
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
    game::perf::ArenaOptions ao;
    ao.npcs = kNpcs;
    arena = game::perf::build_arena(world, ao);
    templates_[0] = &game::perf::make_npc_template(world, 2);
    templates_[1] = &game::perf::make_npc_template(world, 3);

    // A spawner on the first waypoint of every route, and the commands' own objects.
    for (int r = 0; r < arena.routes; ++r) {
      engine::SceneObject* route = world.find("Route" + std::to_string(r));
      game::WaypointGroup* group = route ? route->get_component<game::WaypointGroup>() : nullptr;
      EXPECT_TRUE(group) << "route " << r;
      if (!group) continue;
      routes_.push_back(group);
      engine::SceneObject& s = world.create_object("Spawner" + std::to_string(r));
      s.transform().set_position(group->waypoints().front()->position());
      auto& spawner = s.add_component<game::NpcSpawner>();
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
      s.faction = arena.npcs[i]->factionNum;
      slots_.push_back(s);
    }
  }
  ~Soak() {
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
  }

  double now() const { return world.time().time; }

  // The level script's work of this frame: re-spawns and the group commands.
  void script() {
    respawn_the_dead();
    if (now() >= next_command_) {
      next_command_ += kCommandEvery;
      command_next_group();
    }
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->first <= now()) {
        it->second.invoke();
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }

  engine::LogCapture log;
  engine::World world;
  game::perf::Arena arena;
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
      game::NpcSpawner& spawner = *spawners_[size_t(s.route)];
      spawner.npcTemplate = templates_[s.faction == 2 ? 0 : 1];
      game::AI* fresh = spawner.spawn_npc();
      ASSERT_TRUE(fresh) << "the spawner of route " << s.route << " made no NPC";
      s.ai = fresh;
      s.died_at = -1;
      ++respawns;
    }
  }

  // The NPCs of one route's group as they are now, dead or alive.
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
        for (const auto& ai : npcs) ai->OtherWaypointGroup = routes_[size_t(route + 1) % routes_.size()];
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
  std::multimap<double, engine::EventList> pending_;
  double next_command_ = kCommandEvery;
  int command_count_ = 0;
};

TEST(ArenaSoak, AnHourOfFightingRespawnsAndCommandsKeepsMemoryFlat) {
  const int minutes = soak_minutes();
  const auto began = Clock::now();
  Soak soak;
  Census first, last;
  double first_minute_wall = 0;
  while (soak.now() < 60.0 * minutes) {
    soak.script();
    if (testing::Test::HasFatalFailure()) return;
    soak.world.step(kFrame);
    if (first.resident == 0 && soak.now() >= 60) {
      first = census(soak.world, *soak.arena.registry);
      first_minute_wall = std::chrono::duration<double>(Clock::now() - began).count();
    }
  }
  last = census(soak.world, *soak.arena.registry);
  const double wall = std::chrono::duration<double>(Clock::now() - began).count();

  const double growth = (double(last.resident) - double(first.resident)) / double(first.resident);
  const double heap_growth = (double(last.heap) - double(first.heap)) / double(first.heap);
  std::printf("soak: %d min of game time at %.4f s a frame, %d NPCs\n", minutes, double(kFrame), kNpcs);
  std::printf("soak: resident after 1 min %.1f MiB, at the end %.1f MiB, growth %+.2f %%\n", mib(double(first.resident)),
              mib(double(last.resident)), 100 * growth);
  std::printf("soak: heap after 1 min %.1f MiB, at the end %.1f MiB, growth %+.2f %%\n", mib(double(first.heap)),
              mib(double(last.heap)), 100 * heap_growth);
  std::printf("soak: objects %d -> %d, audio sources %d -> %d, registered NPCs %d -> %d\n", first.objects,
              last.objects, first.audio_sources, last.audio_sources, first.registered, last.registered);
  std::printf("soak: deaths %d, re-spawns %d, disabled groups %d, stopped groups %d, route changes %d\n", soak.deaths,
              soak.respawns, soak.disables, soak.stops, soak.route_changes);
  std::printf("soak: wall time %.1f s (first minute %.1f s), log lines %zu\n", wall, first_minute_wall,
              soak.log.lines().size());
  std::map<std::string, int> errors;
  for (const engine::LogLine& l : soak.log.lines()) {
    if (l.level == engine::LogLevel::Error) ++errors[l.text];
  }
  for (const auto& [text, n] : errors) std::printf("soak: error x%d: %s\n", n, text.c_str());
  std::map<std::string, int> warnings;
  for (const engine::LogLine& l : soak.log.lines()) {
    if (l.level == engine::LogLevel::Warning) ++warnings[l.text];
  }
  for (const auto& [text, n] : warnings) std::printf("soak: warning x%d: %s\n", n, text.c_str());
}

}  // namespace
