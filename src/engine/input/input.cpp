/*
 * Gathers one frame of input into state that game code then reads by name, key or finger.
 * sample_input fills an InputFrame from the source, takes touches and pad changes into members,
 * lets the two routers add to the frame, and hands the result to apply and update_axis. The
 * routers see this frame's touches and pad but the previous frame's keys and buttons, because
 * apply runs after them. Held keys, analogue values, touches and switches carry over between
 * frames, while edges and deltas are rebuilt.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input_defaults.h"
#include "engine/math/scalar.h"

#include <glm/common.hpp>

namespace engine {

namespace {

// A rate read from the project: [Limit: >= 0]; anything else is reported and read as 0.
float checked_rate(float v, const std::string& axis, std::string_view what) {
  // NaN fails the first comparison and infinity the second, so both end up as 0 along with
  // negatives.
  if (v >= 0.0f && std::isfinite(v)) return v;
  log_errorf("Input axis '{}': {} must be a number >= 0, not {}; using 0", axis, what, v);
  return 0.0f;
}

// Appends to `out`, so an axis's main and alternative keys end up in one list and work alike. An
// empty name means the slot is unused and passes without a message.
void add_key(std::vector<Key>& out, const std::string& name, std::string_view owner, std::string_view role) {
  if (name.empty()) return;
  if (auto k = key_from_name(name)) {
    out.push_back(*k);
  } else {
    log_errorf("Input {}: unknown key '{}'{}; it is left out", owner, name, role);
  }
}

}  // namespace

Input::Input(std::vector<AxisSetting> axes, std::vector<ButtonSetting> buttons) {
  for (const AxisSetting& s : axes) {
    Axis a;
    a.name = s.name;
    a.source = s.source;
    const std::string owner = fmt::format("axis '{}'", s.name);
    // Key names given for a pointer axis are neither read nor checked.
    if (s.source == AxisSetting::Source::Keys) {
      add_key(a.positive, s.positive, owner, " (positive)");
      add_key(a.positive, s.alt_positive, owner, " (alternative positive)");
      add_key(a.negative, s.negative, owner, " (negative)");
      add_key(a.negative, s.alt_negative, owner, " (alternative negative)");
    }
    a.sensitivity = checked_rate(s.sensitivity, s.name, "sensitivity");
    a.gravity = checked_rate(s.gravity, s.name, "gravity");
    a.dead = checked_rate(s.dead, s.name, "dead zone");
    a.snap = s.snap;
    axes_.push_back(std::move(a));
  }
  for (const ButtonSetting& s : buttons) {
    Button b;
    b.name = s.name;
    const std::string owner = fmt::format("button '{}'", s.name);
    for (const std::string& k : s.keys) add_key(b.keys, k, owner, "");
    buttons_.push_back(std::move(b));
  }
}

Input& Input::install(World& world) {
  if (Input* existing = world.find_service<Input>()) return *existing;
  const ProjectSettings* settings = world.find_service<ProjectSettings>();
  // Axes and buttons fall back separately: a project with axes but an empty button list keeps its
  // axes and gets the default buttons.
  std::vector<AxisSetting> axes = settings && !settings->axes.empty() ? settings->axes : default_input_axes();
  std::vector<ButtonSetting> buttons =
      settings && !settings->buttons.empty() ? settings->buttons : default_input_buttons();
  return world.add_service(std::make_unique<Input>(std::move(axes), std::move(buttons)));
}

// The order of steps matters. Touches and pad are taken first because the routers read them, apply
// comes after the routers so that their additions count this frame, and the axes come last because
// update_axis reads the keys, deltas and analogue values that apply stores.
void Input::sample_input(World& world) {
  InputFrame frame;
  if (source_) source_->poll(world, frame);
  const float dt = world.time().unscaled_delta;
  apply_touches(frame);
  apply_pad(frame);
  // The look zone's motion is scaled apart from the mouse's, so each gets its own setting; the
  // pad's stick has a look speed of its own and takes the mouse's sensitivity on top.
  const glm::vec2 mouse = frame.pointer_delta;
  // Zeroed before each router, so that what stands there afterwards is that router's share alone.
  frame.pointer_delta = {0.0f, 0.0f};
  if (router_) router_->route(world, *this, frame);
  const glm::vec2 touch = frame.pointer_delta;
  frame.pointer_delta = {0.0f, 0.0f};
  pad_router_.route(pad_, pad_bindings_, *this, dt, frame);
  // With mouse 10, pad 4 and touch 20 pixels, mouse_scale 0.5 and touch_scale 2, the result is (10
  // + 4) * 0.5 + 20 * 2 = 47 pixels.
  frame.pointer_delta = (mouse + frame.pointer_delta) * look_.mouse_scale + touch * look_.touch_scale;
  if (look_.invert_y) frame.pointer_delta.y = -frame.pointer_delta.y;
  apply(frame);
  for (Axis& a : axes_) update_axis(a, dt);
}

void Input::set_look_settings(const LookSettings& look) {
  // Negative, NaN and infinite scales become 0, which stops that part of the look motion; nothing
  // is logged.
  const auto rate = [](float v) { return v > 0.0f && std::isfinite(v) ? v : 0.0f; };
  look_ = {rate(look.mouse_scale), rate(look.touch_scale), look.invert_y};
}

void Input::apply_touches(const InputFrame& frame) {
  // Fingers lifted in the last frame stayed listed for it and go now, before this frame's changes.
  std::erase_if(touches_, [](const Touch& t) { return t.ended; });
  for (Touch& t : touches_) {
    t.began = false;
    t.delta = {0.0f, 0.0f};
  }
  using Phase = InputFrame::TouchChange::Phase;
  for (const InputFrame::TouchChange& c : frame.touches) {
    // An entry already lifted is passed over, so a finger lifted and put down again within one
    // frame gets a second entry.
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == c.finger && !t.ended; });
    const glm::vec2 at = glm::clamp(c.position, glm::vec2(0.0f), glm::vec2(1.0f));
    if (c.phase == Phase::Down) {
      if (it != touches_.end()) {
        log_errorf("Input: finger {} went down while already down; it is taken as moved", c.finger);
        it->delta += at - it->position;
        it->position = at;
        continue;
      }
      touches_.push_back({c.finger, at, {0.0f, 0.0f}, true, false});
      continue;
    }
    if (it == touches_.end()) {
      log_errorf("Input: finger {} is not down; its {} is ignored", c.finger, c.phase == Phase::Move ? "move" : "lift");
      continue;
    }
    if (c.phase == Phase::Move) {
      // Deltas add up over several changes in a frame: x going from 0.2 to 0.5 to 0.4 gives 0.3 -
      // 0.1 = 0.2.
      it->delta += at - it->position;
      it->position = at;
    } else {
      // The entry keeps its last position; the one that comes with the lift is not used. A finger
      // put down and lifted in one frame shows both `began` and `ended`.
      it->ended = true;
    }
  }
}

void Input::apply_pad(const InputFrame& frame) {
  // Edges last one frame; held buttons and axis positions stay until a change arrives.
  for (PadState::Edge& e : pad_.buttons) e.pressed = e.released = false;
  for (const InputFrame::PadAxisChange& c : frame.pad_axes) {
    const float lo = pad_axis_is_trigger(c.axis) ? 0.0f : -1.0f;
    // A trigger sent as -0.2 reads 0 and a stick sent as 1.4 reads 1. NaN is tested for first, as
    // clamp would not turn it into a number.
    pad_.axes[size_t(c.axis)] = std::isfinite(c.value) ? std::clamp(c.value, lo, 1.0f) : 0.0f;
  }
  for (const InputFrame::PadButtonChange& c : frame.pad_buttons) {
    PadState::Edge& e = pad_.buttons[size_t(c.button)];
    if (c.down && !e.held) {
      e.held = true;
      e.pressed = true;
    } else if (!c.down && e.held) {
      e.held = false;
      e.released = true;
    }
  }
}

bool Input::toggled(std::string_view name) const { return toggled_.find(name) != toggled_.end(); }
bool Input::flipped(std::string_view name) const { return flipped_.find(name) != flipped_.end(); }

// Brings keys, named buttons, analogue values, deltas and switches up to date from the finished
// frame. Named-button states come last because they are worked out from the key edges set here.
void Input::apply(const InputFrame& frame) {
  for (Edge& e : keys_) e.pressed = e.released = false;
  for (Button& b : buttons_) b.direct.pressed = b.direct.released = false;

  // Reacts to a change of state only, so a repeated down for a held key gives no second press.
  // Down and up in one frame leave pressed and released both set, with held false.
  auto change = [](Edge& e, bool down) {
    if (down && !e.held) {
      e.held = true;
      e.pressed = true;
    } else if (!down && e.held) {
      e.held = false;
      e.released = true;
    }
  };
  for (const InputFrame::KeyChange& k : frame.keys) change(keys_[size_t(k.key)], k.down);
  for (const InputFrame::ButtonChange& c : frame.buttons) {
    bool found = false;
    // The loop does not stop at a match: every definition with this name is driven.
    for (Button& b : buttons_) {
      if (b.name == c.button) {
        change(b.direct, c.down);
        found = true;
      }
    }
    if (!found) report_unknown("button", c.button);
  }
  for (const InputFrame::AxisChange& c : frame.axes) {
    if (std::none_of(axes_.begin(), axes_.end(), [&](const Axis& a) { return a.name == c.axis; })) {
      report_unknown("axis", c.axis);
      continue;
    }
    // analogue_ holds non-zero values only. Sending 0 removes the entry, which gives a key axis
    // back to its keys and a pointer axis back to the pointer.
    auto it = std::find_if(analogue_.begin(), analogue_.end(), [&](const auto& p) { return p.first == c.axis; });
    const float v = std::isfinite(c.value) ? c.value : 0.0f;
    if (v == 0.0f) {
      if (it != analogue_.end()) analogue_.erase(it);
    } else if (it != analogue_.end()) {
      it->second = v;
    } else {
      analogue_.emplace_back(c.axis, v);
    }
  }
  pointer_delta_ = frame.pointer_delta;
  scroll_delta_ = frame.scroll_delta;
  flipped_.clear();
  std::vector<std::string_view> flips(frame.toggles.begin(), frame.toggles.end());
  // keys_ is already up to date here, so this is a press of this frame; holding F does not flip
  // the switch again.
  if (keys_[size_t(Key::F)].pressed) flips.push_back("flashlight");
  for (std::string_view name : flips) {
    // Two flips of one switch in a frame cancel out.
    if (auto f = flipped_.find(name); f != flipped_.end()) {
      flipped_.erase(f);
    } else {
      flipped_.emplace(name);
    }
    if (auto t = toggled_.find(name); t != toggled_.end()) {
      toggled_.erase(t);
    } else {
      toggled_.emplace(name);
    }
  }

  // A named button is held while any of its keys is, or while it is driven by name. It goes
  // down when it was up and something pressed it, and up when nothing holds it any more.
  for (Button& b : buttons_) {
    // Read before the state is overwritten. With one key held, pressing a second gives no new
    // press, and letting one go gives no release while the other is down.
    const bool was_held = b.state.held;
    bool held = b.direct.held, pressed = b.direct.pressed, released = b.direct.released;
    for (Key k : b.keys) {
      const Edge& e = keys_[size_t(k)];
      held = held || e.held;
      pressed = pressed || e.pressed;
      released = released || e.released;
    }
    b.state.held = held;
    b.state.pressed = !was_held && (held || pressed);
    b.state.released = !held && (was_held || released);
  }
}

// Works out `raw` and `value` for one axis. Key axes return from inside the switch; pointer axes
// go on to the end, where an analogue value replaces the pointer's reading and is not multiplied
// by `sensitivity`.
void Input::update_axis(Axis& a, float dt) {
  const float* analogue = nullptr;
  for (const auto& p : analogue_) {
    if (p.first == a.name) analogue = &p.second;
  }
  const auto dead_zone = [&](float v) { return std::fabs(v) < a.dead ? 0.0f : v; };

  switch (a.source) {
    case AxisSetting::Source::MouseX: a.raw = pointer_delta_.x * a.sensitivity; break;
    case AxisSetting::Source::MouseY: a.raw = pointer_delta_.y * a.sensitivity; break;
    case AxisSetting::Source::MouseWheel: a.raw = scroll_delta_ * a.sensitivity; break;
    case AxisSetting::Source::Keys: {
      if (analogue) {
        // A stick's position is already smooth: it is read as it is, and the smoothing
        // carries on from there once the stick is let go.
        a.smoothed = clamp(*analogue, -1.0f, 1.0f);
        a.raw = dead_zone(a.smoothed);
        a.value = a.raw;
        return;
      }
      const auto any_held = [&](const std::vector<Key>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](Key k) { return keys_[size_t(k)].held; });
      };
      // Opposite keys held together cancel to 0, so the axis falls back at `gravity` as if none
      // were held.
      const float target = (any_held(a.positive) ? 1.0f : 0.0f) - (any_held(a.negative) ? 1.0f : 0.0f);
      a.raw = target;
      if (target != 0.0f) {
        // From 0.5 with the opposite way pressed, sensitivity 3 and dt 0.1, snapping restarts at 0
        // and gives -0.3; without it the value would only come down to 0.2.
        if (a.snap && a.smoothed != 0.0f && (a.smoothed > 0.0f) != (target > 0.0f)) a.smoothed = 0.0f;
        a.smoothed = move_towards(a.smoothed, target, a.sensitivity * dt);
      } else {
        a.smoothed = move_towards(a.smoothed, 0.0f, a.gravity * dt);
      }
      a.value = dead_zone(a.smoothed);
      return;
    }
  }
  if (analogue) a.raw = *analogue;
  a.value = a.raw;
}

// Reads one member, `value` or `raw`, from the definitions of this name and puts the reading of
// largest magnitude into `out`, sign kept: 0.4 and -0.9 give -0.9. On equal magnitudes the earlier
// definition wins. An unknown name leaves `out` at 0.
const Input::Axis* Input::find_axis(std::string_view name, float Axis::*reading, float& out) const {
  const Axis* best = nullptr;
  out = 0.0f;
  for (const Axis& a : axes_) {
    if (a.name != name) continue;
    if (!best || std::fabs(a.*reading) > std::fabs(out)) out = a.*reading;
    best = &a;
  }
  if (!best) report_unknown("axis", name);
  return best;
}

float Input::axis(std::string_view name) const {
  float v = 0.0f;
  find_axis(name, &Axis::value, v);
  return v;
}

float Input::axis_raw(std::string_view name) const {
  float v = 0.0f;
  find_axis(name, &Axis::raw, v);
  return v;
}

// Answers with the first definition of the name, or null, which the button readers turn into
// false.
const Input::Button* Input::find_button(std::string_view name) const {
  for (const Button& b : buttons_) {
    if (b.name == name) return &b;
  }
  report_unknown("button", name);
  return nullptr;
}

bool Input::has_axis(std::string_view name) const {
  return std::any_of(axes_.begin(), axes_.end(), [&](const Axis& a) { return a.name == name; });
}

bool Input::has_button(std::string_view name) const {
  return std::any_of(buttons_.begin(), buttons_.end(), [&](const Button& b) { return b.name == name; });
}

bool Input::button_held(std::string_view name) const {
  const Button* b = find_button(name);
  return b && b->state.held;
}
bool Input::button_pressed(std::string_view name) const {
  const Button* b = find_button(name);
  return b && b->state.pressed;
}
bool Input::button_released(std::string_view name) const {
  const Button* b = find_button(name);
  return b && b->state.released;
}

// The key readers that take a name go through here, so an unknown name is reported and then reads
// false.
std::optional<Key> Input::named_key(std::string_view name) const {
  auto k = key_from_name(name);
  if (!k) report_unknown("key", name);
  return k;
}

bool Input::key_held(std::string_view name) const {
  auto k = named_key(name);
  return k && key_held(*k);
}
bool Input::key_pressed(std::string_view name) const {
  auto k = named_key(name);
  return k && key_pressed(*k);
}
bool Input::key_released(std::string_view name) const {
  auto k = named_key(name);
  return k && key_released(*k);
}

// A number for which mouse_key gives no key reads false; unlike an unknown key name, it is not
// reported here.
bool Input::mouse_held(int button) const {
  auto k = mouse_key(button);
  return k && key_held(*k);
}
bool Input::mouse_pressed(int button) const {
  auto k = mouse_key(button);
  return k && key_pressed(*k);
}
bool Input::mouse_released(int button) const {
  auto k = mouse_key(button);
  return k && key_released(*k);
}

void Input::report_unknown(std::string_view what, std::string_view name) const {
  // The kind is part of the stored text, so a name missing both as an axis and as a button is
  // logged once for each.
  std::string key = fmt::format("{}:{}", what, name);
  if (reported_.count(key)) return;
  reported_.insert(std::move(key));
  if (what == "key") {
    log_errorf("Input: there is no key named '{}'; it reads as not pressed", name);
  } else {
    log_errorf("Input: no {} named '{}' is defined in the project settings; it reads as {}", what, name,
               what == "axis" ? "0" : "not pressed");
  }
}

}  // namespace engine
