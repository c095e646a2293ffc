/*
 * Turns SDL2 events into changes gathered in `pending_`, which `poll` hands over as one frame and
 * then empties. `handle_event` deals with controllers and fingers first, then filters mouse
 * events, then translates keys, buttons, motion and the wheel. Beside the pending changes it keeps
 * what is held at the moment: keys, finger numbers and the state of each controller. That record
 * outlives `poll`, so losing focus or unplugging a controller can release what was pressed many
 * frames ago.
 */
#include "engine/input/sdl_input.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>
#include <SDL2/SDL_video.h>

#include <algorithm>
#include <cstdint>

namespace engine {

// The three range checks map by offset, so Key must keep its letters, digits and F1 to F12
// consecutive and in SDL's order: SDLK_c is 2 past SDLK_a and becomes Key::A + 2. Keycodes outside
// the ranges and the table give nullopt, which the caller drops.
std::optional<Key> key_from_sdl_keycode(int32_t keycode) {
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

// Spelled out because the orders differ: SDL counts the middle button before the right one, while
// here right is Mouse1 and middle Mouse2.
std::optional<Key> key_from_sdl_mouse_button(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return Key::Mouse0;
    case SDL_BUTTON_RIGHT: return Key::Mouse1;
    case SDL_BUTTON_MIDDLE: return Key::Mouse2;
    default: return std::nullopt;
  }
}

// Held keys and mouse buttons must change through here, since `down_` is what focus loss walks to
// find what needs releasing.
void SdlInputSource::change(Key key, bool down) {
  down_[size_t(key)] = down;
  pending_.key(key, down);
}

namespace {
// SDL's finger ids are the device's; this one stands for the mouse and no device uses it.
constexpr int64_t kMouseFingerId = INT64_MIN;
}  // namespace

// A finger gets the lowest free number, so a hand's fingers are 0, 1, 2... as the game sees them.
void SdlInputSource::finger(int64_t sdl_finger, int phase, float x, float y) {
  using Phase = InputFrame::TouchChange::Phase;
  auto it = std::find(fingers_.begin(), fingers_.end(), sdl_finger);
  if (Phase(phase) == Phase::Down) {
    // A finger already listed keeps its slot. A new one takes the first slot holding -1, and the
    // list grows when there is none: with {-1, 7}, finger 9 becomes number 0 and 7 stays number 1.
    if (it == fingers_.end()) it = std::find(fingers_.begin(), fingers_.end(), -1);
    if (it == fingers_.end()) it = fingers_.insert(fingers_.end(), sdl_finger);
    *it = sdl_finger;
  } else if (it == fingers_.end()) {
    return;  // a finger that came down before the window had the focus
  }
  const int number = int(it - fingers_.begin());
  // The slot is freed rather than erased, because erasing would shift the numbers of the fingers
  // still down.
  if (Phase(phase) == Phase::Up) *it = -1;
  pending_.touch(number, Phase(phase), {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)});
}

// Returns true when the event is used up and must not also act as a mouse event. Outside
// mouse-as-finger mode it returns false at once.
bool SdlInputSource::mouse_finger(const SDL_Event& event) {
  if (!mouse_as_finger_) return false;
  using Phase = InputFrame::TouchChange::Phase;
  int x = 0, y = 0;
  Phase phase = Phase::Move;
  Uint32 window_id = 0;
  if (event.type == SDL_MOUSEMOTION) {
    // Hovering with the button up is swallowed: a touch has no such state.
    if (!mouse_finger_down_) return true;
    x = event.motion.x, y = event.motion.y, window_id = event.motion.windowID;
  } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    if (event.button.button != SDL_BUTTON_LEFT) return true;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // Drops a change that repeats the known state, such as the button's release after focus loss
    // has already lifted the finger.
    if (down == mouse_finger_down_) return true;
    mouse_finger_down_ = down;
    phase = down ? Phase::Down : Phase::Up;
    x = event.button.x, y = event.button.y, window_id = event.button.windowID;
  } else {
    return event.type == SDL_MOUSEWHEEL;
  }
  // Pixels become fractions of the window: x = 320 in a window 1280 wide gives 0.25. The 1x1
  // fallback keeps the division defined when the window is not found.
  int w = 1, h = 1;
  if (SDL_Window* window = SDL_GetWindowFromID(window_id)) SDL_GetWindowSize(window, &w, &h);
  finger(kMouseFingerId, int(phase), float(x) / float(std::max(w, 1)), float(y) / float(std::max(h, 1)));
  return true;
}

namespace {

std::optional<PadAxis> pad_axis_from_sdl(int axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return std::nullopt;
  }
}

std::optional<PadButton> pad_button_from_sdl(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

}  // namespace

