#pragma once
// The desktop viewer's input: SDL2 events turned into the frame's changes. The viewer hands
// every event it polls to handle_event; the Input service collects them in its input phase.
// Nothing here opens a window or initialises SDL.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input/input_source.h"

union SDL_Event;

namespace engine {

// The key an SDL keycode stands for (layout-aware: "a" is the key that types a).
std::optional<Key> key_from_sdl_keycode(int32_t keycode);
// SDL's mouse button number (1 left, 2 middle, 3 right) as the game's mouse key.
std::optional<Key> key_from_sdl_mouse_button(uint8_t button);

class SdlInputSource : public InputSource {
 public:
  // Key repeats are ignored. Losing the window's focus releases every held key and button
  // and lifts every finger, so nothing stays stuck down while the player is in another window.
  // Fingers come as touches; the mouse events SDL makes up from them are left out. Game
  // controllers (SDL's game controller events, the subsystem started by the caller) are
  // opened as they are plugged in; one pulled out lets go of what it held.
  void handle_event(const SDL_Event& event);
  void poll(World& world, InputFrame& frame) override;

  // The desktop's stand-in for a touch screen: the left mouse button is finger 0 (its
  // position taken from the window's size), and the mouse moves nothing else.
  void set_mouse_as_finger(bool on) { mouse_as_finger_ = on; }
  bool mouse_as_finger() const { return mouse_as_finger_; }

 private:
  void change(Key key, bool down);
  void finger(int64_t sdl_finger, int phase, float x, float y);
  bool mouse_finger(const SDL_Event& event);
  struct Pad {
    int32_t id = -1;  // SDL's instance id
    std::bitset<kPadButtonCount> down;
    std::array<float, kPadAxisCount> axes{};
  };
  Pad* pad(int32_t id);
  void pad_axis(int32_t id, int sdl_axis, int16_t value);
  void pad_button(int32_t id, int sdl_button, bool down);
  void let_go_of(const Pad& pad);
  InputFrame pending_;
  std::bitset<kKeyCount> down_;
  bool mouse_as_finger_ = false;
  bool mouse_finger_down_ = false;
  std::vector<int64_t> fingers_;  // SDL's finger ids by the game's finger number; -1: free
  std::vector<Pad> pads_;         // the controllers plugged in
};

}  // namespace engine
