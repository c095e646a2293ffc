// The viewer in this process, in a window on a private X server: its overlays, its pause,
// its modal screen, and mouse clicks and keys as SDL events pushed while it runs.
#include "engine/viewer/viewer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/user_interface.h"
#include "engine/viewer/png_io.h"
#include "engine/viewer/ui_layout.h"
#include "engine/viewer/viewer_hooks.h"
#include "support/test_world.h"
#include "support/window_test.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs the test's steps from a component's frame work, at the frames they are due.
class Steps : public Component {
  GAME_COMPONENT(Steps)

 public:
  // Keyed by the world's own frame number, which runs on from one viewer run to the next; a step
  // for a second run has to be placed relative to the current frame.
  std::map<uint64_t, std::function<void()>> at;
  std::function<void()> every;

 protected:
  void on_frame() override {
    // `every` comes first, so what it records for a frame is the state before that frame's step
    // has acted.
    if (every) every();
    if (auto it = at.find(world().time().frame); it != at.end()) it->second();
  }
};

// The menu starts inactive, so a test has no button on the screen until it switches the menu on.
constexpr const char* kScene = R"({"format": 1, "objects": [
  {"id": "camera", "name": "Camera", "position": [0, 1, -5], "components": [{"type": "Camera", "main": true}]},
  {"id": "lamp", "name": "Lamp", "position": [0, 3, -3], "components": [{"type": "Light", "range": 20}]},
  {"id": "wall", "name": "Wall", "position": [0, 1, 2], "scale": [6, 3, 0.2], "components": [{"type": "Renderer"}]},
  {"id": "menu", "name": "Menu", "active": false, "components": [{"type": "Canvas"}], "children": [
    {"id": "go", "name": "Go", "components": [
      {"type": "RectTransform", "size": [400, 200]}, {"type": "Image", "color": [0.1, 0.1, 0.5, 1]},
      {"type": "Button"}]}]}
]})";

struct Rgb {
  int r, g, b;
};

// Counts the pixels whose red, green and blue each lie within the tolerance; alpha is ignored. The
// region excludes x1 and y1, a negative one meaning the picture's edge. Other bounds are not
// clipped, so they have to lie within the picture.
int count_near(const RgbaImage& img, Rgb c, int tolerance, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = img.width;
  if (y1 < 0) y1 = img.height;
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Four bytes a pixel, with rows following each other without padding.
      const uint8_t* p = img.pixels.data() + (size_t(y) * size_t(img.width) + size_t(x)) * 4;
      if (std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance) ++n;
    }
  }
  return n;
}

// The type is written twice because SDL_Event is a union whose members each start with it. Only
// the key symbol is filled in; the scancode and modifiers stay zero.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  return e;
}

// Press and release go into the queue together. SDL copies an event when it is pushed, so the
// locals may go out of scope.
void tap(SDL_Keycode sym) {
  SDL_Event down = key(SDL_KEYDOWN, sym), up = key(SDL_KEYUP, sym);
  SDL_PushEvent(&down);
  SDL_PushEvent(&up);
}

// Takes window pixels and cuts off the fraction. No motion event goes ahead of the press: the
// button events carry the position themselves.
void click_at(glm::vec2 p) {
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(p.x);
    e.button.y = int(p.y);
    SDL_PushEvent(&e);
  }
}

class ViewerRun : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!window_ready()) return;
    Input::install(tw.world());
    UserInterface::install(tw.world());
    ASSERT_TRUE(tw.load(kScene).empty());
    steps = &tw.make("steps").add_component<Steps>();
    shot = (fs::temp_directory_path() / ("viewer-run-" + std::to_string(::getpid()) + ".png")).string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove(shot, ec);
  }

  // Runs `frames` frames in a 640 x 360 window; with `screenshot`, reads the last one back.
  ViewerResult run(int64_t frames, bool screenshot = true, bool overlay = false) {
    ViewerOptions o;
    o.width = 640;
    o.height = 360;
    o.sound = false;
    o.debug_overlay = overlay;
    if (screenshot) o.screenshot = shot;
    std::string why;
    auto viewer = Viewer::open(o, why);
    EXPECT_TRUE(viewer) << why;
    // EXPECT_TRUE records a failure but goes on, and ASSERT_TRUE cannot be used in a function that
    // returns a value, so a null viewer has to be turned away here.
    if (!viewer) return {};
    ViewerLimits limits;
    // Counts the frames of this run alone, unlike the frame numbers that Steps uses.
    limits.frames = frames;
    ViewerResult r = viewer->run(tw.world(), limits);
    EXPECT_TRUE(r.ok) << r.error;
    // Without a screenshot, `picture` keeps what an earlier run left in it.
    if (screenshot) {
      std::string error;
      EXPECT_TRUE(read_png(shot, picture, error)) << error;
    }
    return r;
  }

  testing_support::TestWorld tw;
  Steps* steps = nullptr;
  std::string shot;
  RgbaImage picture;
};

