#pragma once
// What the game controller does in play: it drives the same named axes, buttons, keys and
// switches as the keyboard and the touch controls, so game code reads "Horizontal", "Jump"
// or "Fire1" and never asks which device it was. The left stick moves, the right stick
// looks (as pointer motion, so the look sensitivity of the mouse applies), the left trigger
// aims and the right one fires; the buttons are bound below. Names the project does not
// define are left alone.
#include <string>
#include <vector>

#include "engine/input/gamepad.h"
#include "engine/input/input_source.h"
#include "engine/input/keys.h"

namespace engine {

class Input;

struct PadBinding {
  enum class Kind : uint8_t { Button, Key, Toggle };
  PadButton pad = PadButton::A;
  Kind kind = Kind::Button;
  std::string name;  // Button: the project's button; Toggle: the switch flipped on each press
  Key key = Key::A;  // Key: a key held while the pad button is (the kit's on-screen keys read keys)
};

struct PadBindings {
  std::string move_x = "Horizontal", move_y = "Vertical";  // the left stick's axes
  float dead_zone = 0.2f;       // of either stick's deflection, read as rest [Limit: 0..0.9]
  float look_speed = 400.0f;    // pointer pixels per second at the right stick's full deflection [Limit: >= 0]
  float trigger_press = 0.5f;   // a trigger pressed past this holds its button [Limit: 0..1]
  float trigger_release = 0.35f;  // and lets go below this, so a wavering finger does not flicker [Limit: <= press]
  std::string left_trigger = "Fire2", right_trigger = "Fire1";
  // A jump, B crouch, X use, Y reload, right shoulder the weapon wheel (its key, J), left
  // shoulder the flashlight, start the pause menu, the left stick pressed in sprints.
  std::vector<PadBinding> buttons = {
      {PadButton::A, PadBinding::Kind::Button, "Jump"},
      {PadButton::B, PadBinding::Kind::Button, "Crouch"},
      {PadButton::X, PadBinding::Kind::Button, "Use"},
      {PadButton::Y, PadBinding::Kind::Button, "Reload"},
      {PadButton::LeftStick, PadBinding::Kind::Button, "Sprint"},
      {PadButton::RightShoulder, PadBinding::Kind::Key, "", Key::J},
      {PadButton::LeftShoulder, PadBinding::Kind::Toggle, "flashlight"},
      {PadButton::Start, PadBinding::Kind::Toggle, "pause"},
  };
};

class PadRouter {
 public:
  // Adds what this frame's pad means to `frame`, before the frame is applied. `dt` is the
  // frame's unscaled time, for the look's pointer motion.
  void route(const PadState& pad, const PadBindings& bindings, const Input& input, float dt, InputFrame& frame);

 private:
  bool moving_ = false;  // the left stick holds the move axes
  bool left_held_ = false, right_held_ = false;  // the triggers' buttons
};

}  // namespace engine
