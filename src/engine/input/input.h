#pragma once
// The Input service: named axes and buttons from the project settings, keys, mouse buttons,
// pointer and wheel deltas, and the cursor's state. It samples its source once per frame in
// the input phase; everything read during the frame (physics steps included) sees that one
// sample, so a "pressed this frame" edge holds for the whole frame and only that frame.
//
// Key axes: raw reads -1, 0 or 1 from the keys held now. The smoothed value moves towards
// that target at `sensitivity` units per second, falls back to 0 at `gravity`, jumps to 0
// first when the opposite way is pressed and `snap` is set, and reads 0 inside `dead`.
// Smoothing runs on unscaled time, so menus and a paused game still answer the keys.
// Pointer axes ("Mouse X", "Mouse Y", "Mouse ScrollWheel"): this frame's delta times
// `sensitivity`, raw and smoothed alike. Several definitions of one name combine: the one
// with the largest magnitude wins (a key pair and an analogue stick on "Horizontal").
#include <glm/vec2.hpp>

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/core/world.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_source.h"
#include "engine/input/keys.h"
#include "engine/input/pad_router.h"

namespace engine {

enum class CursorLock { None, Locked };

class Input;

// A finger on the screen as this frame sees it. A finger lifted this frame is still listed,
// with `ended`, for this frame only.
struct Touch {
  int finger = 0;
  glm::vec2 position{0.0f, 0.0f};  // screen fractions from the top left
  glm::vec2 delta{0.0f, 0.0f};     // moved this frame, screen fractions
  bool began = false;              // put down this frame
  bool ended = false;              // lifted this frame
};

// The on-screen controls: turns this frame's touches into the named buttons, axes, toggles
// and pointer motion they stand for. It runs inside the input phase, after the touches are
// taken and before the rest of the frame is applied, so what it adds holds from this frame.
class TouchRouter {
 public:
  virtual ~TouchRouter() = default;
  virtual void route(World& world, const Input& input, InputFrame& frame) = 0;
};

// The player's look settings: the mouse's and the fingers' turn rates apart, and an inverted
// vertical look. They scale the pointer motion the axes read; 1, 1, false changes nothing.
struct LookSettings {
  float mouse_scale = 1;  // device and script pointer motion [Limit: >= 0]
  float touch_scale = 1;  // what the on-screen look zone adds [Limit: >= 0]
  bool invert_y = false;
  bool operator==(const LookSettings&) const = default;
};

class Input : public WorldService {
 public:
  // Bad definitions (unknown key names, negative rates) are logged once here and left out
  // or clamped; the rest of the definitions still work.
  explicit Input(std::vector<AxisSetting> axes, std::vector<ButtonSetting> buttons);
  // The project's axes and buttons, or the defaults where the project defines none. A world
  // that already has the service keeps it.
  static Input& install(World& world);

  template <typename S>
  S& set_source(std::unique_ptr<S> source) {
    S& ref = *source;
    source_ = std::move(source);
    return ref;
  }
  InputSource* source() const { return source_.get(); }

  void sample_input(World& world) override;

  // ---- named axes and buttons (unknown names log one error each and read 0 / false) ----
  float axis(std::string_view name) const;
  float axis_raw(std::string_view name) const;
  bool has_axis(std::string_view name) const;    // asks quietly: an unknown name logs nothing
  bool has_button(std::string_view name) const;  // asks quietly: an unknown name logs nothing
  bool button_held(std::string_view name) const;
  bool button_pressed(std::string_view name) const;   // went down this frame
  bool button_released(std::string_view name) const;  // went up this frame

  // ---- keys by name or value; mouse buttons 0..2 ----
  // A key tapped within one frame reads pressed and released in that frame, not held.
  bool key_held(Key key) const { return keys_[size_t(key)].held; }
  bool key_pressed(Key key) const { return keys_[size_t(key)].pressed; }
  bool key_released(Key key) const { return keys_[size_t(key)].released; }
  bool key_held(std::string_view name) const;
  bool key_pressed(std::string_view name) const;
  bool key_released(std::string_view name) const;
  bool mouse_held(int button) const;
  bool mouse_pressed(int button) const;
  bool mouse_released(int button) const;

