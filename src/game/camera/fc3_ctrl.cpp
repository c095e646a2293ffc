/*
 * Drives a walking character from keyboard, mouse and axes. Each frame it turns input into
 * animator parameters and then into a velocity for the CharacterMover. battle_state and runSpeed
 * carry the stance from frame to frame, with r_sp keeping the battle speed while runSpeed is 1.
 * on_start must run first, as it fetches both components and fills r_sp. Without an input service
 * the axes count as 0 and gravity still acts; without a mover the animation parameters are still
 * updated.
 */
#include "game/camera/fc3_ctrl.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

void FC3_ctrl::describe(engine::TypeInfo<FC3_ctrl>& t) {
  t.field("anim", &FC3_ctrl::anim)
      .field("controller", &FC3_ctrl::controller)
      .field("battle_state", &FC3_ctrl::battle_state)
      .field("speed", &FC3_ctrl::speed)
      .field("runSpeed", &FC3_ctrl::runSpeed)
      .field("turnSpeed", &FC3_ctrl::turnSpeed)
      .field("gravity", &FC3_ctrl::gravity)
      .field("moveDirection", &FC3_ctrl::moveDirection)
      .field("r_sp", &FC3_ctrl::r_sp);
}

void FC3_ctrl::on_start() {
  anim = get_component<engine::Animator>();
  controller = get_component<engine::CharacterMover>();
  if (!anim) {
    engine::log_errorf("FC3_ctrl on '{}': no Animator on this object; its animation parameters go unset",
                       object().name());
  }
  battle_state = 0;
  // Saved before the next line overwrites it; enter_battle restores the speed from here.
  r_sp = runSpeed;
  runSpeed = 1.0f;
}

void FC3_ctrl::set_int(const char* name, int32_t value) {
  if (engine::Animator* a = anim.get()) a->set_int(name, value);
}

void FC3_ctrl::enter_battle() {
  battle_state = 1;
  runSpeed = r_sp;
  set_int("battle", 1);
}

void FC3_ctrl::on_frame() {
  const auto* input = world().find_service<engine::Input>();
  if (input) keys();
  const float h = input ? input->axis("Horizontal") : 0.0f;
  const float v = input ? input->axis("Vertical") : 0.0f;
  turn_flags(h);

  engine::CharacterMover* mover = controller.get();
  if (!mover) {
    if (!warned_mover_) {
      engine::log_errorf("FC3_ctrl on '{}': no CharacterMover on this object; it cannot walk", object().name());
    }
    warned_mover_ = true;
    return;
  }
  const float dt = world().time().delta;
  if (mover->grounded()) {
    // Assigning the whole vector also drops the fall speed gathered in the air. The direction is
    // taken before the turn below, so a turn affects the walk from the next frame.
    moveDirection = transform().forward() * v * speed * runSpeed;
    transform().rotate_local({0.0f, 1.0f, 0.0f}, h * turnSpeed * dt);
  }
  // In the air the horizontal velocity of the last grounded frame carries on.
  moveDirection.y -= gravity * dt;
  // Gravity is scaled by dt twice, first into speed and then into distance: from y = 0, gravity 20
  // and dt 0.1 give a speed of -2 and a step of -0.2.
  mover->move(moveDirection * dt);
}

// Requires the input service, which on_frame has checked. The order of the tests is their
// priority, since each later write to "moving" replaces the earlier one: space pressed while up is
// held gives 6, not 1. With 1 and 2 both held, battle wins.
void FC3_ctrl::keys() {
  const engine::Input& in = *world().find_service<engine::Input>();
  if (in.key_held("1")) {
    set_int("battle", 0);
    battle_state = 0;
    runSpeed = 1.0f;
  }
  if (in.key_held("2")) enter_battle();
  // Rewritten every frame, so the values the presses below set last one frame.
  set_int("moving", in.key_held("up") ? 1 : 0);
  // Comes after the stance keys, so backing up is slow even in battle; the release below brings
  // back the stance's speed.
  if (in.key_held("down")) {
    set_int("moving", 12);
    runSpeed = 1.0f;
  }
  if (in.key_released("down")) {
    if (battle_state == 0) runSpeed = 1.0f;
    if (battle_state > 0) runSpeed = r_sp;
  }
  if (in.mouse_pressed(0)) set_int("moving", 2);
  if (in.mouse_pressed(1)) set_int("moving", 3);
  if (in.key_pressed("space")) set_int("moving", 6);
  if (in.key_pressed("c")) set_int("moving", 7);
  if (in.key_pressed("x")) {
    set_int("moving", 10);
    if (engine::Animator* a = anim.get()) a->set_bool(3, true);  // by id, as the character's set defines it
  }
  if (in.key_pressed("y")) {
    enter_battle();
    set_int("moving", 5);
  }
  if (in.key_pressed("u")) {
    enter_battle();
    // The draw is 0 or 1: 0 gives 9 and 1 gives 8.
    set_int("moving", world().random().range_i(0, 2) == 0 ? 9 : 8);
  }
  if (in.key_pressed("i")) set_int("moving", 13);
  if (in.key_pressed("o")) set_int("moving", 14);
}

// Both flags are written on each call, so they are never true together: h = 0.5 sets only
// turn_right, and h = 0.05 clears both.
void FC3_ctrl::turn_flags(float h) {
  engine::Animator* a = anim.get();
  if (!a) return;
  // The turning layer is switched on at the first turn and never back off.
  if (h > 0.1f) {
    a->set_layer_weight(1, 1.0f);
    a->set_bool("turn_right", true);
  } else {
    a->set_bool("turn_right", false);
  }
  if (h < -0.1f) {
    a->set_layer_weight(1, 1.0f);
    a->set_bool("turn_left", true);
  } else {
    a->set_bool("turn_left", false);
  }
}

}  // namespace game
