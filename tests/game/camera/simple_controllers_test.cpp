// The two keyboard-and-mouse controllers on a floor: FC3_ctrl's stance speeds, one-frame
// animation presses, turning flags and turns; Controller's walk relative to its facing,
// repeated jumps, the pitch limits and unbounded yaw, the field of view's limits and the cursor.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/camera.h"
#include "game/camera/fc3_ctrl.h"
#include "game/camera/free_look_controller.h"
#include "support/test_world.h"

using namespace engine;
using game::Controller;
using game::FC3_ctrl;

namespace {

// The ground and input that both controllers' rigs build on, with 0.02 s frames. The floor box is
// 1 high and centred at -0.5, so its top lies at height 0. The references are taken from tw, so tw
// must stay declared before them.
struct Floor {
  testing_support::TestWorld tw{0.02f};
  Input& input;
  TestInputSource& keys;
  // The comma runs tw.settings() before the input is installed and drops its result; only the
  // installed input is bound to the reference. The key source is then set on that input, so input
  // must come before keys.
  explicit Floor() : input((tw.settings(), Input::install(tw.world()))), keys(input.set_source(std::make_unique<TestInputSource>())) {
    Physics::install(tw.world());
    SceneObject& floor = tw.make("Floor");
    floor.transform().set_position({0.0f, -0.5f, 0.0f});
    floor.add_component<BoxCollider>().set_size({400.0f, 1.0f, 400.0f});
  }
  // Starts the body a centimetre above the floor, not inside it. The centre is raised and the
  // object's origin stays near the floor, which lets the jump test read the height directly from
  // the position.
  CharacterMover& body(SceneObject& o) {
    o.transform().set_position({0.0f, 0.01f, 0.0f});
    auto& m = o.add_component<CharacterMover>();
    m.set_center({0.0f, 1.0f, 0.0f});
    return m;
  }
  // Ground speed over the last frame, m/s.
  static float ground_speed(const CharacterMover& m) { return glm::length(Vec3(m.velocity().x, 0.0f, m.velocity().z)); }
};

// The order matters, because a parameter's id is its place in this list: attack_x is the fourth
// entry and so has id 3. Inserting or moving an entry changes the ids.
std::shared_ptr<AnimatorParameterSet> fc3_parameters() {
  using T = AnimatorParameterType;
  return std::make_shared<AnimatorParameterSet>(
      std::vector<AnimatorParameter>{{"battle", T::Int}, {"moving", T::Int}, {"turn_left", T::Bool},
                                     {"attack_x", T::Bool}, {"turn_right", T::Bool}},
      2);
}

// The mover and the animator are added before FC3_ctrl, in declaration order. The parameters are
// set in the constructor body, after all three components exist but still before the first frame.
struct Fighter : Floor {
  SceneObject& o = tw.make("Fighter");
  CharacterMover& mover = body(o);
  Animator& anim = o.add_component<Animator>();
  FC3_ctrl& ctrl = o.add_component<FC3_ctrl>();
  Fighter() { anim.set_controller(fc3_parameters()); }
};

// Plain walking is 6 m/s; the battle stance multiplies it by r_sp, which is 3, to give 18. The
// phases run on one fighter and build on each other: a key stays held until a later row releases
// it, so they can't be reordered or run alone.
TEST(FC3_ctrl, TheBattleStanceWalksRunSpeedTimesFasterAndHoldingDownWalksPlain) {
  Fighter f;
  f.tw.frame();
  EXPECT_EQ(f.ctrl.r_sp, 3.0f);
  EXPECT_EQ(f.ctrl.runSpeed, 1.0f);
  f.keys.set_axis("Vertical", 1.0f);  // full forward, whatever the keys say
  struct Phase {
    const char* what;
    std::vector<const char*> down, up;
    float speed;
    int32_t battle, moving;
  };
  const Phase phases[] = {
      {"peaceful", {}, {}, 6.0f, 0, 0},
      {"battle (2 held)", {"2"}, {}, 18.0f, 1, 0},
      {"2 let go: the stance stays", {}, {"2"}, 18.0f, 1, 0},
      {"down held: plain speed", {"down"}, {}, 6.0f, 1, 12},
      {"down released: the stance's speed again", {}, {"down"}, 18.0f, 1, 0},
      {"peace (1 held)", {"1"}, {}, 6.0f, 0, 0},
      {"down in peace and released", {"down"}, {"1"}, 6.0f, 0, 12},
  };
  for (const Phase& p : phases) {
    for (const char* k : p.down) f.keys.key_down(k);
    for (const char* k : p.up) f.keys.key_up(k);
    // Ten frames give the change time to take effect, and the speed is then read from the last
    // frame only.
    f.tw.frames(10);
    EXPECT_NEAR(Floor::ground_speed(f.mover), p.speed, 0.05f) << p.what;
    EXPECT_EQ(f.ctrl.battle_state, p.battle) << p.what;
    EXPECT_EQ(f.anim.get_int("battle"), p.battle) << p.what;
    EXPECT_EQ(f.anim.get_int("moving"), p.moving) << p.what;
  }
  // The last phase leaves this key held. Letting it go in the peaceful stance must keep 6 m/s,
  // where the same release in battle went back to 18.
  f.keys.key_up("down");
  f.tw.frames(2);
  EXPECT_NEAR(Floor::ground_speed(f.mover), 6.0f, 0.05f);
  EXPECT_TRUE(f.mover.grounded());
}

// Each key is held over two frames: the first must set its number in "moving", the second must set
// it back to 0 although the key is still down. The stance set by y and u outlasts the press, and
// so does attack_x, which is checked after the second frame.
TEST(FC3_ctrl, PressesSetMovingForOneFrameAndUEntersTheBattleStance) {
  struct Press {
    const char* key;
    int32_t moving;  // 0: either 8 or 9
  };
  for (const Press& p : {Press{"space", 6}, Press{"c", 7}, Press{"x", 10}, Press{"y", 5}, Press{"u", 0},
                         Press{"i", 13}, Press{"o", 14}, Press{"mouse 0", 2}, Press{"mouse 1", 3}}) {
    // A new fighter for each key, so that a stance or an attack_x flag left by one press cannot
    // carry over to the next.
    Fighter f;
    f.tw.frame();
    f.keys.key_down(p.key);
    f.tw.frame();
    const int32_t moving = f.anim.get_int("moving");
    if (p.moving == 0) {
      EXPECT_TRUE(moving == 8 || moving == 9) << moving;
    } else {
      EXPECT_EQ(moving, p.moving) << p.key;
    }
    f.tw.frame();  // still held, but a press lasts one frame
    EXPECT_EQ(f.anim.get_int("moving"), 0) << p.key;
    const bool battle = std::string(p.key) == "y" || std::string(p.key) == "u";
    EXPECT_EQ(f.ctrl.battle_state, battle ? 1 : 0) << p.key;
    EXPECT_EQ(f.ctrl.runSpeed, battle ? 3.0f : 1.0f) << p.key;
    EXPECT_EQ(f.anim.get_bool("attack_x"), std::string(p.key) == "x") << p.key;  // parameter id 3
  }
}

TEST(FC3_ctrl, HorizontalInputTurnsTheBodyAndSetsTheTurningFlagsWhileTheLayerStaysOn) {
  Fighter f;
  f.tw.frame();
  EXPECT_EQ(f.anim.layer_weight(1), 0.0f);
  f.keys.set_axis("Horizontal", 1.0f);
  f.tw.run_for(1.0);
  // The body turns 60 degrees in a second, or 1.2 a frame, so the tolerance of 1.5 allows for one
  // frame more or less. delta_angle brings the yaw into the range around 0 before the comparison.
  EXPECT_NEAR(delta_angle(0.0f, euler_angles(f.o.transform().rotation()).y), 60.0f, 1.5f);
  EXPECT_TRUE(f.anim.get_bool("turn_right"));
  EXPECT_FALSE(f.anim.get_bool("turn_left"));
  EXPECT_EQ(f.anim.layer_weight(1), 1.0f);
  f.keys.set_axis("Horizontal", -1.0f);
  f.tw.frame();
  EXPECT_FALSE(f.anim.get_bool("turn_right"));
  EXPECT_TRUE(f.anim.get_bool("turn_left"));
  f.keys.set_axis("Horizontal", 0.0f);  // back to the keys: the smoothed axis falls to 0
  f.tw.run_for(0.5);
  EXPECT_FALSE(f.anim.get_bool("turn_left"));
  EXPECT_EQ(f.anim.layer_weight(1), 1.0f);  // never set back
}

// Key 2 still changes the stance with neither component there, so the state must not depend on
// them. The key stays down for five frames, and each message may appear only once.
TEST(FC3_ctrl, WithoutAMoverOrAnimatorItSaysSoOnceAndKeepsItsState) {
  Floor w;
  SceneObject& o = w.tw.make("Puppet");
  auto& ctrl = o.add_component<FC3_ctrl>();
  w.keys.key_down("2");
  w.tw.frames(5);
  EXPECT_EQ(ctrl.battle_state, 1);
  EXPECT_EQ(w.tw.log.count("FC3_ctrl on 'Puppet': no CharacterMover on this object; it cannot walk"), 1);
  EXPECT_EQ(w.tw.log.count("FC3_ctrl on 'Puppet': no Animator on this object; its animation parameters go unset"), 1);
}

// Two separate objects are involved: "Cam" has no Camera component and is the one that gets
// turned, while "Main Camera" holds the field of view. Both exist, and the main flag is set,
// before the controller is added. The controller finds "Cam" without being given it.
struct Walker : Floor {
  SceneObject& o = tw.make("Walker");
  CharacterMover& mover = body(o);
  SceneObject& cam = tw.make("Cam");
  Camera& view = tw.make("Main Camera").add_component<Camera>();
  Controller* ctrl = nullptr;
  Walker() {
    view.main = true;
    ctrl = &o.add_component<Controller>();
  }
};

// Moving the pointer up lowers yRotate, so looking straight up is -90 and straight down is 90. Yaw
// adds up freely: 20 frames of 100 degrees give 2000, which as a rotation is 2000 - 1800 = 200
// degrees.
TEST(Controller, PitchStopsAtItsLimitsWhileYawIsUnbounded) {
  Walker w;
  w.ctrl->mouse_speed = 10.0f;
  w.tw.frame();
  EXPECT_EQ(w.ctrl->cam.get(), &w.cam);
  for (int i = 0; i < 20; ++i) {
    w.keys.move_pointer({100.0f, 100.0f});  // "Mouse X" and "Mouse Y" 10: 100 degrees a frame
    w.tw.frame();
  }
  EXPECT_EQ(w.ctrl->yRotate, -90.0f);
  EXPECT_EQ(w.ctrl->xRotate, 2000.0f);
  EXPECT_NEAR(euler_angles(w.o.transform().rotation()).y, 2000.0f - 5 * 360.0f, 1e-2f);
  // Straight up: the camera's forward is world up.
  EXPECT_NEAR(w.cam.transform().forward().y, 1.0f, 1e-5f);
  // From -90 the first frame leads to 10, the second would reach 110 and stops at 90, and the last
  // two stay there.
  for (int i = 0; i < 4; ++i) {
    w.keys.move_pointer({0.0f, -100.0f});
    w.tw.frame();
  }
  EXPECT_EQ(w.ctrl->yRotate, 90.0f);
  EXPECT_NEAR(w.cam.transform().forward().y, -1.0f, 1e-5f);
  // The limited value itself is stored, so movement past the limit is not saved up: 3 on the axis
  // times 10 takes the pitch from 90 to 60 at once.
  w.keys.move_pointer({0.0f, 30.0f});
  w.tw.frame();
  EXPECT_EQ(w.ctrl->yRotate, 60.0f);
}

// The default mouse speed multiplies the pointer's movement down to nothing, which is why the
// other tests that turn the view set it first.
TEST(Controller, AtTheDefaultMouseSpeedTheViewNeverTurns) {
  Walker w;
  w.tw.frame();
  for (int i = 0; i < 10; ++i) {
    w.keys.move_pointer({300.0f, -200.0f});
    w.tw.frame();
  }
  EXPECT_EQ(w.ctrl->xRotate, 0.0f);
  EXPECT_EQ(w.ctrl->yRotate, 0.0f);
  EXPECT_EQ(w.cam.transform().rotation(), quat_identity());
}

TEST(Controller, WalksRelativeToItsFacingAndJumpsAgainAtEveryLandingWhileJumpIsHeld) {
  Walker w;
  w.ctrl->mouse_speed = 1.0f;
  w.tw.frame();
  w.keys.move_pointer({900.0f, 0.0f});  // "Mouse X" 90: face +x
  w.keys.set_axis("Vertical", 1.0f);
  w.tw.frames(30);
  EXPECT_NEAR(w.mover.velocity().x, 7.0f, 0.05f);
  EXPECT_NEAR(w.mover.velocity().z, 0.0f, 0.05f);
  w.keys.set_axis("Vertical", 0.0f);
  w.tw.frames(5);
  w.keys.button_down("Jump");
  int takeoffs = 0;
  bool was_grounded = true;
  float highest = 0.0f;
  for (int i = 0; i < 150; ++i) {  // 3 s; a jump of 6 m/s under 20 m/s² lasts 0.6 s
    w.tw.frame();
    // Counts changes from grounded to airborne, so a long flight is one takeoff.
    if (was_grounded && !w.mover.grounded()) ++takeoffs;
    was_grounded = w.mover.grounded();
    highest = std::max(highest, w.o.transform().position().y);
  }
  // Three seconds hold five jumps of 0.6 s at best; asking for four leaves room for the frames
  // spent on the ground. The height below is 36 / 40 = 0.9.
  EXPECT_GE(takeoffs, 4);
  EXPECT_NEAR(highest, 0.9f, 0.1f);  // v² / 2g
  // Not controllable: no new jump once it lands.
  w.ctrl->controllable = false;
  // Jump is still held. These 60 frames last 1.2 s, twice the length of a jump, so one already
  // under way has ended; the second reading 0.6 s later checks that no other has begun.
  w.tw.frames(60);
  EXPECT_TRUE(w.mover.grounded());
  w.tw.frames(30);
  EXPECT_TRUE(w.mover.grounded());
}

TEST(Controller, ScrollingWidensTheViewBetweenFifteenAndNinetyDegreesAndAClickLocksTheCursor) {
  Walker w;
  // Fixes the starting angle that the sums below depend on: half a unit of the axis adds 10
  // degrees, giving 70. The two large scrolls go far past the limits, which must hold at exactly
  // 90 and 15.
  w.view.set_field_of_view(60.0f);
  w.tw.frame();
  EXPECT_EQ(w.ctrl->fov, 60.0f);
  w.keys.scroll(5.0f);  // 0.5 of the axis: +10 degrees
  w.tw.frame();
  EXPECT_FLOAT_EQ(w.view.field_of_view(), 70.0f);
  w.keys.scroll(100.0f);
  w.tw.frame();
  EXPECT_EQ(w.view.field_of_view(), 90.0f);
  w.keys.scroll(-1000.0f);
  w.tw.frame();
  EXPECT_EQ(w.view.field_of_view(), 15.0f);
  EXPECT_EQ(w.input.cursor_lock(), CursorLock::None);
  w.keys.mouse_down(0);
  w.tw.frame();
  EXPECT_EQ(w.input.cursor_lock(), CursorLock::Locked);
}

}  // namespace
