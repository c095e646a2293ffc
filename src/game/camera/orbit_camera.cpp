/*
 * Turns wheel and drag input into a gliding camera holder and a turning character. Each frame runs
 * the zoom, the turn and the cursor in that order, and the three share no state with one another.
 * The zoom keeps a wanted distance and eases the holder towards it, while the turn remembers its
 * last step so that it can fade out after release. A missing input service, holder or character
 * just skips the part that needs it.
 */
#include "game/camera/orbit_camera.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/scalar.h"
#include "engine/math/smooth.h"
#include "game/common/read_only_field.h"

namespace game {

namespace {
constexpr float kHeightAtZoomMax = 1.128f;
constexpr float kHeightGain = 0.502f;  // up to 1.63 at zoomMin
const engine::Vec3 kUp{0.0f, 1.0f, 0.0f};
}  // namespace

void S_CameraController::describe(engine::TypeInfo<S_CameraController>& t) {
  t.field("character", &S_CameraController::character)
      .field("cameraHolder", &S_CameraController::cameraHolder)
      .field("zoomSpeed", &S_CameraController::zoomSpeed)
      .field("rotationSpeed", &S_CameraController::rotationSpeed)
      .field("smoothTime", &S_CameraController::smoothTime)
      .min(0)
      .field("currentZoom", &S_CameraController::currentZoom);
  read_only_field(t, "zoomMin", [](const S_CameraController&) { return zoomMin; }, "a constant");
  read_only_field(t, "zoomMax", [](const S_CameraController&) { return zoomMax; }, "a constant");
  t.field("zoomVelocity", &S_CameraController::zoomVelocity)
      .field("positionVelocity", &S_CameraController::positionVelocity)
      .field("lastRotateHorizontal", &S_CameraController::lastRotateHorizontal);
}

void S_CameraController::on_start() {
  if (auto* input = world().find_service<engine::Input>()) input->set_cursor_visible(true);
  // Taken as it is; the first frame's zoom step brings it into range.
  if (engine::SceneObject* holder = cameraHolder.get()) currentZoom = holder->transform().local_position().z;
}

void S_CameraController::on_frame() {
  const float dt = world().time().delta;
  zoom(dt);
  turn(dt);
  cursor();
}

void S_CameraController::zoom(float dt) {
  const auto* input = world().find_service<engine::Input>();
  const float scroll = input ? input->axis("Mouse ScrollWheel") : 0.0f;
  // Positive scroll brings the holder closer: from 1.0, a scroll of 2 at zoomSpeed 0.5 asks for 0
  // and is held at 0.5. The wanted zoom is kept up to date even without a holder.
  currentZoom = engine::clamp(currentZoom - scroll * zoomSpeed, zoomMin, zoomMax);
  engine::SceneObject* holder = cameraHolder.get();
  if (!holder) return;
  engine::Transform& h = holder->transform();
  const engine::Vec3 p = h.local_position();
  // The smoothing velocity must persist between frames, and z and y each have their own so the two
  // glides do not disturb each other.
  const float z = engine::smooth_towards(p.z, currentZoom, zoomVelocity.z, smoothTime, dt);
  // Based on the wanted zoom, not the holder's present z, so height and distance head for their
  // final values together. At 1.75 closeness is 0.5 and the height 1.128 + 0.251 = 1.379.
  const float closeness = 1.0f - (currentZoom - zoomMin) / (zoomMax - zoomMin);
  const float height = kHeightAtZoomMax + kHeightGain * engine::clamp01(closeness);
  const float y = engine::smooth_towards(p.y, height, positionVelocity.y, smoothTime, dt);
  h.set_local_position({p.x, y, z});
}

void S_CameraController::turn(float dt) {
  const auto* input = world().find_service<engine::Input>();
  engine::SceneObject* target = character.get();
  if (input && input->mouse_held(0)) {
    const float degrees = -(input->axis("Mouse X") * rotationSpeed);
    // Stored even when the pointer rests, so holding still before the release leaves no drift.
    lastRotateHorizontal = degrees;
    if (target) target->transform().rotate_local(kUp, degrees);
    return;
  }
  // The drift after a release, until it has decayed to practically nothing.
  if (engine::approx_zero(lastRotateHorizontal)) return;
  if (target) target->transform().rotate_local(kUp, lastRotateHorizontal);
  // Takes off a share of what is left: at rotationSpeed 3 and 0.02 s the share is 0.18, so -6
  // degrees becomes -4.92. The clamp stops a long frame from reversing the drift.
  lastRotateHorizontal -= lastRotateHorizontal * engine::clamp01(dt * rotationSpeed * 3.0f);
}

void S_CameraController::cursor() {
  auto* input = world().find_service<engine::Input>();
  if (!input) return;
  const bool held = input->mouse_held(0) || input->mouse_held(1);
  input->set_cursor_visible(!held);
  input->set_cursor_lock(held ? engine::CursorLock::Locked : engine::CursorLock::None);
}

}  // namespace game
