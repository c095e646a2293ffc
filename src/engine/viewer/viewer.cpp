#include "engine/viewer/viewer.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/viewer/builtin_overlay.h"
#include "engine/viewer/camera_view.h"
#include "engine/viewer/gl.h"
#include "engine/viewer/gl_api.h"
#include "engine/viewer/inspector.h"
#include "engine/viewer/pad_menu.h"
#include "engine/viewer/png_io.h"
#include "engine/viewer/scene_renderer.h"
#include "engine/viewer/ui_layout.h"
#include "engine/viewer/ui_painter.h"
#include "engine/viewer/viewer_hooks.h"
#include "engine/viewer/viewer_panels.h"
#include "engine/viewer/viewer_state.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

// A variable that is set but empty counts as absent.
bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

namespace {

// The window system, the GL driver and the session bus keep allocations of their own until
// the process ends (some in driver libraries unloaded before the leak report, so they cannot
// be named in a suppression). Leak checking of sanitizer builds looks away while the viewer
// is in their code; the world's frames are stepped outside it and stay checked.
#if defined(__SANITIZE_ADDRESS__)
struct ForeignAllocations {
  // The calls count their depth, so nested scopes work, as when open() fails and destroys an Impl
  // inside its own scope. Copying is forbidden because a copy would enable once too often.
  ForeignAllocations() { __lsan_disable(); }
  ~ForeignAllocations() { __lsan_enable(); }
  ForeignAllocations(const ForeignAllocations&) = delete;
  ForeignAllocations& operator=(const ForeignAllocations&) = delete;
};
#else
struct ForeignAllocations {
  ForeignAllocations() {}   // a scope marker only; user-provided so that it is no unused variable
  ~ForeignAllocations() {}
  ForeignAllocations(const ForeignAllocations&) = delete;
  ForeignAllocations& operator=(const ForeignAllocations&) = delete;
};
#endif

constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

std::string font_file() {
  // Passing an error code keeps an unreadable path from throwing; it simply does not match. An
  // empty result makes open() use ImGui's built-in font.
  std::error_code ec;
  for (const char* f : kFontFiles) {
    if (std::filesystem::is_regular_file(f, ec)) return f;
  }
  return {};
}

// An offscreen target of exactly the asked size, so a screenshot never depends on what the
// window system did to the window.
struct Offscreen {
  // There is no destructor: the owner must call release() while the GL context still exists.
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;

  bool create(int w, int h, std::string& error) {
    width = w;
    height = h;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The objects made so far stay in the fields after a failure, and release() deletes them when
    // the Impl goes.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      error = "the offscreen frame for screenshots cannot be made (status " + std::to_string(status) + ")";
      return false;
    }
    return true;
  }
  void release() {
    // The checks also keep GL from being called when no context was ever made, since the names are
    // then all zero.
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
  }
  RgbaImage read() const {
    RgbaImage img;
    img.width = width;
    img.height = height;
    img.pixels.resize(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Rows are packed without padding, which the buffer size above and the row arithmetic below
    // assume.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run from the bottom; the file's from the top.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle. With height 3, rows 0 and 2 change places and
    // row 1 stays.
    for (int y = 0; y < height / 2; ++y) {
      uint8_t* a = img.pixels.data() + size_t(y) * row;
      uint8_t* b = img.pixels.data() + size_t(height - 1 - y) * row;
      std::copy(a, a + row, tmp.begin());
      std::copy(b, b + row, a);
      std::copy(tmp.begin(), tmp.end(), b);
    }
    // The picture is opaque whatever alpha the drawing left behind.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
  }
};

}  // namespace

struct Viewer::Impl {
  ViewerOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool imgui_sdl = false, imgui_gl = false;
  bool pads = false;  // SDL's game controllers started
  bool vsync = false;
  ImFont* ui_font = nullptr;
  ImFont* panel_font = nullptr;
  std::unique_ptr<SceneRenderer> scene;
  std::unique_ptr<UiPainter> ui;
  Offscreen offscreen;

