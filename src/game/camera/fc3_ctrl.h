#pragma once
// A keyboard-driven animated character: the arrow keys walk and turn it, number and letter
// keys switch it between a peaceful and a battle stance and fire animation states through the
// animator's "battle" and "moving" parameters; "turn_left" and "turn_right" follow the
// horizontal axis. It moves with the character capsule mover on its own object.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "engine/physics/character_mover.h"

namespace game {

class FC3_ctrl final : public engine::Component {
  GAME_COMPONENT(FC3_ctrl)

 public:
  static void describe(engine::TypeInfo<FC3_ctrl>& t);

  // State: found on this object before the first frame.
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::CharacterMover> controller;
  int32_t battle_state = 0;  // state: 0 peaceful, 1 battle
  float speed = 6.0f;        // m/s
  // As set by the scene: the battle stance's speed multiplier. From the first frame on: the
  // multiplier in use (1 at peace, the battle value in battle).
  float runSpeed = 3.0f;
  float turnSpeed = 60.0f;   // degrees per second at full horizontal input
  float gravity = 20.0f;     // m/s²
  engine::Vec3 moveDirection{0.0f, 0.0f, 0.0f};  // state: velocity, m/s
  float r_sp = 0.0f;         // state: the battle multiplier, taken from runSpeed at start

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  void keys();
  void turn_flags(float h);
  void set_int(const char* name, int32_t value);
  void enter_battle();
  bool warned_mover_ = false;
};

}  // namespace game
