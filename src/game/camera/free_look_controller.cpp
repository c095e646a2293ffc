/*
 * Moves a capsule mover by axis input taken relative to the body's facing, then turns the view and
 * zooms. The start hook looks up the mover, the "Cam" object and the starting field of view, which
 * each frame then builds on. Walking comes before turning, so a step uses the facing left by the
 * previous frame. Without an input service the axes read 0, while gravity still acts.
 */
#include "game/camera/free_look_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/scalar.h"
#include "engine/render/camera.h"
#include "game/common/read_only_field.h"

namespace game {

void Controller::describe(engine::TypeInfo<Controller>& t) {
  t.field("controllable", &Controller::controllable)
      .field("speed", &Controller::speed)
      .field("mouse_speed", &Controller::mouse_speed)
      .field("jumpSpeed", &Controller::jumpSpeed)
      .field("gravity", &Controller::gravity)
      .field("minAngle", &Controller::minAngle)
      .field("maxAngle", &Controller::maxAngle)
      .field("yRotate", &Controller::yRotate)
      .field("xRotate", &Controller::xRotate);
  read_only_field(t, "minFov", [](const Controller&) { return minFov; }, "a constant");
  read_only_field(t, "maxFov", [](const Controller&) { return maxFov; }, "a constant");
  t.field("zoom_speed", &Controller::zoom_speed)
      .field("moveDirection", &Controller::moveDirection)
      .field("controller", &Controller::controller)
      .field("cam", &Controller::cam)
      .field("fov", &Controller::fov);
}

void Controller::on_start() {
  controller = get_component<engine::CharacterMover>();
  cam = world().find("Cam");
  if (engine::Camera* c = engine::main_camera(world())) fov = c->field_of_view();
}

void Controller::on_frame() {
  auto* input = world().find_service<engine::Input>();
  const auto axis = [&](const char* name) { return input ? input->axis(name) : 0.0f; };
  const float dt = world().time().delta;

  if (engine::CharacterMover* mover = controller.get()) {
    if (mover->grounded() && controllable) {
      // Replaces the whole velocity, y included, so the fall speed gathered earlier is dropped on
      // landing. In the air this is skipped and the horizontal velocity carries on.
      moveDirection = transform().transform_direction({axis("Horizontal"), 0.0f, axis("Vertical")}) * speed;
      if (input && input->button_held("Jump")) moveDirection.y = jumpSpeed;
    }
    moveDirection.y -= gravity * dt;
    // Velocity times dt is the step: gravity 20 over 0.02 s adds 0.4 m/s downwards, hence 0.008 m.
    mover->move(moveDirection * dt);
  } else {
    if (!warned_mover_) {
      engine::log_errorf("Controller on '{}': no CharacterMover on this object; it cannot walk", object().name());
    }
    warned_mover_ = true;
  }

  xRotate += axis("Mouse X") * mouse_speed;
  yRotate = engine::clamp(yRotate - axis("Mouse Y") * mouse_speed, minAngle, maxAngle);
  transform().set_euler_angles({0.0f, xRotate, 0.0f});
  if (engine::SceneObject* c = cam.get()) c->transform().set_euler_angles({yRotate, xRotate, 0.0f});

  // The stored value is clamped, so scrolling past a limit builds up nothing to scroll back.
  fov = engine::clamp(fov + axis("Mouse ScrollWheel") * zoom_speed, minFov, maxFov);
  if (engine::Camera* c = engine::main_camera(world())) c->set_field_of_view(fov);

  if (input && input->mouse_pressed(0)) input->set_cursor_lock(engine::CursorLock::Locked);
}

}  // namespace game