  // Per run.
  SdlInputSource* sdl = nullptr;
  PauseControl pause;
  Inspector inspector;      // F2; while shown the game gets no input and a click selects
  bool step_pending = false;  // F3 while paused: run one frame, then pause again
  CameraView last_view;     // what the last frame was drawn from, for picking
  World* stepped = nullptr;  // the world being run, for picking
  bool overlay_shown = false;
  bool flashlight = true;
  unsigned frames_drawn = 0;
  bool blocked = false;        // the game sees no input (paused or a modal screen)
  bool captured = false;
  bool cursor_shown = true;
  bool focused = true;
  std::optional<ModalScreen> modal;
  UiFrame ui_frame;            // what was drawn last: clicks are tested against it
  Ref<Button> pressed;         // a UI button under a press not yet released
  // Left, right and middle buttons whose press was passed to the game and whose release is still
  // owed to it.
  std::bitset<3> forwarded_down;
  PanelActions actions;
  ViewerStats stats;

  ~Impl() {
    const ForeignAllocations foreign;
    ui.reset();
    scene.reset();
    offscreen.release();
    if (imgui_gl) ImGui_ImplOpenGL3_Shutdown();
    if (imgui_sdl) ImGui_ImplSDL2_Shutdown();
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);  // closes the controllers still open
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool screenshot_run() const { return !options.screenshot.empty() || !options.screenshot_dir.empty(); }
  bool measured_run() const { return bool(options.measure); }
  SceneStats last_scene_stats;

