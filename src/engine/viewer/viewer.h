#pragma once
// The desktop viewer: an SDL2 window with an OpenGL 3.3 core (or GL ES 3.0) context that runs a world
// frame by frame and shows it. Each frame it
//   1. polls the window's events: its own keys (P or Escape pause, F1 the debug overlay),
//      clicks on the user interface's buttons (Button::click), the modal screen's and the
//      menus' buttons; everything else goes to the Input service through SdlInputSource;
//   2. steps the world by the real frame time (the world caps it), or by a fixed one for
//      repeatable screenshots;
//   3. draws the scene from the main camera, the debug overlay when shown, the canvases,
//      the pause menu and the modal screen (viewer_hooks.h), then shows the frame.
// Sound goes through OpenAL Soft when a device opens, and the game runs silent otherwise.
// The mouse is captured (relative mode) while playing, and free in menus, on modal screens
// and while a canvas with buttons wants it (viewer_state.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/viewer/gl_api.h"
#include "engine/viewer/scene_renderer.h"

namespace engine {

class World;

// One frame of a measured run: what the scene renderer did and how long the frame took.
struct FrameFigures {
  SceneStats scene;
  double frame_ms = 0;  // the whole frame: events, the world's step, drawing and showing it
  double draw_ms = 0;   // drawing and showing alone, to the end of the GPU's work
};

struct ViewerOptions {
  int width = 1280;   // window size in pixels [Limit: 64..8192]
  int height = 720;   // [Limit: 64..8192]
  std::string title = "Nightwatch";
  bool sound = true;  // open the system's sound output
  bool debug_overlay = false;  // start with the debug overlay shown (F1 toggles it)
  // A touch screen: fingers (and the mouse, as finger 0) reach the game as touches, whose
  // on-screen controls press the buttons; the mouse is never captured.
  bool touch = false;
  // A PNG of the last frame run is written here (the frame is drawn offscreen at exactly
  // the window's size). Empty: none. Screenshot runs step by `fixed_frame_time` and never
  // capture the mouse.
  std::string screenshot;
  // PNGs of these frames (1 for the first) are written into this folder as frame-N.png, the
  // same way. Empty: none.
  std::string screenshot_dir;
  std::vector<int64_t> screenshot_frames;
  float fixed_frame_time = 1.0f / 60.0f;  // used by screenshot runs [Limit: > 0]
  bool flashlight = true;  // the player's flashlight starts on (toggled by "flashlight" or F)
  GlApi gl = GlApi::Desktop;  // GL ES 3.0 draws as a phone does, with the same shaders
  // Measured runs (the render bench): each frame waits for the GPU to finish and is handed
  // here; the world steps by `fixed_frame_time` and nothing waits between frames (no vsync,
  // no frame-rate cap). Null: an ordinary run.
  std::function<void(const FrameFigures&)> measure;
};

struct ViewerLimits {
  std::optional<int64_t> frames;   // stop after this many frames
  std::optional<double> seconds;   // stop once game time reaches this
};

struct ViewerResult {
  int64_t frames = 0;
  bool window_closed = false;  // the person closed the window or chose Quit
  bool ok = true;              // false: the screenshot could not be written (`error` says why)
  std::string error;
};

// Whether a display is there to open a window on (DISPLAY or WAYLAND_DISPLAY is set).
bool display_available();

class Viewer {
 public:
  // Opens the window and its context. Null with the reason when SDL's video or the OpenGL
  // asked for (3.3 core, or ES 3.0) cannot be had.
  static std::unique_ptr<Viewer> open(const ViewerOptions& options, std::string& error);
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Runs the world until the window closes, the game quits or a limit is reached. The
  // world's Input gets an SDL source unless it has a source of another kind (an input
  // script), which then drives the game alone.
  ViewerResult run(World& world, const ViewerLimits& limits);

 private:
  struct Impl;
  explicit Viewer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
