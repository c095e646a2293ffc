/*
 * Turns the command line into one call of a command function and its result into the process exit
 * code. Options are bound to local variables while the subcommands are declared, the parse then
 * fills and checks them in one go, and the values that need more work (content folder, window
 * size, shared bench settings) are copied over afterwards. Only then is the chosen subcommand
 * dispatched. A rejected command line ends before any command runs, with the bad input code rather
 * than the parser's own.
 */
#include <CLI/CLI.hpp>

#include <iostream>
#include <limits>

#include "apps/game/commands.h"
#include "apps/game/option_checks.h"
#include "bench/command/bench.h"
#include "bench/command/render_bench.h"
#include "engine/runtime/engine_setup.h"

int main(int argc, char** argv) {
  CLI::App cli{"The game: play a level, run it headless, or check the content."};
  // Exactly one subcommand must be given; the dispatch at the end relies on it.
  cli.require_subcommand(1);
  // The default is set before the option is bound, so it stays when --content is absent. The
  // option belongs to the app and not to a subcommand, so it goes before the command's name: game
  // --content DIR run.
  std::string content = engine::default_content_dir();
  cli.add_option("--content", content, "content folder (project.json, scenes/, templates/)");

  app::RunOptions run;
  CLI::App* run_cmd = cli.add_subcommand("run", "run the game from a scene");
  run_cmd->add_option("scene", run.scene, "scene name from the build list (default: build index 0)");
  auto* headless = run_cmd->add_flag("--headless", run.headless, "no window, no audio device");
  auto* shot = run_cmd->add_option("--screenshot", run.screenshot, "write a PNG of the last frame (--frames N: frame N; default 1 frame)");
  // A headless run opens no viewer, and the viewer is what draws the pictures, so the two cannot
  // be combined. An exclusion declared on one option holds in both directions.
  shot->excludes(headless);
  auto* shots = run_cmd->add_option("--screenshots", run.screenshots_dir, "write PNGs of the frames of --at into this folder");
  // The comma delimiter splits 1,60,120 into three values, each checked by itself. With neither
  // --frames nor --seconds given, run_command ends such a run at the largest of them, here frame
  // 120.
  auto* at = run_cmd->add_option("--at", run.screenshot_at, "frames for --screenshots, e.g. 1,60,120")
                 ->delimiter(',')
                 ->check(app::whole_check(1, int64_t(1) << 40, "a frame number"));
  shots->needs(at)->excludes(headless);
  // Unlike an exclusion, a need holds one way only, so it is declared on both options: a folder
  // without frames and frames without a folder are both refused.
  at->needs(shots);
  // Kept as text so that the validator sees it as typed; it is split into width and height after
  // the parse.
  std::string window_size;
  run_cmd->add_option("--window", window_size, "window size in pixels, WxH (default 1280x720)")
      ->check(CLI::Validator(app::check_window_size, "WxH"))
      ->excludes(headless);
  auto* device = run_cmd->add_option("--device", run.device, "play as this device: phone, small-phone or tablet");
  // A device brings its own screen size, which would replace the window's in run_command. The
  // --window option must already be declared here, because get_option throws for a name it does
  // not know.
  device->excludes(run_cmd->get_option("--window"));
  run_cmd->add_option("--gl", run.gl, "the OpenGL to draw with: desktop (default) or es (OpenGL ES 3.0, as on phones)")
      ->check(CLI::IsMember({"desktop", "es"}))
      ->excludes(headless);
  run_cmd->add_flag("--touch", run.touch, "touch input: on-screen controls, the mouse as one finger");
  run_cmd->add_flag("--debug-overlay", run.debug_overlay, "start the window with the debug overlay shown (F1)")
      ->excludes(headless);
  // The checks run on the text, before it is converted, so a wrong type, a number out of its
  // range and a value its variable cannot hold all get the same clear message.
  auto* seconds = run_cmd->add_option("--seconds", run.seconds, "game seconds to run")
                      ->check(app::number_check(0, 1e7, true, "a number of seconds"));
  auto* frames = run_cmd->add_option("--frames", run.frames, "frames to run")
                     ->check(app::whole_check(1, int64_t(1) << 40, "a frame count"));
  // Only one limit can end a run. The headless loop looks at the frame count when there is one and
  // would ignore the seconds.
  seconds->excludes(frames);
  // The lower bound keeps the step 1 / fps finite and at most one second; 60 gives steps of about
  // 0.0167 s.
  run_cmd->add_option("--fps", run.fps, "fixed frames per second of headless and screenshot runs")
      ->check(app::number_check(1, 1000, false, "a frame rate"));
  run_cmd->add_option("--seed", run.seed, "seed of the random source")->check(app::seed_check());
  run_cmd->add_option("--input", run.input_file, "input script (JSON timeline)")->check(CLI::ExistingFile);
  run_cmd->add_option("--data-dir", run.data_dir, "folder for preferences and saved games");
  run_cmd->add_flag("--offline", run.offline, "report no network");
  run_cmd->add_option("--device-memory-mb", run.device_memory_mb, "report this much device memory")
      ->check(app::whole_check(1, std::numeric_limits<int32_t>::max(), "a memory size in MB"));
  run_cmd->add_option("--quality", run.quality_level, "start at this quality level (index into the project's levels)")
      ->check(app::whole_check(0, 1000, "a quality level index"));
  run_cmd->add_flag("--open-links", run.open_links, "hand opened web links to the desktop");
  run_cmd->add_option("--log-file", run.log_file, "write the log, alone, to this file");
  run_cmd->add_option("--ads", run.ads,
                      "simulated adverts, e.g. fill=1,latency=0.5,early_close=0,consent=required,form=1");

  run_cmd->add_option("--trace", run.trace,
                      "log what the run does: comma-separated kinds (audio, text, active, anim, tags, lights, camera, npc) or all");
  // Zero cannot be typed; it is the default in RunOptions and stands for the option not being
  // given.
  run_cmd->add_option("--trace-every", run.trace_every, "also write continuous changes every N frames while they last")
      ->check(app::whole_check(1, std::numeric_limits<int32_t>::max(), "a frame count"));

  run_cmd->add_option("--watch", run.watches, "write fields every N frames: PATH:Type.field[,...], e.g. 'Level/Player:Transform.position'");
  run_cmd->add_option("--watch-every", run.watch_every, "frames between watched values (default 1)")
      ->check(app::whole_check(1, std::numeric_limits<int32_t>::max(), "a frame count"));
  run_cmd->add_option("--watch-file", run.watch_file, "write watched values to this file as JSON lines");

  std::vector<std::string> targets;
  CLI::App* validate_cmd = cli.add_subcommand("validate", "check scenes and templates (default: all of them)");
  validate_cmd->add_option("targets", targets, "scene names or files");

  CLI::App* types_cmd = cli.add_subcommand("types", "list every component type");
  std::string type_name;
  CLI::App* describe_cmd = cli.add_subcommand("describe", "show a component type's fields and operations");
  describe_cmd->add_option("type", type_name, "the type's name")->required();

  bench::BenchOptions bench_options;
  CLI::App* bench_cmd = cli.add_subcommand("bench", "measure the game at scale: frame cost against NPC count, and more");
  bench_cmd->add_option("--json", bench_options.json, "write every figure to this file as one JSON object");
  bench_cmd->add_option("--counts", bench_options.counts, "NPC counts, e.g. 10,100,1000,5000")
      ->delimiter(',')
      ->check(CLI::NonNegativeNumber);
  bench_cmd->add_option("--frames", bench_options.frames, "measured frames per count")->check(CLI::PositiveNumber);
  bench_cmd->add_option("--seed", bench_options.seed, "seed of the arena and of the random source");
  bench_cmd->add_option("--agents", bench_options.agent_count, "agents in the comparison with Detour's crowd (default: the largest count)")
      ->check(CLI::NonNegativeNumber);
  bench_cmd->add_option("--demo-level", bench_options.demo_level, "first demo level (default: build index 1)");
  bench_cmd->add_option("--demo-input", bench_options.demo_input, "its bot input (default: content/bot/LEVEL.json)")
      ->check(CLI::ExistingFile);
  bench_cmd->add_option("--demo-seconds", bench_options.demo_seconds, "game seconds of the headless run")
      ->check(CLI::PositiveNumber);
  bool render_bench = false;
  bench::RenderBenchOptions render_options;
  bench_cmd->add_flag("--render", render_bench, "measure drawing instead, in a window: every scene at every quality level");
  bench_cmd->add_option("--render-frames", render_options.frames, "measured frames per scene and quality level (--render)")
      ->check(CLI::PositiveNumber);
  bench_cmd->add_option("--render-scenes", render_options.scenes, "only these scenes (--render), e.g. Level1,Level2")
      ->delimiter(',');
  bench_cmd->add_option("--render-qualities", render_options.qualities, "only these quality levels by name (--render)")
      ->delimiter(',');

  // Parsing reports problems by throwing, and a request for help arrives the same way, so the
  // handler deals with both.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A mistyped command is left over rather than parsed; name it instead of only asking for one.
    if (dynamic_cast<const CLI::RequiredError*>(&e) && !cli.remaining().empty() && cli.get_subcommands().empty()) {
      // `game rnu` ends up here with "rnu" left over. `game describe` without a type raises the
      // same kind of error, but its subcommand was recognised, so it goes to the general message
      // below.
      std::cerr << "game: unknown command '" << cli.remaining().front()
                << "' (the commands are run, validate, types and describe)\n";
      return app::kExitBadInput;
    }
    // exit prints the help or the error and returns 0 for help. Its other codes are folded into
    // the one for bad input, so scripts see only the codes of commands.h.
    const int code = cli.exit(e);
    return code == 0 ? app::kExitOk : app::kExitBadInput;
  }
  run.content_dir = content;
  // The validator has already accepted the text, so the result needs no check: "1920x1080" sets
  // 1920 and 1080. Without the option the text is empty and the defaults of RunOptions stay.
  if (!window_size.empty()) app::parse_window_size(window_size, run.window_width, run.window_height);
  if (*run_cmd) return app::run_command(run);
  if (*bench_cmd) {
    bench_options.content_dir = content;
    render_options.content_dir = content;
    // --json and --seed are declared once and serve both benchmarks, so they are handed on here.
    // The frame count is not, since drawing has its own --render-frames.
    render_options.json = bench_options.json;
    render_options.seed = bench_options.seed;
    const bench::BenchStatus status =
        render_bench ? bench::render_bench_command(render_options) : bench::bench_command(bench_options);
    switch (status) {
      case bench::BenchStatus::Ok: return app::kExitOk;
      case bench::BenchStatus::BadInput: return app::kExitBadInput;
      case bench::BenchStatus::Failed: return app::kExitFailed;
    }
    // Reached only by a status that matches none of the cases, which counts as a failure.
    return app::kExitFailed;
  }
  if (*validate_cmd) return app::validate_command(content, targets);
  if (*types_cmd) return app::types_command();
  if (*describe_cmd) return app::describe_command(type_name);
  // With exactly one subcommand required, one of the branches above has returned by now; this
  // return keeps a path that matches none from ending as success.
  return app::kExitBadInput;
}
