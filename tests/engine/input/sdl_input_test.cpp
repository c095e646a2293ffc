// SDL2 events as the game's input changes (built by hand: no window, no SDL_Init).
#include "engine/input/sdl_input.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/input_defaults.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// SDL_Event is a union whose variants all begin with the type, so both assignments write the same
// storage. Only the keycode is filled in and the scancode stays 0, so these tests rely on the
// mapping going by keycode.
SDL_Event key_event(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  return e;
}

TEST(SdlInput, KeycodesMapToTheGamesKeyNames) {
  struct Row {
    SDL_Keycode sym;
    const char* name;
  };
  const Row rows[] = {{SDLK_a, "a"},       {SDLK_z, "z"},       {SDLK_0, "0"},
                      {SDLK_2, "2"},       {SDLK_SPACE, "space"}, {SDLK_UP, "up"},
                      {SDLK_LSHIFT, "left shift"}, {SDLK_ESCAPE, "escape"}, {SDLK_F12, "f12"}};
  for (const Row& r : rows) {
    auto k = key_from_sdl_keycode(r.sym);
    // Stops the test here if there is no mapping, since the next line dereferences the optional.
    ASSERT_TRUE(k) << r.name;
    EXPECT_EQ(key_name(*k), r.name);
  }
  EXPECT_FALSE(key_from_sdl_keycode(SDLK_CAPSLOCK));
  EXPECT_EQ(key_from_sdl_mouse_button(SDL_BUTTON_LEFT), Key::Mouse0);
  // SDL numbers the middle button 2 and the right one 3, while the game's Mouse1 is the right and
  // Mouse2 the middle. The mapping therefore has to swap them and cannot just subtract one.
  EXPECT_EQ(key_from_sdl_mouse_button(SDL_BUTTON_RIGHT), Key::Mouse1);
  EXPECT_EQ(key_from_sdl_mouse_button(SDL_BUTTON_MIDDLE), Key::Mouse2);
  EXPECT_FALSE(key_from_sdl_mouse_button(SDL_BUTTON_X1));
}

TEST(SdlInput, EventsDriveTheInputService) {
  testing_support::TestWorld tw;
  Input& input = Input::install(tw.world());
  auto& sdl = input.set_source(std::make_unique<SdlInputSource>());

  // The events only gather in the source; the service shows them after the next frame, so
  // everything up to that frame arrives together.
  sdl.handle_event(key_event(SDL_KEYDOWN, SDLK_w));
  sdl.handle_event(key_event(SDL_KEYDOWN, SDLK_w, 1));  // auto-repeat is no new press
  SDL_Event click{};
  click.type = click.button.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  sdl.handle_event(click);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = 30;
  motion.motion.yrel = 10;  // SDL counts down the screen
  sdl.handle_event(motion);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.0f;
  // A flipped wheel reports the opposite sign, so the 1.0 above has to arrive as -1.0.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  sdl.handle_event(wheel);
  tw.frame();
  EXPECT_TRUE(input.key_pressed("w"));
  EXPECT_FLOAT_EQ(input.axis_raw("Vertical"), 1.0f);
  EXPECT_TRUE(input.button_pressed("Fire2"));
  // The game counts y up the screen, so a yrel of 10 becomes -10 while x keeps its sign.
  EXPECT_EQ(input.pointer_delta(), glm::vec2(30, -10));
  EXPECT_FLOAT_EQ(input.scroll_delta(), -1.0f);

  // No key-up or button-up event is sent here: losing the focus must by itself release both the
  // key and the mouse button, and as real release edges, not just a silent clearing.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  sdl.handle_event(focus);
  tw.frame();
  EXPECT_TRUE(input.key_released("w"));
  EXPECT_TRUE(input.mouse_released(1));
  EXPECT_FALSE(input.button_held("Fire2"));
  EXPECT_EQ(input.pointer_delta(), glm::vec2(0, 0));
}

// The value is SDL's raw signed 16-bit reading; scaling and turning the sign are left to the
// source under test. The id in "which" tells the pads apart.
SDL_Event pad_axis_event(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = e.caxis.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = Uint8(axis);
  e.caxis.value = value;
  return e;
}

SDL_Event pad_button_event(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = e.cbutton.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = Uint8(button);
  // The state is set to agree with the event type, as SDL does, so the source may go by either
  // one.
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// SDL's sticks count +y down and its triggers 0..32767; a pad pulled out lets go of what it
// held and leaves the other pad's input alone; losing the focus lets go of every pad.
TEST(SdlInput, GameControllersDriveThePad) {
  testing_support::TestWorld tw;
  Input& input = Input::install(tw.world());
  auto& sdl = input.set_source(std::make_unique<SdlInputSource>());
  sdl.handle_event(pad_axis_event(7, SDL_CONTROLLER_AXIS_LEFTY, -32768));  // pushed away from the player
  // 16384 is half of the range to within a rounding step: dividing by 32767 gives 0.500015, which
  // is why the check below allows 1e-4.
  sdl.handle_event(pad_axis_event(7, SDL_CONTROLLER_AXIS_RIGHTX, 16384));
  sdl.handle_event(pad_axis_event(7, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
  sdl.handle_event(pad_button_event(7, SDL_CONTROLLER_BUTTON_A, true));
  sdl.handle_event(pad_button_event(9, SDL_CONTROLLER_BUTTON_DPAD_UP, true));  // a second pad
  tw.frame();
  // SDL's -32768 on a vertical stick is fully up, which the game reads as +1, so the sign is
  // turned and the extreme lands exactly on 1.
  EXPECT_FLOAT_EQ(input.pad_axis(PadAxis::LeftY), 1.0f);
  EXPECT_NEAR(input.pad_axis(PadAxis::RightX), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(input.pad_axis(PadAxis::RightTrigger), 1.0f);
  EXPECT_TRUE(input.pad_pressed(PadButton::A));
  EXPECT_TRUE(input.button_pressed("Jump"));
  EXPECT_TRUE(input.button_pressed("Fire1"));
  // The stick sets the axis as an analogue value, so it reads 1 after a single frame instead of
  // climbing as it would from a key.
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 1.0f);

  SDL_Event removed{};
  removed.type = removed.cdevice.type = SDL_CONTROLLERDEVICEREMOVED;
  // Only pad 7 goes. Its button and trigger end with proper release edges and its sticks return to
  // 0 without any further axis event.
  removed.cdevice.which = 7;
  sdl.handle_event(removed);
  tw.frame();
  EXPECT_TRUE(input.pad_released(PadButton::A));
  EXPECT_TRUE(input.button_released("Fire1"));
  EXPECT_FLOAT_EQ(input.pad_axis(PadAxis::LeftY), 0.0f);
  EXPECT_FLOAT_EQ(input.pad_axis(PadAxis::RightX), 0.0f);
  EXPECT_TRUE(input.pad_held(PadButton::DpadUp)) << "the other pad still holds its button";

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  sdl.handle_event(focus);
  tw.frame();
  // Pad 9 was never unplugged, so this release can only come from the lost focus.
  EXPECT_TRUE(input.pad_released(PadButton::DpadUp));
}

}  // namespace