// The pointer refers into `pads_`, so use it at once: adding or erasing a controller can
// invalidate it.
SdlInputSource::Pad* SdlInputSource::pad(int32_t id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
  if (it != pads_.end()) return &*it;
  // Events of a controller plugged in before this source heard of it still count.
  pads_.push_back({id, {}, {}});
  return &pads_.back();
}

void SdlInputSource::pad_axis(int32_t id, int sdl_axis, int16_t value) {
  const auto axis = pad_axis_from_sdl(sdl_axis);
  if (!axis) return;
  // SDL counts sticks -32768..32767 with +y down, triggers 0..32767; the game's sticks count +y up.
  float v = std::clamp(float(value) / 32767.0f, -1.0f, 1.0f);
  // Flipped after the clamp: a stick fully up reads -32768, scales to just past -1, is clamped to
  // -1 and ends as 1.
  if (*axis == PadAxis::LeftY || *axis == PadAxis::RightY) v = -v;
  // The state is stored per controller, but the pending change carries no id, so all controllers
  // feed the same set of axes.
  pad(id)->axes[size_t(*axis)] = v;
  pending_.pad_axis(*axis, v);
}

void SdlInputSource::pad_button(int32_t id, int sdl_button, bool down) {
  const auto button = pad_button_from_sdl(sdl_button);
  if (!button) return;
  pad(id)->down[size_t(*button)] = down;
  pending_.pad_button(*button, down);
}

// Queues releases for what the controller holds and leaves its record as it was; the caller must
// then erase or clear it.
void SdlInputSource::let_go_of(const Pad& p) {
  for (int b = 0; b < kPadButtonCount; ++b) {
    if (p.down[size_t(b)]) pending_.pad_button(PadButton(b), false);
  }
  for (int a = 0; a < kPadAxisCount; ++a) {
    if (p.axes[size_t(a)] != 0.0f) pending_.pad_axis(PadAxis(a), 0.0f);
  }
}

void SdlInputSource::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is the device index here; SDL sends the controller's events once it is open.
      if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) {
        // Called for its side effect of adding the controller to `pads_`; the returned pointer is
        // not needed.
        pad(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // `which` is the instance id here.
      auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == event.cdevice.which; });
      if (it != pads_.end()) {
        // Must come before the erase, which destroys the state the releases are read from.
        let_go_of(*it);
        pads_.erase(it);
      }
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(event.cdevice.which)) SDL_GameControllerClose(c);
      return;
    }
    case SDL_CONTROLLERAXISMOTION: pad_axis(event.caxis.which, event.caxis.axis, event.caxis.value); return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      pad_button(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      using Phase = InputFrame::TouchChange::Phase;
      const Phase phase = event.type == SDL_FINGERDOWN ? Phase::Down
                          : event.type == SDL_FINGERUP ? Phase::Up
                                                       : Phase::Move;
      finger(int64_t(event.tfinger.fingerId), int(phase), event.tfinger.x, event.tfinger.y);
      return;
    }
    default: break;
  }
  const bool from_mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                          event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
  if (from_mouse) {
    // SDL_Event is a union, so `which` has to be read from the member that matches the event's
    // type.
    const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which
                         : event.type == SDL_MOUSEWHEEL ? event.wheel.which
                                                        : event.button.which;
    if (which == SDL_TOUCH_MOUSEID) return;  // a finger, already seen as one
    // Has to run before the switch below, or one click would be both a touch and Mouse0.
    if (mouse_finger(event)) return;
  }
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
      // A flipped wheel reports its sign reversed, so -1.5 is counted as 1.5. The amounts add up
      // until the next `poll`.
      pending_.scroll_delta += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y;
      return;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        for (int i = 0; i < kKeyCount; ++i) {
          // `change` clears the bit as well as queuing the release, so a key is let go once.
          if (down_[size_t(i)]) change(Key(i), false);
        }
        for (size_t i = 0; i < fingers_.size(); ++i) {
          if (fingers_[i] != -1) pending_.touch(int(i), InputFrame::TouchChange::Phase::Up, {});
          fingers_[i] = -1;
        }
        // The loop above has already lifted the mouse's finger; this keeps the flag in step with
        // it.
        mouse_finger_down_ = false;
        for (Pad& p : pads_) {
          let_go_of(p);
          // The controller stays listed but is cleared, so unplugging it later does not release
          // the same buttons again.
          p.down.reset();
          p.axes.fill(0.0f);
        }
      }
      return;
    default: return;
  }
}

// Overwrites whatever `frame` held, so this must run before others add to it. The reset is needed
// because a moved-from object is not guaranteed to be empty.
void SdlInputSource::poll(World&, InputFrame& frame) {
  frame = std::move(pending_);
  pending_ = InputFrame{};
}

}  // namespace engine