  // ---- touches and named switches ----
  const std::vector<Touch>& touches() const { return touches_; }
  // The router lives in a service of the same world (services outlive every frame); null: none.
  void set_touch_router(TouchRouter* router) { router_ = router; }
  // A named switch ("flashlight"), flipped by an on-screen button or a script; off at first.
  // The key F flips "flashlight" too.
  bool toggled(std::string_view name) const;
  bool flipped(std::string_view name) const;  // flipped this frame

  // ---- the game controller (pad_router.h says what it drives in play) ----
  // A pad button tapped within one frame reads pressed and released in that frame, not held.
  const PadState& pad() const { return pad_; }
  float pad_axis(PadAxis a) const { return pad_.axis(a); }
  bool pad_held(PadButton b) const { return pad_.button(b).held; }
  bool pad_pressed(PadButton b) const { return pad_.button(b).pressed; }
  bool pad_released(PadButton b) const { return pad_.button(b).released; }
  // The settings may change them (the look speed, say) between frames.
  PadBindings& pad_bindings() { return pad_bindings_; }
  const PadBindings& pad_bindings() const { return pad_bindings_; }

  glm::vec2 pointer_delta() const { return pointer_delta_; }  // pixels this frame, +y up, look settings applied
  void set_look_settings(const LookSettings& look);
  const LookSettings& look_settings() const { return look_; }
  float scroll_delta() const { return scroll_delta_; }        // notches this frame

  // ---- cursor (the viewer applies it; headless runs only keep it) ----
  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_visible(bool visible) { cursor_visible_ = visible; }
  CursorLock cursor_lock() const { return cursor_lock_; }
  void set_cursor_lock(CursorLock lock) { cursor_lock_ = lock; }

 private:
  struct Edge {
    bool held = false;
    bool pressed = false;
    bool released = false;
  };
  struct Axis {
    std::string name;
    AxisSetting::Source source = AxisSetting::Source::Keys;
    std::vector<Key> positive, negative;
    float sensitivity = 3, gravity = 3, dead = 0.001f;
    bool snap = true;
    float raw = 0, value = 0;  // this frame's readings
    float smoothed = 0;        // the smoothing state before the dead zone
  };
  struct Button {
    std::string name;
    std::vector<Key> keys;
    Edge direct;  // driven by name (scripts, on-screen controls)
    Edge state;
  };

  void apply(const InputFrame& frame);
  void apply_touches(const InputFrame& frame);
  void apply_pad(const InputFrame& frame);
  void update_axis(Axis& a, float dt);
  const Axis* find_axis(std::string_view name, float Axis::*reading, float& out) const;
  const Button* find_button(std::string_view name) const;
  std::optional<Key> named_key(std::string_view name) const;
  void report_unknown(std::string_view what, std::string_view name) const;

  std::vector<Axis> axes_;
  std::vector<Button> buttons_;
  std::vector<std::pair<std::string, float>> analogue_;  // axis name -> value held until changed
  std::array<Edge, kKeyCount> keys_{};
  std::vector<Touch> touches_;
  std::set<std::string, std::less<>> toggled_, flipped_;
  TouchRouter* router_ = nullptr;
  PadState pad_;
  PadBindings pad_bindings_;
  PadRouter pad_router_;
  LookSettings look_;
  glm::vec2 pointer_delta_{0.0f, 0.0f};
  float scroll_delta_ = 0.0f;
  bool cursor_visible_ = true;
  CursorLock cursor_lock_ = CursorLock::None;
  std::unique_ptr<InputSource> source_;
  mutable std::set<std::string, std::less<>> reported_;  // unknown names, logged once each
};

}  // namespace engine
