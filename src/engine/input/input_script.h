#pragma once
// Input scripts: a small JSON timeline of input that drives headless runs (`game run
// --input FILE`) and tests. Played as an InputSource, it gives the same input frame by frame
// for the same script and frame time.
//
//   {
//     "format": 1,
//     "comment": "walk forward, jump, then press the revive button",
//     "events": [
//       { "frame": 1,   "key_down": "w" },
//       { "at": 0.5,    "tap": "space" },
//       { "at": 1.0,    "key_up": "w" },
//       { "at": 1.0,    "axis": "Horizontal", "value": -0.5 },
//       { "frame": 90,  "mouse": [12, -3] },
//       { "frame": 91,  "scroll": 1 },
//       { "at": 2.0,    "button_down": "Fire2" },
//       { "at": 2.5,    "button_up": "Fire2" },
//       { "at": 3.0,    "tap_button": "Crouch" },
//       { "at": 4.0,    "click": "Canvas/Panel/ReviveButton" },
//       { "at": 5.0,    "pad_axis": "left_x", "value": 0.8 },
//       { "at": 5.2,    "pad_button": "a", "down": true },
//       { "at": 5.5,    "pad_tap": "dpad_down" }
//     ]
//   }
//
// When: "at" fires on the first frame whose game time (scaled seconds since the start, the
// frame's own time included) reaches it; "frame" fires on that frame (1 is the first). An
// event past due when the player starts fires on its first frame. Events due on the same
// frame fire in file order.
// What (one per event):
//   key_down, key_up  a key or mouse button by name ("w", "left shift", "mouse 0")
//   tap               key_down now and key_up on the next frame
//   button_down, button_up, tap_button  a named button of the project, driven directly
//   axis + value      an analogue position (-1..1) for a named axis, held until changed;
//                     value 0 hands the axis back to its keys
//   mouse             [dx, dy]: pointer motion in pixels for that frame only (+y up)
//   scroll            wheel notches for that frame only (+ away from the user)
//   click             a button by its path of object names from a root object, active
//                     objects only; a path that leads nowhere, or to an object without a
//                     button, is logged and the script goes on
//   touch_down, touch_move  a finger number (0..15) and "position": [x, y], screen fractions
//                     from the top left (0..1 each); a finger goes down once before it moves,
//                     and is lifted before it goes down again
//   touch_up          a finger number that is down
//   toggle            flips a named switch ("flashlight", "pause")
//   pad_axis + value  a game controller's stick or trigger, held until changed: left_x,
//                     left_y, right_x, right_y in -1..1 (+x right, +y up; 0 at rest),
//                     left_trigger, right_trigger in 0..1 (0 released)
//   pad_button + down a pad button pressed (true) or let go (false): a, b, x, y, back,
//                     start, left_stick, right_stick, left_shoulder, right_shoulder,
//                     dpad_up, dpad_down, dpad_left, dpad_right
//   pad_tap           a pad button pressed now and let go on the next frame
//                     (what the pad does in play: pad_router.h; in menus: pad_menu.h)
//   wait_scene        a scene name, and no "at" or "frame": the events after it wait until
//                     every event before it has fired and that scene has loaded (a load seen
//                     since the part before began counts); their "at" and "frame" then count
//                     from that load, as if the script started there. One script can so play
//                     a run of levels however long each takes:
//                       { "wait_scene": "Level2" }, { "at": 1.0, "key_down": "w" }
// "comment" (text) is allowed at the top and in any event; any other member is an error.
#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/gamepad.h"
#include "engine/input/input_source.h"
#include "engine/input/keys.h"

namespace engine {

class SceneObject;

struct InputScriptEvent {
  enum class Action : uint8_t {
    KeyDown, KeyUp, Tap, ButtonDown, ButtonUp, TapButton, Axis, Mouse, Scroll, Click, WaitScene,
    TouchDown, TouchMove, TouchUp, Toggle, PadAxis, PadButton, PadTap
  };
  std::optional<double> at;        // seconds of game time [Limit: >= 0]
  std::optional<uint64_t> frame;   // frame number [Limit: >= 1]
  Action action = Action::KeyDown;
  Key key = Key::A;                // key actions
  std::string name;                // button or axis name, the click's object path, the awaited scene
  float value = 0.0f;              // axis position or scroll notches
  glm::vec2 delta{0.0f, 0.0f};     // mouse; a finger's position
  int finger = 0;                  // touch actions
  PadAxis pad_axis = PadAxis::LeftX;      // pad_axis (its position in `value`)
  PadButton pad_button = PadButton::A;    // pad_button, pad_tap
  bool down = false;                      // pad_button
  std::string where;               // "file:/events/3", for messages
  size_t segment = 0;              // the number of waits at or before this event
};

inline constexpr int kMaxScriptFinger = 15;

// A script holds at most this many bytes; a larger file (or a device) is refused unread.
inline constexpr size_t kMaxInputScriptBytes = size_t(16) << 20;

class InputScript {
 public:
  // Empty when the text is not a valid script; every problem found is appended to `errors`
  // as "file:json-pointer: what is wrong".
  static std::optional<InputScript> parse(std::string_view text, std::string_view file,
                                          std::vector<std::string>& errors);
  static std::optional<InputScript> load(const std::string& path, std::vector<std::string>& errors);

  const std::string& file() const { return file_; }
  const std::vector<InputScriptEvent>& events() const { return events_; }

 private:
  std::string file_;
  std::vector<InputScriptEvent> events_;
};

class InputScriptPlayer : public InputSource {
 public:
  explicit InputScriptPlayer(InputScript script);

  void poll(World& world, InputFrame& frame) override;
  // Every event has fired and no tap waits for its release.
  bool finished() const {
    return pending_.empty() && release_keys_.empty() && release_buttons_.empty() && release_pads_.empty();
  }
  // Whether anything left could still fire while game time stands still (a paused game): a
  // tap's release, or an event of the part playing now counted in frames. Events at a game
  // time, and later parts (which wait for a scene load), cannot.
  bool can_fire_while_time_stands() const;

 private:
  void fire(World& world, const InputScriptEvent& e, InputFrame& frame);

  struct Load {
    std::string scene;
    double time;     // game time of the load
    uint64_t frame;  // the first frame of the loaded scene
  };
  InputScript script_;
  std::vector<size_t> pending_;  // events not fired yet, in file order
  size_t segment_ = 0;           // the part of the script playing now
  double origin_time_ = 0;       // its "at" and "frame" count from here
  uint64_t origin_frame_ = 0;
  uint64_t generation_ = 0;      // the scene manager's load count last seen
  std::vector<Load> loads_;      // scene loads seen since the part began
  std::vector<Key> release_keys_;
  std::vector<std::string> release_buttons_;
  std::vector<PadButton> release_pads_;
};

// The active object at a path of names from a root object ("Canvas/Panel/ReviveButton");
// the first match in creation order at each level. Null when there is none; `why` then says
// where the path ran out.
SceneObject* find_object_by_path(const World& world, std::string_view path, std::string* why = nullptr);

}  // namespace engine