  void forward(const SDL_Event& e) {
    // Null when something other than an SDL source feeds the input, such as a script; device
    // events are then dropped.
    if (sdl) sdl->handle_event(e);
  }
  // Lets go of every key and button the game holds (as losing focus does).
  void release_game_input() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    forward(e);
    // The game has now been told these are up, so their real releases must not be sent again as
    // owed.
    forwarded_down.reset();
  }

  void set_blocked(bool now) {
    // Acts only on the change from free to blocked. The release is needed because key releases are
    // not forwarded while blocked, and a key held when the pause began would otherwise stay down
    // for the game.
    if (now && !blocked) release_game_input();
    blocked = now;
  }

  // The index into `forwarded_down`. Other buttons give -1: they can still be forwarded, but are
  // not tracked.
  static int mouse_index(uint8_t sdl_button) {
    switch (sdl_button) {
      case SDL_BUTTON_LEFT: return 0;
      case SDL_BUTTON_RIGHT: return 1;
      case SDL_BUTTON_MIDDLE: return 2;
      default: return -1;
    }
  }

  void mouse_button(const SDL_Event& e) {
    if (options.touch && !inspector.shown()) {
      // Touches press the screen's buttons through the game's touch controls.
      if (!blocked) forward(e);
      return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID) return;  // a finger: the game sees it as one
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    const int index = mouse_index(e.button.button);
    if (!down && index >= 0 && forwarded_down[size_t(index)]) {
      // The game saw this button go down, so it sees it come up, wherever that happens.
      forwarded_down[size_t(index)] = false;
      forward(e);
      return;
    }
    const glm::vec2 at{float(e.button.x), float(e.button.y)};
    if (inspector.shown() && down && index == 0 && stepped && !ImGui::GetIO().WantCaptureMouse) {
      const ImVec2 size = ImGui::GetIO().DisplaySize;
      inspector.pick(*stepped, last_view, at, {size.x, size.y});
      return;
    }
    if (blocked) return;
    if (!captured) {
      if (ImGui::GetIO().WantCaptureMouse) return;  // on one of the viewer's panels
      if (index == 0) {
        Button* hit = ui_frame.button_at(at);
        if (down && hit) {
          pressed = hit;
          return;
        }
        if (!down && pressed.get()) {
          // A click is a press and a release on the same button.
          if (hit == pressed.get()) hit->click();
          pressed = nullptr;
          return;
        }
      }
    }
    if (down && index >= 0) forwarded_down[size_t(index)] = true;
    forward(e);
  }

  bool poll_events(World& world) {
    SDL_Event e;
    bool closed = false;
    while (SDL_PollEvent(&e)) {
      ImGui_ImplSDL2_ProcessEvent(&e);
      switch (e.type) {
        case SDL_QUIT:
          closed = true;
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          const SDL_Keycode k = e.key.keysym.sym;
          if (k == SDLK_F1 || k == SDLK_F2 || k == SDLK_F3 || k == SDLK_F4) {
            // The viewer's own keys; the game never sees them. P and Escape are the game's:
            // its pause menu answers them.
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
              if (k == SDLK_F1) {
                overlay_shown = !overlay_shown;
              } else if (k == SDLK_F2) {
                inspector.toggle();
              } else if (k == SDLK_F3 && !modal) {
                // Freezes the world; while frozen, runs one frame and freezes again.
                if (pause.paused()) {
                  step_pending = true;
                  pause.resume(world.time());
                } else {
                  pause.pause(world.time());
                }
              } else if (k == SDLK_F4 && pause.paused()) {
                pause.resume(world.time());
              }
            }
            break;
          }
          if (!blocked) forward(e);
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          mouse_button(e);
          break;
        case SDL_MOUSEMOTION:
          // A free pointer turns nothing, unless it drags.
          if (!blocked && (captured || e.motion.state != 0 || options.touch)) forward(e);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
          if (!blocked || e.type == SDL_FINGERUP) forward(e);
          break;
        case SDL_MOUSEWHEEL:
          if (!blocked && (captured || !ImGui::GetIO().WantCaptureMouse)) forward(e);
          break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
          forward(e);
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          if (!blocked || e.type == SDL_CONTROLLERBUTTONUP) forward(e);
          break;
        case SDL_CONTROLLERAXISMOTION:
          if (!blocked) forward(e);
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focused = false;
            forward(e);
            forwarded_down.reset();
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focused = true;
          } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            closed = true;
          }
          break;
        default:
          break;
      }
    }
    return closed;
  }

  void apply_pointer(World& world) {
    const Input* input = world.find_service<Input>();
    PointerSituation s;
    s.playing = !blocked && focused && !screenshot_run() && !options.touch;
    s.ui_has_buttons = ui_frame.has_clickable_button();
    s.game_locks_cursor = input && input->cursor_lock() == CursorLock::Locked;
    s.game_shows_cursor = !input || input->cursor_visible();
    const PointerMode m = decide_pointer(s);
    if (m.captured != captured) {
      SDL_SetRelativeMouseMode(m.captured ? SDL_TRUE : SDL_FALSE);
      captured = m.captured;
      if (captured) pressed = nullptr;
    }
    if (m.cursor_shown != cursor_shown) {
      SDL_ShowCursor(m.cursor_shown ? SDL_ENABLE : SDL_DISABLE);
      cursor_shown = m.cursor_shown;
    }
  }

  // The game's "flashlight" button when the project has one, else the F key.
  void toggle_flashlight(World& world) {
    const Input* input = world.find_service<Input>();
    if (!input || blocked) return;
    const bool toggled = input->has_button("flashlight") ? input->button_pressed("flashlight") : input->key_pressed(Key::F);
    if (toggled) flashlight = !flashlight;
  }

  // Binds the window, or the offscreen target on screenshot runs, and gives its size.
  void bind_target(int& w, int& h) {
    if (screenshot_run()) {
      w = offscreen.width;
      h = offscreen.height;
      glBindFramebuffer(GL_FRAMEBUFFER, offscreen.fbo);
    } else {
      SDL_GL_GetDrawableSize(window, &w, &h);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
  }

  // Starts Dear ImGui's frame; offscreen, its display is the target's `w` x `h` pixels.
  ImGuiIO& begin_ui_frame(int w, int h) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    if (screenshot_run()) {
      io.DisplaySize = ImVec2(float(w), float(h));
      io.DisplayFramebufferScale = ImVec2(1, 1);
    }
    ImGui::NewFrame();
    return io;
  }

  // Draws one frame into the window, or into the offscreen target on screenshot runs.
  void render(World& world, ViewerHooks& hooks) {
    int w = 0, h = 0;
    bind_target(w, h);
    if (w <= 0 || h <= 0) return;  // minimised
    if (Application* app = world.find_service<Application>()) app->set_screen_size(w, h);
    const CameraView view = choose_view(world);
    last_view = view;
    const SceneStats scene_stats = scene->draw(world, view, w, h, {flashlight, frames_drawn++});
    last_scene_stats = scene_stats;
    stats.view_source = view.source;
    stats.eye = view.position;
    stats.drawables = scene_stats.drawables;
    stats.lights = scene_stats.lights;
    stats.default_light = scene_stats.default_light;
    stats.captured = captured;

    DebugDraw debug;
    if (overlay_shown) {
      hooks.draw_overlays(world, debug);
      scene->draw_lines(debug, view, w, h);
    }

    ImGuiIO& io = begin_ui_frame(w, h);
    const glm::vec2 display{io.DisplaySize.x, io.DisplaySize.y};
    ui_frame = layout_user_interface(world, display);
    const Button* hovered = nullptr;
    if (!captured && !blocked && !io.WantCaptureMouse) hovered = ui_frame.button_at({io.MousePos.x, io.MousePos.y});
    const PadMenu* menu = world.find_service<PadMenu>();
    if (menu && menu->focused() && !blocked) hovered = menu->focused();  // the pad's focus shows as a hover
    ui->paint(ui_frame, hovered);
    DebugDraw inspected;
    inspector.draw(world, hooks, inspected);
    scene->draw_lines(inspected, view, w, h);
    if (overlay_shown) {
      const glm::mat4 vp = view.projection(display.x / std::max(display.y, 1.0f)) * view.view();
      draw_debug_panel(debug, vp, display, panel_font);
    }
    actions = {};
    if (pause.paused()) draw_frozen_note(panel_font);
    if (modal) draw_modal_screen(*modal, actions, ui_font, display);
    ImGui::Render();
    glViewport(0, 0, w, h);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }

  // Shown the moment a scene load starts, before the load itself, so the window is not left
  // on the old scene's last frame while the new one is read and built.
  void show_loading(const std::string& scene_name) {
    const ForeignAllocations foreign;
    int w = 0, h = 0;
    bind_target(w, h);
    if (w <= 0 || h <= 0) return;
    glViewport(0, 0, w, h);
    glClearColor(0.02f, 0.02f, 0.03f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ImGuiIO& io = begin_ui_frame(w, h);
    draw_loading_screen(scene_name, float(SDL_GetTicks()) / 1000.0f, ui_font, {io.DisplaySize.x, io.DisplaySize.y});
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    present();
  }

  void write_picture(const std::string& file, ViewerResult& result) {
    std::string why;
    if (!write_png(file, offscreen.read(), why)) {
      result.ok = false;
      result.error = "cannot write the screenshot '" + file + "': " + why;
    }
  }

  void present() {
    if (screenshot_run()) {
      int dw = 0, dh = 0;
      SDL_GL_GetDrawableSize(window, &dw, &dh);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // Stretches the offscreen picture to whatever size the window has. This is only for show;
      // the file is read from the offscreen target itself.
      glBlitFramebuffer(0, 0, offscreen.width, offscreen.height, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    SDL_GL_SwapWindow(window);
  }
};

Viewer::Viewer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Viewer::~Viewer() = default;

std::unique_ptr<Viewer> Viewer::open(const ViewerOptions& options, std::string& error) {
  const ForeignAllocations foreign;
  // Pictures need no display: SDL's offscreen driver gives a GL context through EGL (Mesa's
  // surfaceless or device platform), and the frame is drawn into the same offscreen target
  // by the same code as in a window.
  const bool pictures = !options.screenshot.empty() || !options.screenshot_dir.empty();
  const bool no_display = !display_available();
  if (no_display && !pictures) {
    error = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  if (no_display) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (options.width < 64 || options.width > 8192 || options.height < 64 || options.height > 8192) {
    error = "the window size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
            " is outside 64..8192 on a side";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL cannot start its video: ") + SDL_GetError();
    return nullptr;
  }
  // When the display named does not answer, SDL falls back to drivers whose windows nobody
  // sees (offscreen); that is no window for a person to play in.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "x11" && driver != "wayland" && !(no_display && driver == "offscreen")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "SDL cannot start its video on the display (it offers only its '" + driver + "' driver)";
    return nullptr;
  }
  auto s = std::make_unique<Impl>();
  s->options = options;
  // Without game controllers the game still runs on the keyboard, mouse and touch.
  s->pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!s->pads) log_infof("Viewer: no game controllers ({})", SDL_GetError());
  s->overlay_shown = options.debug_overlay;
  s->flashlight = options.flashlight;
  const bool es = options.gl == GlApi::Es;
  const char* wanted_gl = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!pictures) flags |= SDL_WINDOW_RESIZABLE;
  s->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
  if (!s->window) {
    error = std::string("SDL cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  s->gl = SDL_GL_CreateContext(s->window);
  if (!s->gl) {
    error = std::string("no ") + wanted_gl + " context: " + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(s->window, s->gl);
  if (current_gl_api() != options.gl) {
    error = std::string("no ") + wanted_gl + " context: the driver gave " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return nullptr;
  }
  const bool unpaced = pictures || bool(options.measure);
  s->vsync = !unpaced && SDL_GL_SetSwapInterval(1) == 0;
  if (unpaced) SDL_GL_SetSwapInterval(0);
  // GL ES names itself in its version ("OpenGL ES 3.2 Mesa ..."); desktop GL gives numbers only.
  log_infof("Viewer: {}{} on {}", es ? "" : "OpenGL ", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // panels are placed by code; nothing is written to the working folder
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the viewer owns the cursor
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;     // the pause menu and panels answer the pad
  ImGui::StyleColorsDark();
  if (const std::string f = font_file(); !f.empty()) {
    s->panel_font = io.Fonts->AddFontFromFileTTF(f.c_str(), 15.0f);
    s->ui_font = io.Fonts->AddFontFromFileTTF(f.c_str(), 48.0f, nullptr, io.Fonts->GetGlyphRangesCyrillic());
  }
  if (!s->panel_font || !s->ui_font) {
    io.Fonts->Clear();
    s->panel_font = s->ui_font = io.Fonts->AddFontDefault();
  }
  io.FontDefault = s->panel_font;
  s->imgui_sdl = ImGui_ImplSDL2_InitForOpenGL(s->window, s->gl);
  s->imgui_gl = ImGui_ImplOpenGL3_Init(es ? "#version 300 es" : "#version 330 core");
  if (!s->imgui_sdl || !s->imgui_gl) {
    error = "the interface library cannot start on this window";
    return nullptr;
  }
  s->scene = SceneRenderer::create(error);
  if (!s->scene) return nullptr;
  if (pictures && !s->offscreen.create(options.width, options.height, error)) return nullptr;
  return std::unique_ptr<Viewer>(new Viewer(std::move(s)));
}

ViewerResult Viewer::run(World& world, const ViewerLimits& limits) {
  Impl& s = *impl_;
  ViewerResult result;
  ViewerHooks& hooks = ViewerHooks::install(world);
  const ViewerHooks::OverlayId builtin = hooks.add_overlay("Viewer", make_builtin_overlay(s.stats));
  if (Input* input = world.find_service<Input>()) {
    // An input script drives the game instead of the devices; a window opened before on
    // this world left its SDL source behind, which serves again.
    s.sdl = dynamic_cast<SdlInputSource*>(input->source());
    if (!input->source()) s.sdl = &input->set_source(std::make_unique<SdlInputSource>());
    if (s.sdl) s.sdl->set_mouse_as_finger(s.options.touch);
  }
  if (Audio* audio = world.find_service<Audio>(); audio && s.options.sound && !s.screenshot_run() && !audio->has_device()) {
    const ForeignAllocations foreign;
    std::string why;
    audio->open_device(why);  // without a device the game runs silent, as on a muted phone
  }
  const Assets* assets = world.find_service<Assets>();
  s.ui = std::make_unique<UiPainter>(assets ? assets->content_root() : std::string(), s.ui_font);
  const Application* app = world.find_service<Application>();
  const SceneManager* scenes = world.find_service<SceneManager>();  // for the window's title
  std::string titled_scene;

  const double frequency = double(SDL_GetPerformanceFrequency());
  uint64_t last = SDL_GetPerformanceCounter();
  const auto limit_reached = [&] {
    return (limits.frames && result.frames >= *limits.frames) ||
           (limits.seconds && world.time().time + 1e-9 >= *limits.seconds) || (app && app->quit_requested());
  };
  s.stepped = &world;
  SceneManager* loader = world.find_service<SceneManager>();
  if (loader) loader->set_loading_presenter([&s](const std::string& name) { s.show_loading(name); });
  while (!limit_reached()) {
    const uint64_t frame_start = SDL_GetPerformanceCounter();
    bool closed = false;
    {
      const ForeignAllocations foreign;
      closed = s.poll_events(world);
    }
    if (closed) {
      result.window_closed = true;
      break;
    }
    // What the person chose on last frame's panels takes effect before this frame runs.
    if (s.actions.close_modal) hooks.close_modal(world);
    s.set_blocked(s.pause.paused() || s.modal.has_value() || s.inspector.shown());

    float dt = s.options.fixed_frame_time;
    if (!s.screenshot_run() && !s.measured_run()) {
      const uint64_t now = SDL_GetPerformanceCounter();
      dt = result.frames == 0 ? 1.0f / 60.0f : float(double(now - last) / frequency);
      last = now;
    }
    world.step(dt);
    ++result.frames;
    s.toggle_flashlight(world);
    if (s.step_pending) {
      s.step_pending = false;
      s.pause.pause(world.time());
    }
    s.stats.frame_time = dt;
    s.modal = hooks.modal_screen(world);
    s.set_blocked(s.pause.paused() || s.modal.has_value() || s.inspector.shown());
    const ForeignAllocations foreign;
    s.apply_pointer(world);
    if (scenes && scenes->active_scene_name() != titled_scene) {
      titled_scene = scenes->active_scene_name();
      SDL_SetWindowTitle(s.window, (s.options.title + " - " + titled_scene).c_str());
    }
    const uint64_t draw_start = SDL_GetPerformanceCounter();
    s.render(world, hooks);
    if (!s.options.screenshot.empty() && limit_reached()) s.write_picture(s.options.screenshot, result);
    if (!s.options.screenshot_dir.empty()) {
      const auto& at = s.options.screenshot_frames;
      if (std::find(at.begin(), at.end(), result.frames) != at.end()) {
        s.write_picture(s.options.screenshot_dir + "/frame-" + std::to_string(result.frames) + ".png", result);
      }
    }
    s.present();
    if (s.measured_run()) {
      glFinish();
      const uint64_t end = SDL_GetPerformanceCounter();
      s.options.measure({s.last_scene_stats, double(end - frame_start) * 1000.0 / frequency,
                         double(end - draw_start) * 1000.0 / frequency});
    } else if (!s.screenshot_run()) {
      // Without vsync (or with a frame rate the game asks for) the loop paces itself.
      const int target = app ? app->target_frame_rate() : -1;
      const double least = target > 0 ? 1.0 / target : (s.vsync ? 0.0 : 1.0 / 240.0);
      const double spent = double(SDL_GetPerformanceCounter() - frame_start) / frequency;
      if (spent < least) SDL_Delay(Uint32((least - spent) * 1000.0));
    }
  }
  hooks.remove_overlay(builtin);
  if (loader) loader->set_loading_presenter({});
  const ForeignAllocations foreign;
  if (s.captured) SDL_SetRelativeMouseMode(SDL_FALSE);
  s.captured = false;
  s.sdl = nullptr;  // the Input service keeps the source; it holds nothing of the window
  s.stepped = nullptr;
  return result;
}

}  // namespace engine
