/*
 * Turns mouse axes into a yaw and a pitch, kept as a target and an eased value that follows it.
 * Enabling and starting read both from the current transforms, and each unpaused frame moves the
 * target, eases towards it and writes the rotations. Cursor lock and visibility follow the
 * component's enabled state.
 */
#include "game/kit/mouse_look.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"
#include "game/kit/camera_control.h"

namespace game {

namespace {
// Euler angles come back in [0, 360); pitch reads better signed.
float signed_degrees(float a) { return a > 180.0f ? a - 360.0f : a; }
}  // namespace

void MouseLook::describe(engine::TypeInfo<MouseLook>& t) {
  t.field("sensitivityX", &MouseLook::sensitivityX)
      .field("sensitivityY", &MouseLook::sensitivityY)
      .field("minimumY", &MouseLook::minimumY)
      .range(-90, 90)
      .field("maximumY", &MouseLook::maximumY)
      .range(-90, 90)
      .field("invertY", &MouseLook::invertY)
      .field("smoothSpeed", &MouseLook::smoothSpeed)
      .min(0)
      .field("yawObject", &MouseLook::yawObject);
}

engine::Transform* MouseLook::yaw_transform() const {
  if (engine::Transform* t = yawObject.get()) return t;
  if (const auto* cc = get_component<CameraControl>()) {
    if (engine::SceneObject* p = cc->playerObj.get()) return &p->transform();
  }
  return nullptr;
}

void MouseLook::read_view() {
  const engine::Transform* body = yaw_transform();
  // A camera pitch of 350 degrees becomes -10 signed, then 10 after the sign flip: looking up.
  yaw_ = (body ? body->euler_angles() : transform().euler_angles()).y;
  // Pitch is read in the world, where a turn about x by a positive angle looks down.
  pitch_ = engine::clamp(-signed_degrees(transform().euler_angles().x), minimumY, maximumY);
  // Targets equal to the shown angles keep the view from drifting after a read.
  target_yaw_ = yaw_;
  target_pitch_ = pitch_;
}

void MouseLook::on_enable() {
  read_view();
  if (auto* in = world().find_service<engine::Input>()) {
    in->set_cursor_lock(engine::CursorLock::Locked);
    in->set_cursor_visible(false);
  }
}

void MouseLook::on_start() { read_view(); }

void MouseLook::on_disable() {
  if (auto* in = world().find_service<engine::Input>()) {
    in->set_cursor_lock(engine::CursorLock::None);
    in->set_cursor_visible(true);
  }
}

void MouseLook::on_frame() {
  const engine::Input* in = world().find_service<engine::Input>();
  if (!in) return;
  const float dt = world().time().delta;
  if (!(dt > 0.0f)) return;  // a paused game does not turn the view
  const float dx = in->axis("Mouse X");
  const float dy = in->axis("Mouse Y") * (invertY ? -1.0f : 1.0f);
  // A non-finite axis value would stay in the running sum for good, so it is dropped.
  if (std::isfinite(dx)) target_yaw_ += dx * sensitivityX;
  if (std::isfinite(dy)) target_pitch_ = engine::clamp(target_pitch_ + dy * sensitivityY, minimumY, maximumY);
  // Keep the running yaw small so float precision does not wear away after many turns.
  if (std::abs(target_yaw_) > 3600.0f) {
    // Both angles shift by the same whole turns, so the easing gap survives: target 3610 and shown
    // 3605 become 10 and 5.
    const float wrap = 360.0f * std::floor(target_yaw_ / 360.0f);
    target_yaw_ -= wrap;
    yaw_ -= wrap;
  }
  // The exponential makes easing independent of frame rate: at 25 per second a 0.02 s frame covers
  // about 39% of the gap, as do two frames of 0.01 s.
  const float k = smoothSpeed > 0.0f ? 1.0f - std::exp(-smoothSpeed * dt) : 1.0f;
  yaw_ += (target_yaw_ - yaw_) * k;
  pitch_ += (target_pitch_ - pitch_) * k;

  engine::Transform* body = yaw_transform();
  // The body turns first because a camera parented to it is carried along; the camera's own
  // rotation is then set last.
  if (body && body != &transform()) body->set_rotation(engine::euler(0.0f, yaw_, 0.0f));
  transform().set_rotation(engine::euler(-pitch_, yaw_, 0.0f));
}

}  // namespace game
