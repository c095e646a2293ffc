// The touch-controls kit's finger routing: which control each finger took, and what it
// drives while it stays down.
#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/viewer/ui_layout.h"
#include "platform/touch/touch_controls.h"
#include "platform/touch/touch_parts.h"

namespace platform {

namespace {

bool inside(glm::vec2 at, glm::vec2 lo, glm::vec2 hi) { return at.x >= lo.x && at.x <= hi.x && at.y >= lo.y && at.y <= hi.y; }

glm::vec2 screen_pixels(const engine::World& world) {
  const auto* app = world.find_service<engine::Application>();
  const engine::ScreenInfo s = app ? app->screen() : engine::ScreenInfo{};
  return {float(s.width), float(s.height)};
}

float layout_scale(const engine::World& world) {
  const auto* layout = world.find_component<TouchLayout>();
  return layout ? layout->scale() : 1.0f;
}

}  // namespace

TouchControls& TouchControls::install(engine::World& world) {
  TouchControls* kit = world.find_service<TouchControls>();
  if (!kit) kit = &world.add_service(std::make_unique<TouchControls>());
  if (auto* input = world.find_service<engine::Input>()) input->set_touch_router(kit);
  return *kit;
}

void TouchControls::route(engine::World& world, const engine::Input& input, engine::InputFrame& frame) {
  const glm::vec2 pixels = screen_pixels(world);
  for (const engine::Touch& t : input.touches()) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.finger == t.finger; });
    if (t.began && it == fingers_.end()) {
      Finger f;
      f.finger = t.finger;
      fingers_.push_back(f);
      it = fingers_.end() - 1;
      take(world, t, pixels, *it);
    }
    if (it == fingers_.end()) continue;
    if (!t.ended || t.began) drive(world, t, pixels, *it, frame);
    if (t.ended) {
      let_go(t, pixels, *it, frame);
      fingers_.erase(it);
    }
  }
}

void TouchControls::take(engine::World& world, const engine::Touch& t, glm::vec2 pixels, Finger& f) {
  const glm::vec2 at = t.position * pixels;
  f.origin = at;
  const engine::UiFrame ui = engine::layout_user_interface(world, pixels);
  if (engine::Button* button = ui.button_at(at)) {
    // A greyed-out button swallows the touch, unless it answers refused presses (a locked level).
    if (!button->clickable() && !button->refuses_audibly()) return;
    if (auto* hold = button->get_component<TouchButton>()) {
      f.role = Finger::Role::Hold;
      f.hold = hold;
    } else {
      f.role = Finger::Role::Click;
      f.click = button;
    }
    return;
  }
  const auto taken = [&](auto member, const engine::Component* c) {
    return std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& o) { return (o.*member).get() == c; });
  };
  for (TouchStick* stick : world.find_components<TouchStick>()) {
    if (inside(t.position, stick->zoneMin, stick->zoneMax) && !taken(&Finger::stick, stick)) {
      f.role = Finger::Role::Stick;
      f.stick = stick;
      return;
    }
  }
  for (TouchLook* look : world.find_components<TouchLook>()) {
    if (inside(t.position, look->zoneMin, look->zoneMax) && !taken(&Finger::look, look)) {
      f.role = Finger::Role::Look;
      f.look = look;
      return;
    }
  }
}

void TouchControls::drive(engine::World& world, const engine::Touch& t, glm::vec2 pixels, Finger& f,
                          engine::InputFrame& frame) {
  // Pixels per UI unit: the canvas is 1080 units high.
  const float unit = pixels.y / engine::kCanvasReferenceHeight;
  switch (f.role) {
    case Finger::Role::None:
    case Finger::Role::Click: return;
    case Finger::Role::Hold: {
      TouchButton* b = f.hold.get();
      if (!b || !b->active_and_enabled()) {
        // Hidden under the finger (the panel went away for an advert): let go of its input.
        if (b && !b->input.empty() && !f.repeat_up) frame.button(b->input, false);
        f.role = Finger::Role::None;
        return;
      }
      const double now = world.time().time;
      if (t.began) {
        if (!b->input.empty()) frame.button(b->input, true);
        if (!b->toggle.empty()) frame.toggle(b->toggle);
        f.pressed_at = now;
      } else if (f.repeat_up) {
        frame.button(b->input, true);
        f.repeat_up = false;
        f.pressed_at = now;
      } else if (!b->input.empty() && b->repeatInterval > 0 && now - f.pressed_at + 1e-9 >= double(b->repeatInterval)) {
        // A repeat is a release now and a press next frame, so each one is a fresh press.
        frame.button(b->input, false);
        f.repeat_up = true;
      }
      return;
    }
    case Finger::Role::Stick: {
      TouchStick* s = f.stick.get();
      if (!s || !s->active_and_enabled()) {
        f.role = Finger::Role::None;
        frame.axis(s ? s->horizontalAxis : "Horizontal", 0.0f);
        frame.axis(s ? s->verticalAxis : "Vertical", 0.0f);
        return;
      }
      const float radius = std::max(s->radius * layout_scale(world), 1.0f);
      glm::vec2 offset = (t.position * pixels - f.origin) / unit;  // UI units, +y down
      offset.y = -offset.y;
      if (const float len = glm::length(offset); len > radius) offset *= radius / len;
      // A held stick keeps both axes even at its centre: 0 would hand an axis back to its
      // keys, which ease out from where they last were. A value under the dead zone reads 0.
      const auto held = [](float v) { return v == 0.0f ? 1e-6f : v; };
      const glm::vec2 value = offset / radius;
      frame.axis(s->horizontalAxis, held(value.x));
      frame.axis(s->verticalAxis, held(value.y));
      s->place(true, {f.origin.x / unit, (pixels.y - f.origin.y) / unit}, offset);
      return;
    }
    case Finger::Role::Look: {
      TouchLook* l = f.look.get();
      if (!l || !l->active_and_enabled()) {
        f.role = Finger::Role::None;
        return;
      }
      const glm::vec2 moved = t.delta * pixels / unit * l->sensitivity;
      frame.pointer_delta += glm::vec2(moved.x, -moved.y);  // the pointer counts +y up
      return;
    }
  }
}

void TouchControls::let_go(const engine::Touch& t, glm::vec2 pixels, Finger& f, engine::InputFrame& frame) {
  switch (f.role) {
    case Finger::Role::None:
    case Finger::Role::Look: return;
    case Finger::Role::Hold:
      if (TouchButton* b = f.hold.get(); b && !b->input.empty() && !f.repeat_up) frame.button(b->input, false);
      return;
    case Finger::Role::Click: {
      // A tap is a press and a lift on the same button, as with the mouse.
      engine::Button* b = f.click.get();
      if (!b) return;
      const engine::UiFrame ui = engine::layout_user_interface(b->world(), pixels);
      if (ui.button_at(t.position * pixels) == b) b->click();
      return;
    }
    case Finger::Role::Stick:
      if (TouchStick* s = f.stick.get()) {
        frame.axis(s->horizontalAxis, 0.0f);
        frame.axis(s->verticalAxis, 0.0f);
        s->place(false, {0, 0}, {0, 0});
      }
      return;
  }
}

}  // namespace platform