TEST_F(ViewerRun, OverlaysDrawWhileShownAndOnlyThen) {
  int calls = 0;
  ViewerHooks::install(tw.world()).add_overlay("Probe", [&calls](World&, DebugDraw& d) {
    ++calls;
    d.line({-2, 1, 0}, {2, 1, 0}, {1, 0, 1, 1});  // across the wall, in magenta
    d.label({0, 2, 0}, "probe");
  });
  const ViewerResult shown = run(5, true, true);
  EXPECT_EQ(shown.frames, 5);
  EXPECT_EQ(calls, 5);
  EXPECT_GT(count_near(picture, {255, 0, 255}, 10), 150);

  // The overlay is still registered for the second run; with the debug overlay off it is neither
  // called nor drawn.
  calls = 0;
  run(5, true, false);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(count_near(picture, {255, 0, 255}, 10), 0);
  // The viewer's own section went away with its run; the game's stays.
  EXPECT_EQ(ViewerHooks::install(tw.world()).overlay_count(), 1);
}

TEST_F(ViewerRun, AClickOnAButtonClicksItAndTheGameSeesOnlyClicksElsewhere) {
  tw.by_id("menu")->set_active(true);
  int clicks = 0;
  tw.by_id("go")->get_component<Button>()->on_click.add_listener([&clicks] { ++clicks; });
  // Laid out for the size of the window that run() opens, so the button's middle found here is
  // also its middle on the viewer's screen.
  const UiFrame layout = layout_user_interface(tw.world(), {640, 360});
  ASSERT_EQ(layout.buttons.size(), 1u);
  const ScreenRect r = layout.buttons[0].rect;
  const Input& input = tw->service<Input>();
  int game_presses = 0;
  // Adds up the frames in which the game sees a press, whichever click it came from.
  steps->every = [&] { game_presses += input.mouse_pressed(0) ? 1 : 0; };
  steps->at[3] = [&] { click_at((r.min + r.max) * 0.5f); };
  steps->at[6] = [&] { click_at({5, 5}); };  // on no button
  run(10, false);
  EXPECT_EQ(clicks, 1);
  // Two clicks were pushed: the viewer keeps the one on the button, and only the one at (5, 5)
  // reaches the game.
  EXPECT_EQ(game_presses, 1);
}

TEST_F(ViewerRun, PAndEscapeReachTheGameWhosePauseMenuAnswersThem) {
  const Input& input = tw->service<Input>();
  bool game_saw_p = false, game_saw_escape = false;
  std::map<uint64_t, float> scales;
  steps->every = [&] {
    scales[tw->time().frame] = tw->time().time_scale;
    game_saw_p = game_saw_p || input.key_pressed(Key::P);
    game_saw_escape = game_saw_escape || input.key_pressed(Key::Escape);
  };
  steps->at[3] = [] { tap(SDLK_p); };
  steps->at[6] = [] { tap(SDLK_ESCAPE); };
  run(9);
  EXPECT_TRUE(game_saw_p);
  EXPECT_TRUE(game_saw_escape);
  EXPECT_EQ(scales[8], 1.0f) << "the window pauses nothing by itself";
}

SDL_Event pad_button(Uint32 type, SDL_GameControllerButton b) {
  SDL_Event e{};
  e.type = e.cbutton.type = type;
  e.cbutton.which = 3;
  e.cbutton.button = Uint8(b);
  e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// The pad's events reach the game through the window; its Start button is the viewer's
// pause, as Escape is, and resumes a paused game too.
TEST_F(ViewerRun, ThePadPlaysAndItsStartButtonAsksTheGameToPause) {
  const Input& input = tw->service<Input>();
  int pause_flips = 0;
  bool jumped = false, game_saw_start = false;
  float stick = 0.0f;
  steps->every = [&] {
    if (input.flipped("pause")) ++pause_flips;
    jumped = jumped || input.button_pressed("Jump");
    game_saw_start = game_saw_start || input.pad_pressed(PadButton::Start);
    stick = std::max(stick, input.pad_axis(PadAxis::LeftY));
  };
  const auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  steps->at[2] = [&] {
    SDL_Event axis{};
    axis.type = axis.caxis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.which = 3;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32768;  // pushed away: forward
    push(axis);
    push(pad_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    push(pad_button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
  };
  for (uint64_t f : {5u, 9u}) {
    steps->at[f] = [&] {
      push(pad_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START));
      push(pad_button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START));
    };
  }
  run(12, false);
  EXPECT_FLOAT_EQ(stick, 1.0f);
  EXPECT_TRUE(jumped);
  // The pause menu is the game's: Start reaches it as the "pause" switch, as P does.
  EXPECT_TRUE(game_saw_start);
  EXPECT_EQ(pause_flips, 2);
  EXPECT_EQ(tw->time().time_scale, 1.0f) << "the viewer itself does not pause";
}

TEST_F(ViewerRun, AModalScreenCoversEverythingAndKeepsKeysFromTheGame) {
  bool up = true;
  int closes = 0;
  ModalHook hook;
  hook.screen = [&up](World&) -> std::optional<ModalScreen> {
    if (!up) return std::nullopt;
    ModalScreen s;
    s.title = "Advert";
    s.body = "A word from our sponsor";
    s.countdown = 2.2f;
    s.can_close = false;
    return s;
  };
  hook.close = [&closes](World&) { ++closes; };
  ViewerHooks::install(tw.world()).set_modal(hook);
  const Input& input = tw->service<Input>();
  std::map<uint64_t, bool> w_held;
  std::map<uint64_t, float> scales;
  steps->every = [&] {
    w_held[tw->time().frame] = input.key_held(Key::W);
    scales[tw->time().frame] = tw->time().time_scale;
  };
  SDL_Event w_down = key(SDL_KEYDOWN, SDLK_w);
  steps->at[2] = [&] {
    SDL_PushEvent(&w_down);
    tap(SDLK_p);  // no pausing under a modal screen
  };
  run(6);
  EXPECT_FALSE(w_held[4]);
  EXPECT_EQ(scales[5], 1.0f);
  EXPECT_EQ(closes, 0);
  // The screen's dark ground over the whole middle; the countdown, amber, at the top right.
  EXPECT_GT(count_near(picture, {8, 8, 13}, 6, 0, 150, 640, 200), 640 * 50 * 9 / 10);
  EXPECT_GT(count_near(picture, {255, 220, 120}, 40, 320, 0, 640, 80), 20);

  up = false;
  steps->at.clear();
  steps->at[tw->time().frame + 2] = [&] { SDL_PushEvent(&w_down); };
  run(5);
  EXPECT_TRUE(w_held[tw->time().frame]);
  // The lit wall shows again where the screen was.
  EXPECT_GT(count_near(picture, {255, 255, 255}, 40, 200, 150, 440, 200), 240 * 50 * 9 / 10);
}

}  // namespace

