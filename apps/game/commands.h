#pragma once
// The `game` command line: run, validate, types, describe.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;    // something went wrong while running
constexpr int kExitBadInput = 2;  // bad arguments, content or files

struct RunOptions {
  std::string scene;  // empty: build index 0
  bool headless = false;           // --headless: no window even when a display is there
  std::string screenshot;          // PNG of the last frame (drawn offscreen; no display needed)
  std::string screenshots_dir;     // --screenshots DIR: PNGs of the frames of --at
  std::vector<int64_t> screenshot_at;  // --at F1,F2,...: frames, 1 for the first [Limit: 1..2^40]
  int window_width = 1280;         // --window WxH [Limit: 64..8192 each]
  int window_height = 720;
  bool debug_overlay = false;      // --debug-overlay: the window starts with it shown
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  double fps = 60;
  uint64_t seed = 1;
  std::string input_file;
  std::string data_dir;
  bool offline = false;
  std::optional<int32_t> device_memory_mb;
  std::optional<int> quality_level;  // instead of the project's default level
  bool open_links = false;
  std::string log_file;
  std::string content_dir;
  std::string ads;  // the simulated advert network's behaviour (see platform/ads/ad_settings.h)
  std::string trace;     // --trace KINDS: comma-separated trace kinds, or "all"
  int trace_every = 0;   // --trace-every N: continuous changes also every N frames [Limit: 0..2^31-1]
  std::vector<std::string> watches;  // --watch PATH:Type.field[,...], may be given again
  int watch_every = 1;   // --watch-every N [Limit: 1..2^31-1]
  std::string watch_file;  // --watch-file FILE: JSON lines instead of the log
  std::string device;    // --device NAME: a phone or tablet's screen, DPI and memory, touch on
  bool touch = false;    // --touch: touch input (the mouse is one finger on the desktop)
  std::string gl = "desktop";  // --gl: "desktop" (OpenGL 3.3 core) or "es" (OpenGL ES 3.0)
};

int run_command(const RunOptions& options);

// "WxH" window sizes, each side 64..8192. The check returns the problem, or nothing when
// the text is sound; parse fills the sides of a sound text.
std::string check_window_size(const std::string& text);
bool parse_window_size(const std::string& text, int& width, int& height);
int validate_command(const std::string& content_dir, const std::vector<std::string>& targets);
int types_command();
int describe_command(const std::string& type_name);

}  // namespace app
