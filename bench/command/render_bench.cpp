// `game bench --render`: every scene of the build list at every quality level, drawn in a
// window at a fixed size. The camera stands where the level puts the player (after the intro
// camera has flown in) and turns once round on the spot over the measured frames, driven by
// the mouse as a player would turn it, while the level runs on: lights flicker, NPCs walk.
// Each frame gives the renderer's counts (draw calls, triangles, shadow views drawn) and its
// wall time with the GPU's work finished; the figures are their mean, 99th percentile and
// maximum, checked against two targets: the draw calls of the highest level and the frame
// rate of the phones' middle level.
#include "bench/command/render_bench.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>

#include "engine/app/quality.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/runtime/engine_setup.h"
#include "engine/scene/scene_manager.h"
#include "engine/viewer/camera_view.h"
#include "engine/viewer/viewer.h"
#include "game/game_setup.h"

namespace bench {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kDrawCallTarget = 300;
constexpr double kFrameRateTarget = 60;
// Pixels of mouse motion per degree of turn: the pointer axis gives 0.1 per pixel and the
// player's look turns 3 degrees per unit.
constexpr double kPixelsPerDegree = 1.0 / 0.3;

struct ScratchFolder {
  ScratchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "game-render-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

double mean(const std::vector<double>& v) {
  return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - 1);
  return v[i];
}

// Processor time of the whole process (every thread of the software renderer too), in ms:
// the work a frame takes, which other tenants of a busy machine change far less than its wall time.
double cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

double yaw_of(const engine::CameraView& v) {
  const glm::vec3 f = v.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

// Turns the player by the same amount every frame from game time `from` on: a whole turn over
// the measured frames. Timed by game time, which the script reads as the world has it.
std::optional<engine::InputScript> turning_script(const RenderBenchOptions& o, double from) {
  const double per_frame = 360.0 / double(o.frames) * kPixelsPerDegree;
  const double dt = 1.0 / o.fps;
  Json events = Json::array();
  for (int f = 1; f <= o.warmup_frames + o.frames; ++f) {
    events.push_back({{"at", from + (f - 0.5) * dt}, {"mouse", {per_frame, 0.0}}});
  }
  const Json script = {{"format", 1}, {"events", events}};
  std::vector<std::string> errors;
  auto parsed = engine::InputScript::parse(script.dump(), "render-bench", errors);
  for (const auto& e : errors) std::cerr << "game bench: " << e << "\n";
  return parsed;
}

struct Sample {
  Json figures;
  std::string renderer;  // the GL driver, as the viewer logged it
  std::string error;
};

// The engine as a run of the game sets it up, with its saves in `scratch`.
engine::EngineOptions engine_options(const RenderBenchOptions& o, const ScratchFolder& scratch) {
  engine::EngineOptions eo;
  eo.content_dir = o.content_dir;
  eo.data_dir = scratch.path;
  return eo;
}

// One scene at one quality level.
Sample measure(const RenderBenchOptions& o, const std::string& scene, int quality) {
  Sample out;
  ScratchFolder scratch;
  engine::LogCapture log;
  engine::World world;
  engine::EngineOptions eo = engine_options(o, scratch);
  eo.seed = o.seed;
  eo.quality_level = quality;
  engine::LoadErrors errors;
  if (!engine::install_engine(world, eo, errors) || !game::install_game(world)) {
    out.error = errors.empty() ? "the engine or the game did not install" : errors.front().text();
    return out;
  }
  auto& scenes = world.service<engine::SceneManager>();
  if (!scenes.load_now(scene)) {
    out.error = fmt::format("the scene '{}' does not load", scene);
    return out;
  }
  const float dt = float(1.0 / o.fps);
  for (int i = 0; i < int(std::lround(o.settle_seconds * o.fps)); ++i) world.step(dt);
  // The menu's device-memory choice picks a level of its own at its start: the one measured
  // is set again once the scene has settled.
  engine::QualitySettings& q = world.service<engine::QualitySettings>();
  q.set_quality_level(quality);
  auto script = turning_script(o, world.time().time);
  if (!script) {
    out.error = "the turning input does not parse";
    return out;
  }
  world.service<engine::Input>().set_source(std::make_unique<engine::InputScriptPlayer>(std::move(*script)));

  std::vector<engine::FrameFigures> frames;
  std::vector<double> yaw, cpu;
  engine::ViewerOptions vo;
  vo.width = o.width;
  vo.height = o.height;
  vo.sound = false;
  vo.fixed_frame_time = dt;
  vo.title = "Nightwatch render bench";
  vo.measure = [&](const engine::FrameFigures& f) {
    frames.push_back(f);
    yaw.push_back(yaw_of(engine::choose_view(world)));
    cpu.push_back(cpu_ms());
  };
  std::string why;
  auto viewer = engine::Viewer::open(vo, why);
  if (!viewer) {
    out.error = "no window: " + why;
    return out;
  }
  engine::ViewerLimits limits;
  limits.frames = o.warmup_frames + o.frames;
  const engine::ViewerResult r = viewer->run(world, limits);
  viewer.reset();
  for (const engine::LogLine& l : log.lines()) {
    if (l.text.rfind("Viewer: OpenGL", 0) == 0) out.renderer = l.text.substr(8);
  }
  if (!r.ok || frames.size() < size_t(limits.frames.value())) {
    out.error = r.ok ? fmt::format("the window ran {} frames of {}", frames.size(), *limits.frames) : r.error;
    return out;
  }
  frames.erase(frames.begin(), frames.begin() + o.warmup_frames);
  yaw.erase(yaw.begin(), yaw.begin() + o.warmup_frames);
  // The first measured frame's processor time runs from the last warm-up frame's end.
  const double cpu_total = cpu.back() - cpu[size_t(o.warmup_frames) - 1];

  std::vector<double> frame_ms, draw_ms, calls, triangles, drawn, passes;
  for (const engine::FrameFigures& f : frames) {
    frame_ms.push_back(f.frame_ms);
    draw_ms.push_back(f.draw_ms);
    calls.push_back(f.scene.draw_calls);
    triangles.push_back(double(f.scene.triangles));
    drawn.push_back(f.scene.drawn);
    passes.push_back(f.scene.shadow_passes);
  }
  double turned = 0;
  for (size_t i = 1; i < yaw.size(); ++i) {
    double d = yaw[i] - yaw[i - 1];
    d -= 360.0 * std::round(d / 360.0);
    turned += d;
  }
  Json j;
  j["quality"] = q.current() ? q.current()->name : std::string();
  j["quality_index"] = quality;
  j["draw_calls"] = {{"mean", mean(calls)}, {"max", *std::max_element(calls.begin(), calls.end())}};
  j["triangles"] = {{"mean", mean(triangles)}, {"max", *std::max_element(triangles.begin(), triangles.end())}};
  j["drawables"] = frames.back().scene.drawables;
  j["drawn_mean"] = mean(drawn);
  j["shadow_views"] = frames.back().scene.shadow_views;
  j["shadow_passes"] = {{"mean", mean(passes)}, {"max", *std::max_element(passes.begin(), passes.end())}};
  j["frame_ms"] = {{"mean", mean(frame_ms)}, {"p99", percentile(frame_ms, 0.99)}};
  j["draw_ms"] = {{"mean", mean(draw_ms)}, {"p99", percentile(draw_ms, 0.99)}};
  j["cpu_ms_per_frame"] = cpu_total / double(frames.size());
  j["fps_mean"] = mean(frame_ms) > 0 ? 1000.0 / mean(frame_ms) : 0.0;
  j["turned_degrees"] = turned;
  j["last_scene"] = scenes.active_scene_name();
  out.figures = std::move(j);
  return out;
}

const Json* find_quality(const Json& level, const std::string& name) {
  for (const Json& q : level["qualities"]) {
    if (q.value("quality", "") == name) return &q;
  }
  return nullptr;
}

// Whether each target holds, scene by scene, with the figure it rests on.
Json check_targets(const Json& levels, const RenderBenchOptions& o) {
  Json calls = Json::array(), rate = Json::array();
  bool calls_met = true, rate_met = true;
  for (const Json& level : levels) {
    const std::string name = level["level"];
    if (const Json* q = find_quality(level, o.highest)) {
      const double most = (*q)["draw_calls"]["max"];
      calls.push_back({{"level", name}, {"draw_calls_max", most}, {"met", most <= kDrawCallTarget}});
      calls_met = calls_met && most <= kDrawCallTarget;
    } else {
      calls_met = false;
      calls.push_back({{"level", name}, {"met", false}, {"why", "not measured at " + o.highest}});
    }
    if (const Json* q = find_quality(level, o.phone_middle)) {
      const double fps = (*q)["fps_mean"];
      const double p99_fps = 1000.0 / double((*q)["frame_ms"]["p99"]);
      rate.push_back({{"level", name}, {"fps_mean", fps}, {"fps_at_p99_frame", p99_fps}, {"met", fps >= kFrameRateTarget}});
      rate_met = rate_met && fps >= kFrameRateTarget;
    } else {
      rate_met = false;
      rate.push_back({{"level", name}, {"met", false}, {"why", "not measured at " + o.phone_middle}});
    }
  }
  return {{"draw_calls", {{"quality", o.highest}, {"at_most", kDrawCallTarget}, {"met", calls_met}, {"levels", calls}}},
          {"frame_rate", {{"quality", o.phone_middle}, {"at_least_fps", kFrameRateTarget}, {"met", rate_met}, {"levels", rate}}}};
}

}  // namespace

BenchStatus render_bench_command(const RenderBenchOptions& o) {
  engine::LogSinkOptions quiet;
  quiet.console = false;
  engine::configure_log(quiet);
  if (!engine::display_available()) {
    std::cerr << "game bench --render: there is no display (DISPLAY or WAYLAND_DISPLAY); run it in one, or under\n"
                 "  xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=8 game bench --render\n";
    return BenchStatus::BadInput;
  }
  if (o.width < 64 || o.width > 8192 || o.height < 64 || o.height > 8192 || o.frames < 1 || o.warmup_frames < 1) {
    std::cerr << "game bench --render: the window must be 64..8192 on a side and at least one frame measured\n";
    return BenchStatus::BadInput;
  }
  std::vector<std::string> scenes, quality_names;
  int qualities = 0;
  {
    ScratchFolder scratch;
    engine::LogCapture log;
    engine::World world;
    const engine::EngineOptions eo = engine_options(o, scratch);
    engine::LoadErrors errors;
    if (!engine::install_engine(world, eo, errors)) {
      for (const auto& e : errors) std::cerr << e.text() << "\n";
      return BenchStatus::Failed;
    }
    auto& sm = world.service<engine::SceneManager>();
    for (int i = 0; i < sm.scene_count(); ++i) scenes.push_back(*sm.scene_name(i));
    for (const engine::QualityLevel& l : world.service<engine::QualitySettings>().levels()) quality_names.push_back(l.name);
    qualities = int(quality_names.size());
  }
  // A name asked for that is not there would measure nothing and read as a missed target.
  const auto unknown = [](const std::vector<std::string>& asked, const std::vector<std::string>& known,
                          const char* what) {
    for (const std::string& name : asked) {
      if (std::find(known.begin(), known.end(), name) != known.end()) continue;
      std::cerr << "game bench --render: no " << what << " '" << name << "' (there are: " << fmt::format("{}", fmt::join(known, ", "))
                << ")\n";
      return true;
    }
    return false;
  };
  if (unknown(o.scenes, scenes, "scene") || unknown(o.qualities, quality_names, "quality level")) {
    return BenchStatus::BadInput;
  }
  // The demo levels first, the menu last, as the README's table lists them.
  if (!scenes.empty()) std::rotate(scenes.begin(), scenes.begin() + 1, scenes.end());

  const char* threads = std::getenv("LP_NUM_THREADS");
  Json j;
  j["width"] = o.width;
  j["height"] = o.height;
  j["frames"] = o.frames;
  j["warmup_frames"] = o.warmup_frames;
  j["camera"] = fmt::format("at the player's start after {:g} s of game time, turning once round over the measured frames",
                            o.settle_seconds);
  j["lp_num_threads"] = threads ? std::string(threads) : std::string("unset (one per CPU)");
  j["renderer"] = "";
  j["levels"] = Json::array();
  std::vector<std::string> failures;
  auto wanted = [](const std::vector<std::string>& only, const std::string& name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };
  for (const std::string& scene : scenes) {
    if (!wanted(o.scenes, scene)) continue;
    Json level = {{"level", scene}, {"qualities", Json::array()}};
    for (int q = 0; q < qualities; ++q) {
      if (!wanted(o.qualities, quality_names[size_t(q)])) continue;
      Sample s = measure(o, scene, q);
      if (!s.error.empty()) {
        failures.push_back(fmt::format("{} at quality {}: {}", scene, q, s.error));
        std::cerr << "  " << failures.back() << "\n";
        continue;
      }
      if (!s.renderer.empty()) j["renderer"] = s.renderer;
      std::cerr << fmt::format("  {:<8} {:<12} {:>4.0f} draws max, {:>6.1f} ms mean, {:>6.1f} p99\n", scene,
                               s.figures["quality"].get<std::string>(), s.figures["draw_calls"]["max"].get<double>(),
                               s.figures["frame_ms"]["mean"].get<double>(), s.figures["frame_ms"]["p99"].get<double>());
      level["qualities"].push_back(std::move(s.figures));
    }
    j["levels"].push_back(std::move(level));
  }
  j["targets"] = check_targets(j["levels"], o);
  j["failures"] = failures;
  if (!o.json.empty()) {
    std::ofstream f(o.json);
    f << j.dump(2) << "\n";
    if (!f) {
      std::cerr << "game bench: cannot write '" << o.json << "'\n";
      return BenchStatus::Failed;
    }
  }
  std::cout << render_bench_table(j);
  return failures.empty() ? BenchStatus::Ok : BenchStatus::Failed;
}

std::string render_bench_table(const Json& j) {
  std::string out = fmt::format("render: {}x{}, {} frames each, {}; LP_NUM_THREADS {}\n", j.value("width", 0),
                                j.value("height", 0), j.value("frames", 0), j.value("renderer", ""),
                                j.value("lp_num_threads", ""));
  out += fmt::format("  {:<9} {:<12} {:>11} {:>9} {:>13} {:>8} {:>8} {:>7} {:>8}\n", "level", "quality",
                     "draws mean/max", "tris max", "shadow views", "ms mean", "ms p99", "fps", "cpu ms");
  for (const Json& level : j["levels"]) {
    for (const Json& q : level["qualities"]) {
      out += fmt::format("  {:<9} {:<12} {:>6.0f}/{:<7.0f} {:>9.0f} {:>6.1f} of {:<3} {:>8.1f} {:>8.1f} {:>7.1f} {:>8.1f}\n",
                         level["level"].get<std::string>(), q["quality"].get<std::string>(),
                         q["draw_calls"]["mean"].get<double>(), q["draw_calls"]["max"].get<double>(),
                         q["triangles"]["max"].get<double>(), q["shadow_passes"]["mean"].get<double>(),
                         q["shadow_views"].get<int>(), q["frame_ms"]["mean"].get<double>(),
                         q["frame_ms"]["p99"].get<double>(), q["fps_mean"].get<double>(),
                         q["cpu_ms_per_frame"].get<double>());
    }
  }
  const Json& t = j["targets"];
  auto verdict = [](const Json& target) { return target["met"].get<bool>() ? "met" : "NOT met"; };
  out += fmt::format("  target: at most {} draw calls at {}: {}\n", t["draw_calls"]["at_most"].get<int>(),
                     t["draw_calls"]["quality"].get<std::string>(), verdict(t["draw_calls"]));
  out += fmt::format("  target: at least {:g} frames a second at {}: {}\n", t["frame_rate"]["at_least_fps"].get<double>(),
                     t["frame_rate"]["quality"].get<std::string>(), verdict(t["frame_rate"]));
  for (const Json& f : j["failures"]) out += "  failed: " + f.get<std::string>() + "\n";
  return out;
}

}  // namespace bench
