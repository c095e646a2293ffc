#pragma once
// `game bench`: the scaling harness (see bench_command.cpp).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct BenchOptions {
  std::string json;                            // --json FILE: where the figures go (none: table only)
  std::vector<int> counts{10, 100, 1000, 5000, 20000};  // --counts: NPCs per arena [Limit: each >= 0]
  int wide_floor_from = 20000;                 // counts of at least this many stand on the wide floor
  float wide_floor_side = 2000;                // m; the wide floor's side (tiles of navmesh)
  int frames = 240;                            // measured frames per count [Limit: >= 1]
  double warmup_seconds = 2.5;                 // game seconds stepped before measuring
  double fps = 60;                             // fixed frame rate
  uint64_t seed = 1;
  int registry_rounds = 3;                     // times each NPC's search is repeated, each way
  int agent_count = 0;                         // agents compared with the crowd (0: the largest count, at most 5000)
  int agent_frames = 300;
  std::string demo_level;                      // first demo level (default: build index 1)
  std::string demo_input;                      // its bot input (default: content/bot/<level>.json)
  double demo_seconds = 30;                    // game seconds in the level (a playthrough from the menu
                                               // runs until it leaves the level, game time at most this + 120)
  int load_repeats = 5;                        // loads of each demo level; the median is reported
  int demo_repeats = 5;                        // headless runs of the first level; the median is reported
  std::string content_dir;
};

enum class BenchStatus {
  Ok,
  BadInput,  // the options ask for nothing to measure
  Failed,    // a set-up went wrong (the table says which) or the figures could not be written
};
BenchStatus bench_command(const BenchOptions& options);

// One line for each set-up that went wrong in the figures `j` (as bench_command writes them):
// what it was and the first thing it logged. Empty when every set-up was sound.
std::vector<std::string> bench_failures(const nlohmann::ordered_json& j);

// The short table of the figures in `j`, ending with the failures when there are any.
std::string bench_table(const nlohmann::ordered_json& j);

}  // namespace bench
