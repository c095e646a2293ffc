// `game run`: a run of a scene, printing the log and a summary line. Headless (asked for, or
// without a display) it steps a fixed frame time, so the same content, seed and input script
// give the same log, byte for byte. With a display it runs in the viewer's window.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "apps/game/commands.h"
#include "apps/game/device_profile.h"
#include "apps/game/run_failures.h"
#include "apps/game/run_paths.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/io/data_folder.h"
#include "engine/core/project_settings.h"
#include "engine/runtime/engine_setup.h"
#include "engine/runtime/trace_observer.h"
#include "engine/runtime/watch.h"
#include "engine/scene/project_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/viewer/viewer.h"
#include "game/common/project_tags.h"
#include "game/game_setup.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_settings.h"

namespace app {

namespace {

// The viewer when a window is wanted and can be had. Null for a headless run; `failed` is
// set when a window was required (a screenshot) and none could be opened.
std::unique_ptr<engine::Viewer> open_viewer(const RunOptions& options, const engine::ScreenInfo& screen,
                                            bool& failed) {
  failed = false;
  const bool pictures = !options.screenshot.empty() || !options.screenshots_dir.empty();
  const bool wanted = !options.headless && (engine::display_available() || pictures);
  if (!wanted) return nullptr;
  engine::ViewerOptions vo;
  vo.width = screen.width;
  vo.height = screen.height;
  vo.touch = screen.touch;
  if (!engine::parse_gl_api(options.gl, vo.gl)) vo.gl = engine::GlApi::Desktop;  // the command line checked it
  vo.screenshot = options.screenshot;
  vo.screenshot_dir = options.screenshots_dir;
  vo.screenshot_frames = options.screenshot_at;
  vo.debug_overlay = options.debug_overlay;
  vo.fixed_frame_time = float(1.0 / options.fps);
  std::string why;
  auto viewer = engine::Viewer::open(vo, why);
  if (viewer) return viewer;
  if (pictures) {
    std::cerr << "game run: a screenshot cannot be drawn: " << why << "\n";
    failed = true;
  } else {
    std::cerr << "game run: no window (" << why << "); running headless\n";
  }
  return nullptr;
}

}  // namespace

int run_command(const RunOptions& options) {
  // Every input is checked before anything is written: a run refused for bad input leaves no
  // log file and does not touch the data folder.
  engine::ScreenInfo screen{options.window_width, options.window_height, 96.0f, options.touch};
  std::optional<int32_t> device_memory_mb = options.device_memory_mb;
  if (!options.device.empty()) {
    const auto device = find_device_profile(options.device);
    if (!device) {
      std::cerr << fmt::format("game run: --device: unknown device '{}' (the devices are {})\n", options.device,
                               device_profile_names());
      return kExitBadInput;
    }
    screen = {device->width, device->height, device->dpi, true};
    if (!device_memory_mb) device_memory_mb = device->memory_mb;  // --device-memory-mb still wins
  }
  platform::PlatformOptions platform_options;
  if (!options.ads.empty()) {
    std::string ads_error;
    auto ads = platform::parse_ad_settings(options.ads, &ads_error);
    if (!ads) {
      std::cerr << "game run: " << ads_error << "\n";
      return kExitBadInput;
    }
    platform_options.ads = *ads;
  }
  std::string application_id;  // names the default data folder
  {
    engine::ProjectSettings project;
    engine::LoadErrors project_errors;
    if (!engine::load_project_settings(options.content_dir, project, project_errors) ||
        !game::check_project_tags(project, project_errors)) {
      for (const auto& e : project_errors) std::cerr << e.text() << "\n";
      return kExitBadInput;
    }
    if (!options.scene.empty() && !project.build_index(options.scene)) {
      std::cerr << fmt::format("game run: '{}' is not a scene of the build list ({})\n", options.scene,
                               fmt::join(project.build_list, ", "));
      return kExitBadInput;
    }
    application_id = project.application_id;
  }
  uint32_t trace_mask = 0;
  if (!options.trace.empty()) {
    std::string trace_error;
    auto mask = engine::parse_trace_kinds(options.trace, trace_error);
    if (!mask) {
      std::cerr << "game run: --trace: " << trace_error << "\n";
      return kExitBadInput;
    }
    trace_mask = *mask;
  }
  std::vector<engine::WatchSpec> watches;
  for (const std::string& list : options.watches) {
    std::string watch_error;
    auto specs = engine::parse_watches(list, watch_error);
    if (!specs) {
      std::cerr << "game run: --watch: " << watch_error << "\n";
      return kExitBadInput;
    }
    watches.insert(watches.end(), specs->begin(), specs->end());
  }
  if (!watches.empty()) {
    engine::register_engine_modules();
    game::register_game_types();
    const auto problems = engine::check_watch_fields(watches);
    for (const auto& p : problems) std::cerr << "game run: " << p << "\n";
    if (!problems.empty()) return kExitBadInput;
  } else if (!options.watch_file.empty()) {
    std::cerr << "game run: --watch-file needs a --watch\n";
    return kExitBadInput;
  }
  std::optional<engine::InputScript> script;
  if (!options.input_file.empty()) {
    std::vector<std::string> script_errors;
    script = engine::InputScript::load(options.input_file, script_errors);
    if (!script) {
      for (const auto& e : script_errors) std::cerr << e << "\n";
      return kExitBadInput;
    }
  }
  const std::filesystem::path data_folder = engine::DataFolder::root_for(application_id, options.data_dir);
  if (const std::string problem =
          check_data_folder(data_folder, options.data_dir.empty() ? "the data folder" : "--data-dir");
      !problem.empty()) {
    std::cerr << "game run: " << problem << "\n";
    return kExitBadInput;
  }
  {
    // Nothing the run writes may go over a file it keeps or reads; the log comes first, and
    // then is one of those files itself.
    KeptPlaces kept{data_folder, options.content_dir, options.input_file, {}};
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--log-file", &options.log_file}, {"--watch-file", &options.watch_file}, {"--screenshot", &options.screenshot}};
    for (const auto& [option, file] : outputs) {
      if (!file->empty()) {
        if (const std::string problem = check_output_file(option, *file, kept); !problem.empty()) {
          std::cerr << "game run: " << problem << "\n";
          return kExitBadInput;
        }
      }
      kept.log_file = options.log_file;
    }
    // The pictures' folder is checked as their file would be, before it is made: neither the
    // data folder nor the content folder, nor a folder inside them.
    if (!options.screenshots_dir.empty()) {
      if (const std::string problem = check_output_file("--screenshots", options.screenshots_dir, kept);
          !problem.empty()) {
        std::cerr << "game run: " << problem << "\n";
        return kExitBadInput;
      }
    }
  }
  if (!options.screenshots_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.screenshots_dir, ec);
    if (ec || !std::filesystem::is_directory(options.screenshots_dir)) {
      std::cerr << "game run: --screenshots: '" << options.screenshots_dir << "' is not a folder that can be made\n";
      return kExitBadInput;
    }
  }
  engine::LogSinkOptions sinks;
  sinks.console = true;
  sinks.file = options.log_file;
  std::string why;
  if (!engine::configure_log(sinks, &why)) {
    std::cerr << "game run: cannot write the log file '" << options.log_file << "': " << why << "\n";
    return kExitBadInput;
  }
  engine::LogCapture counts;  // for the summary
  engine::TraceScope tracing(trace_mask, options.trace_every);
  int code = kExitOk;
  std::string scene;
  int64_t frames_run = 0;
  double game_seconds = 0;
  std::string ads_summary;
  RunFailures failures;
  {
    engine::World world;
    engine::set_log_clock([&world] { return world.time().time; });
    engine::EngineOptions eo;
    eo.content_dir = options.content_dir;
    eo.data_dir = options.data_dir;
    eo.offline = options.offline;
    eo.device_memory_mb = device_memory_mb;
    eo.quality_level = options.quality_level;
    eo.open_links = options.open_links;
    eo.seed = options.seed;
    engine::LoadErrors errors;
    if (!engine::install_engine(world, eo, errors)) {
      for (const auto& e : errors) std::cerr << e.text() << "\n";
      engine::set_log_clock({});
      return kExitBadInput;
    }
    world.service<engine::Application>().set_screen(screen);
    game::install_game(world, platform_options);
    // Last, so that it sees each frame after every service has done its work.
    if (trace_mask) world.add_service(std::make_unique<engine::TraceObserver>());
    const engine::InputScriptPlayer* script_player = nullptr;
    if (script) {
      script_player =
          &world.service<engine::Input>().set_source(std::make_unique<engine::InputScriptPlayer>(std::move(*script)));
    }
    auto& scenes = world.service<engine::SceneManager>();
    scene = options.scene.empty() ? scenes.scene_name(0).value_or("") : options.scene;
    if (!scenes.build_index_of(scene)) {
      std::cerr << "game run: '" << scene << "' is not a scene of the build list\n";
      engine::set_log_clock({});
      return kExitBadInput;
    }
    if (!scenes.load_now(scene)) {
      engine::set_log_clock({});
      return kExitBadInput;
    }
    if (!watches.empty()) {
      // Paths are checked against the start scene; after a load they are looked up again.
      const auto problems = engine::check_watch_paths(world, watches);
      for (const auto& p : problems) std::cerr << "game run: " << p << "\n";
      std::unique_ptr<std::ofstream> file;
      if (problems.empty() && !options.watch_file.empty()) {
        file = std::make_unique<std::ofstream>(options.watch_file, std::ios::trunc);
        if (!*file) {
          std::cerr << "game run: cannot write the watch file '" << options.watch_file << "'\n";
          engine::set_log_clock({});
          return kExitBadInput;
        }
      }
      if (!problems.empty()) {
        engine::set_log_clock({});
        return kExitBadInput;
      }
      world.add_service(std::make_unique<engine::Watcher>(watches, options.watch_every, std::move(file)));
    }
    bool no_window = false;
    std::unique_ptr<engine::Viewer> viewer = open_viewer(options, screen, no_window);
    if (no_window) {
      engine::set_log_clock({});
      return kExitFailed;
    }
    if (viewer) {
      // A window runs until it is closed unless a limit is given.
      engine::ViewerLimits limits;
      limits.frames = options.frames;
      limits.seconds = options.seconds;
      if (!options.screenshot.empty() && !limits.frames && !limits.seconds) limits.frames = 1;
      if (!options.screenshot_at.empty() && !limits.frames && !limits.seconds) {
        limits.frames = *std::max_element(options.screenshot_at.begin(), options.screenshot_at.end());
      }
      const engine::ViewerResult r = viewer->run(world, limits);
      frames_run = r.frames;
      if (!r.ok) {
        std::cerr << "game run: " << r.error << "\n";
        code = kExitFailed;
      }
    } else {
      const float dt = float(1.0 / options.fps);
      const double seconds = options.seconds.value_or(10.0);
      const auto& application = world.service<engine::Application>();
      while (true) {
        if (options.frames ? frames_run >= *options.frames : world.time().time + 1e-9 >= seconds) break;
        if (application.quit_requested()) break;
        const double before = world.time().time;
        world.step(dt);
        ++frames_run;
        // Seconds are game seconds, which stand still while the game is paused: a pause that
        // nothing left in the input script can end would never reach them.
        if (!options.frames && world.time().time == before &&
            !(script_player && script_player->can_fire_while_time_stands())) {
          engine::log_warningf(
              "Headless run: the game is paused and the input script has nothing left that could resume it; the run "
              "ends at {:.2f} s of game time of the {:g} asked for",
              world.time().time, seconds);
          break;
        }
      }
    }
    game_seconds = world.time().time;
    scene = scenes.active_scene_name();
    if (auto* net = world.find_service<platform::AdNetwork>()) ads_summary = net->summary();
    failures = RunFailures::of(world);
    engine::set_log_clock({});
  }
  const int errors = counts.count_level(engine::LogLevel::Error);
  const int warnings = counts.count_level(engine::LogLevel::Warning);
  const std::string failed = failures.text();
  std::cout << fmt::format("run: {} frames, {:.2f} s of game time, last scene {}, {} errors, {} warnings{}{}{}{}\n",
                           frames_run, game_seconds, scene, errors, warnings,
                           failed.empty() ? "" : "; failed while running: ", failed, ads_summary.empty() ? "" : "; ",
                           ads_summary);
  // The run went on past these, but what the player did may not have been kept.
  if (code == kExitOk && failures.total() > 0) code = kExitFailed;
  return code;
}

}  // namespace app
