#include "engine/input/pad_router.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/input/input.h"

namespace engine {

namespace {

// A stick's deflection past its dead zone, rescaled so the edge of the zone reads 0 and the
// rim 1, the same in every direction.
glm::vec2 past_dead_zone(glm::vec2 v, float dead) {
  const float len = glm::length(v);
  if (len <= dead || len <= 0.0f) return {0.0f, 0.0f};
  const float scaled = std::min((len - dead) / std::max(1.0f - dead, 1e-3f), 1.0f);
  return v * (scaled / len);
}

}  // namespace

void PadRouter::route(const PadState& pad, const PadBindings& b, const Input& input, float dt, InputFrame& frame) {
  const float dead = std::clamp(b.dead_zone, 0.0f, 0.9f);
  const glm::vec2 move = past_dead_zone({pad.axis(PadAxis::LeftX), pad.axis(PadAxis::LeftY)}, dead);
  const bool has_move = input.has_axis(b.move_x) && input.has_axis(b.move_y);
  if (has_move && move != glm::vec2(0.0f)) {
    // A held stick keeps both axes even where one reads 0: 0 would hand it back to its keys.
    const auto held = [](float v) { return v == 0.0f ? 1e-6f : v; };
    frame.axis(b.move_x, held(move.x));
    frame.axis(b.move_y, held(move.y));
    moving_ = true;
  } else if (moving_) {
    if (has_move) {
      frame.axis(b.move_x, 0.0f);
      frame.axis(b.move_y, 0.0f);
    }
    moving_ = false;
  }

  // Squared response: small deflections aim finely, full deflection turns fast.
  const glm::vec2 look = past_dead_zone({pad.axis(PadAxis::RightX), pad.axis(PadAxis::RightY)}, dead);
  frame.pointer_delta += look * glm::length(look) * std::max(b.look_speed, 0.0f) * std::max(dt, 0.0f);

  const auto trigger = [&](PadAxis axis, const std::string& button, bool& held) {
    const float v = pad.axis(axis);
    const bool now = held ? v >= std::min(b.trigger_release, b.trigger_press) : v > b.trigger_press;
    if (now == held) return;
    held = now;
    if (input.has_button(button)) frame.button(button, now);
  };
  trigger(PadAxis::LeftTrigger, b.left_trigger, left_held_);
  trigger(PadAxis::RightTrigger, b.right_trigger, right_held_);

  for (const PadBinding& bind : b.buttons) {
    const PadState::Edge& e = pad.button(bind.pad);
    if (!e.pressed && !e.released) continue;
    switch (bind.kind) {
      case PadBinding::Kind::Button:
        if (!input.has_button(bind.name)) break;
        if (e.pressed) frame.button(bind.name, true);
        if (e.released) frame.button(bind.name, false);
        break;
      case PadBinding::Kind::Key:
        if (e.pressed) frame.key(bind.key, true);
        if (e.released) frame.key(bind.key, false);
        break;
      case PadBinding::Kind::Toggle:
        if (e.pressed) frame.toggle(bind.name);
        break;
    }
  }
}

}  // namespace engine
