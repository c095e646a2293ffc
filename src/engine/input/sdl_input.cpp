/*
 * Translates SDL events into the game's key, pointer and scroll changes. Between two polls,
 * handle_event adds to one pending frame: key changes keep their order, while motion and wheel
 * amounts are summed. Beside that frame runs a record of which keys are down, which polling leaves
 * alone, so that a loss of focus can release keys pressed many frames earlier.
 */
#include "engine/input/sdl_input.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_mouse.h>

namespace engine {

std::optional<Key> key_from_sdl_keycode(int32_t keycode) {
  // Relies on SDL's letter codes and the Key letters both running in unbroken order: SDLK_d is 3
  // past SDLK_a, giving Key::A + 3, which is Key::D. The digit and F-key ranges below work the
  // same way, so reordering GAME_INPUT_KEYS would break them.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return Key(int(Key::A) + (keycode - SDLK_a));
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return Key(int(Key::Digit0) + (keycode - SDLK_0));
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return Key(int(Key::F1) + (keycode - SDLK_F1));
  switch (keycode) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return std::nullopt;
  }
}

std::optional<Key> key_from_sdl_mouse_button(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return Key::Mouse0;
    case SDL_BUTTON_RIGHT: return Key::Mouse1;
    case SDL_BUTTON_MIDDLE: return Key::Mouse2;
    default: return std::nullopt;
  }
}

// Key changes go through here so that the held record and the queued frame stay in step.
void SdlInputSource::change(Key key, bool down) {
  down_[size_t(key)] = down;
  pending_.key(key, down);
}

void SdlInputSource::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.key.repeat) return;
      if (auto k = key_from_sdl_keycode(event.key.keysym.sym)) change(*k, event.type == SDL_KEYDOWN);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (auto k = key_from_sdl_mouse_button(event.button.button)) change(*k, event.type == SDL_MOUSEBUTTONDOWN);
      return;
    case SDL_MOUSEMOTION:
      // SDL counts y downwards; the game's pointer axis counts up.
      pending_.pointer_delta += glm::vec2(float(event.motion.xrel), -float(event.motion.yrel));
      return;
    case SDL_MOUSEWHEEL: {
      const float y = event.wheel.preciseY;
      // A flipped wheel reports its values reversed, so -1 becomes +1 here and still means away
      // from the user.
      pending_.scroll_delta += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y;
      return;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        for (int i = 0; i < kKeyCount; ++i) {
          if (down_[size_t(i)]) change(Key(i), false);
        }
      }
      return;
    default: return;
  }
}

void SdlInputSource::poll(World&, InputFrame& frame) {
  frame = std::move(pending_);
  pending_ = InputFrame{};
}

}  // namespace engine
