#pragma once
// The desktop viewer's input: SDL2 events turned into the frame's changes. The viewer hands
// every event it polls to handle_event; the Input service collects them in its input phase.
// Nothing here opens a window or initialises SDL.
#include <bitset>
#include <cstdint>
#include <optional>

#include "engine/input/input_source.h"

union SDL_Event;

namespace engine {

// The key an SDL keycode stands for (layout-aware: "a" is the key that types a).
std::optional<Key> key_from_sdl_keycode(int32_t keycode);
// SDL's mouse button number (1 left, 2 middle, 3 right) as the game's mouse key.
std::optional<Key> key_from_sdl_mouse_button(uint8_t button);

class SdlInputSource : public InputSource {
 public:
  // Key repeats are ignored. Losing the window's focus releases every held key and button,
  // so nothing stays stuck down while the player is in another window.
  void handle_event(const SDL_Event& event);
  void poll(World& world, InputFrame& frame) override;

 private:
  void change(Key key, bool down);
  InputFrame pending_;
  std::bitset<kKeyCount> down_;
};

}  // namespace engine