namespace {

TEST_F(ViewerRun, TheMouseIsCapturedInPlayAndFreedByACanvasWithButtons) {
  std::map<uint64_t, bool> relative;
  steps->every = [&] { relative[tw->time().frame] = SDL_GetRelativeMouseMode() == SDL_TRUE; };
  steps->at[4] = [&] { tw.by_id("menu")->set_active(true); };
  steps->at[6] = [&] { tw.by_id("menu")->set_active(false); };
  steps->at[9] = [] { tap(SDLK_F3); };
  run(12, false);  // a screenshot run never captures, so this one runs as played
  // Each frame's pointer follows what the frame before it drew.
  EXPECT_TRUE(relative[3]);
  EXPECT_FALSE(relative[6]);   // the menu's button wants the pointer
  EXPECT_TRUE(relative[9]);    // the menu is gone again
  EXPECT_FALSE(relative[11]);  // frozen
  EXPECT_EQ(tw->time().time_scale, 0.0f);
}

TEST_F(ViewerRun, AnInputScriptKeepsDrivingTheGameUnderTheWindow) {
  Input& input = tw->service<Input>();
  // The input takes ownership of the source; the reference stays usable for as long as the source
  // is installed.
  auto& script = input.set_source(std::make_unique<TestInputSource>());
  std::map<uint64_t, bool> w_held, e_held;
  steps->every = [&] {
    w_held[tw->time().frame] = input.key_held(Key::W);
    e_held[tw->time().frame] = input.key_held(Key::E);
  };
  SDL_Event w_down = key(SDL_KEYDOWN, SDLK_w);
  steps->at[2] = [&] {
    SDL_PushEvent(&w_down);  // the person's key does not reach the game...
    script.key_down(Key::E);  // ...the script's does
  };
  run(5);
  // The window's own events have not taken the script's place, even after the run has ended.
  EXPECT_EQ(input.source(), &script);
  EXPECT_FALSE(w_held[4]);
  EXPECT_TRUE(e_held[4]);
}

}  // namespace

TEST_F(ViewerRun, F2OpensTheInspectorAndF3FreezesTheGameAndStepsItByOneFrame) {
  std::map<uint64_t, double> times;
  steps->every = [&] { times[tw->time().frame] = tw->time().time; };
  steps->at[2] = [] { tap(SDLK_F3); };
  steps->at[5] = [] { tap(SDLK_F3); };
  run(9, false);
  EXPECT_EQ(times[3], times[2]) << "frozen";
  EXPECT_EQ(times[5], times[3]);
  EXPECT_GT(times[6], times[5]) << "one frame stepped";
  EXPECT_EQ(times[9], times[6]) << "and frozen again";

  // The scene tree's panel opens at the top left: its title bar, and the objects' active flags
  // ticked in ImGui's blue.
  steps->at.clear();
  run(2);
  EXPECT_EQ(count_near(picture, {66, 150, 250}, 30, 10, 30, 60, 170), 0);
  steps->at[tw->time().frame + 1] = [] { tap(SDLK_F2); };
  run(4);
  EXPECT_GT(count_near(picture, {41, 74, 122}, 12, 10, 10, 330, 30), 3000) << "the title bar";
  EXPECT_GT(count_near(picture, {66, 150, 250}, 30, 10, 30, 60, 170), 100) << "the ticked active flags";
}
