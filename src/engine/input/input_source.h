#pragma once
// Where a frame's input comes from: the device (SDL2 in the viewer), an input script in
// headless runs, or a test. A source reports what changed since the last frame; the Input
// service turns that into held state and this frame's edges.
#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/gamepad.h"
#include "engine/input/keys.h"

namespace engine {

class World;

// The changes one frame brings, in the order they happened.
struct InputFrame {
  struct KeyChange {
    Key key;
    bool down;
  };
  // A named button driven directly (a script or an on-screen control), not through its keys.
  struct ButtonChange {
    std::string button;
    bool down;
  };
  // An analogue position for a named axis, held until changed; 0 hands the axis back to its keys.
  struct AxisChange {
    std::string axis;
    float value;  // [Limit: -1..1 for key axes; clamped]
  };

  // A finger on the touch screen: down, moved or lifted. Fingers are numbered by their
  // source (an SDL finger id mapped to a small number, a script's own numbers).
  struct TouchChange {
    enum class Phase : uint8_t { Down, Move, Up };
    int finger = 0;
    Phase phase = Phase::Down;
    glm::vec2 position{0.0f, 0.0f};  // screen fractions from the top left [Limit: 0..1 each]
  };

  // The game controller: a stick or trigger's position, held until changed, and its buttons.
  struct PadAxisChange {
    PadAxis axis;
    float value;  // [Limit: -1..1 for sticks, 0..1 for triggers; clamped]
  };
  struct PadButtonChange {
    PadButton button;
    bool down;
  };

  std::vector<KeyChange> keys;  // keys and mouse buttons
  std::vector<ButtonChange> buttons;
  std::vector<AxisChange> axes;
  std::vector<TouchChange> touches;
  std::vector<PadAxisChange> pad_axes;
  std::vector<PadButtonChange> pad_buttons;
  std::vector<std::string> toggles;  // named switches flipped this frame ("flashlight", "pause")
  glm::vec2 pointer_delta{0.0f, 0.0f};  // pointer motion this frame, in pixels, +x right, +y up
  float scroll_delta = 0.0f;            // wheel motion this frame, in notches, + away from the user

  void key(Key k, bool down) { keys.push_back({k, down}); }
  void button(std::string name, bool down) { buttons.push_back({std::move(name), down}); }
  void axis(std::string name, float value) { axes.push_back({std::move(name), value}); }
  void touch(int finger, TouchChange::Phase phase, glm::vec2 position) { touches.push_back({finger, phase, position}); }
  void toggle(std::string name) { toggles.push_back(std::move(name)); }
  void pad_axis(PadAxis a, float value) { pad_axes.push_back({a, value}); }
  void pad_button(PadButton b, bool down) { pad_buttons.push_back({b, down}); }
  bool empty() const {
    return keys.empty() && buttons.empty() && axes.empty() && touches.empty() && toggles.empty() &&
           pad_axes.empty() && pad_buttons.empty() &&
           pointer_delta == glm::vec2(0.0f) && scroll_delta == 0.0f;
  }
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called once per frame in the input phase, after the frame's clock has advanced. `frame`
  // arrives empty; the source adds what changed since its last poll.
  virtual void poll(World& world, InputFrame& frame) = 0;
};

// A source fed by code: tests and bots queue changes, and the next frame receives them.
class TestInputSource : public InputSource {
 public:
  void key_down(Key k) { next_.key(k, true); }
  void key_up(Key k) { next_.key(k, false); }
  // By name; an unknown name is the caller's mistake: logged, and nothing is queued.
  void key_down(std::string_view name);
  void key_up(std::string_view name);
  void mouse_down(int button);
  void mouse_up(int button);
  void button_down(std::string name) { next_.button(std::move(name), true); }
  void button_up(std::string name) { next_.button(std::move(name), false); }
  void set_axis(std::string name, float value) { next_.axis(std::move(name), value); }
  void move_pointer(glm::vec2 delta) { next_.pointer_delta += delta; }
  void scroll(float notches) { next_.scroll_delta += notches; }
  void touch_down(int finger, glm::vec2 at) { next_.touch(finger, InputFrame::TouchChange::Phase::Down, at); }
  void touch_move(int finger, glm::vec2 at) { next_.touch(finger, InputFrame::TouchChange::Phase::Move, at); }
  void touch_up(int finger) { next_.touch(finger, InputFrame::TouchChange::Phase::Up, {}); }
  void pad_axis(PadAxis a, float value) { next_.pad_axis(a, value); }
  void pad_down(PadButton b) { next_.pad_button(b, true); }
  void pad_up(PadButton b) { next_.pad_button(b, false); }

  void poll(World& world, InputFrame& frame) override;

 private:
  InputFrame next_;
};

}  // namespace engine
