#pragma once
// `game bench --render`: what drawing costs, in a window. Needs a display (under Xvfb with
// Mesa's software renderer for the figures of record).
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "bench/command/bench.h"

namespace bench {

struct RenderBenchOptions {
  std::string json;           // where the figures go (none: table only)
  std::string content_dir;
  int width = 1280;           // the window [Limit: 64..8192]
  int height = 720;
  int frames = 120;           // measured frames per level and quality level [Limit: >= 1]
  int warmup_frames = 10;     // drawn first and not counted (shaders, buffers, the shadow atlas)
  double settle_seconds = 8;  // game seconds stepped before the window opens: past the intro camera
  double fps = 60;            // the fixed frame time the world steps by
  uint64_t seed = 1;
  std::vector<std::string> scenes;     // only these scenes (empty: every scene of the build list)
  std::vector<std::string> qualities;  // only these quality levels, by name (empty: every one)
  std::string highest = "Ultra";               // the draw-call target's quality level
  std::string phone_middle = "Phone Medium";   // the frame-rate target's
};

BenchStatus render_bench_command(const RenderBenchOptions& options);

// The short table of the figures `j` holds (as render_bench_command writes them).
std::string render_bench_table(const nlohmann::ordered_json& j);

}  // namespace bench
