// Locomotion: the area mask from the link abilities, the idle/walk/run animation with the
// footsteps and the model's yaw, and the crossing of walk, jump, swim and climb links.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/quat.h"
#include "engine/physics/surface.h"
#include "game/npc/ai_link_ladder.h"
#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using testing_support::TestWorld;

namespace {

// Two floors with a gap between x = 0 and x = 5; a link of `area` crosses it from x = -1 to
// x = 5 + `reach_past` at z = 0 (so the link is 6 + reach_past metres long).
std::function<void(Level&)> gap(const char* area, float reach_past, engine::NavLink** made = nullptr) {
  // Everything is captured by value because the builder runs after gap() has returned. `made` is
  // copied as a pointer, so what it points to must still exist when the level is built.
  return [=](Level& l) {
    l.box("FloorA", {-20, -0.5f, -10}, {0, 0, 10});
    l.box("FloorB", {5, -0.5f, -10}, {25, 0, 10});
    engine::NavLink& link = l.link("GapLink", {-1, 0, 0}, {5 + reach_past, 0, 0}, area);
    if (made) *made = &link;
  };
}

// Bit n of the mask, for areas 0..31.
std::vector<int> admitted(int32_t mask) {
  // Areas come out in rising order, which the comparison with the sorted lists of with_base relies
  // on.
  std::vector<int> out;
  for (int a = 0; a < 32; ++a) {
    if (engine::nav_mask_admits(mask, a)) out.push_back(a);
  }
  return out;
}

// The areas admitted in nearly all cases, 0, 1 and 10 to 31, plus the extra ones. with_base({2})
// gives 0, 1, 2, 10, ..., 31. Sorting is needed because vectors compare in order and the extras
// are added before 10.
std::vector<int> with_base(std::initializer_list<int> extra) {
  std::vector<int> out{0, 1};
  out.insert(out.end(), extra);
  for (int a = 10; a < 32; ++a) out.push_back(a);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(AiLocomotion, TheAreaMaskFollowsTheAbilityTableWithLaterRulesWinning) {
  struct Case {
    const char* what;
    std::function<void(AI&)> abilities;
    int32_t mask;
    std::vector<int> areas;
  };
  // The masks are signed, with bits 10 to 31 set: -1024 plus bits 0 and 1 is -1021, the mask
  // without abilities. Jump adds bit 2 (4) for -1017, and native climb adds bit 6 (64) for -953.
  // The rules don't simply add up: climbing beside a native climb drops area 6, and flying beside
  // swim-only replaces the mask of area 8 altogether.
  const Case cases[] = {
      {"none", [](AI&) {}, -1021, with_base({})},
      {"jump", [](AI& a) { a.links.JumpOnNavmeshlink = true; }, -1017, with_base({2})},
      {"jump, native climb", [](AI& a) { a.links.JumpOnNavmeshlink = a.links.ClimbNativeOnNavmeshlink = true; }, -953,
       with_base({2, 6})},
      {"climb", [](AI& a) { a.links.ClimbOnNavmeshlink = true; }, -1001, with_base({2, 4})},
      {"human climb and jump", [](AI& a) { a.links.ClimbHumanOnNavmeshlink = a.links.JumpHumanOnNavmeshlink = true; },
       -981, with_base({3, 5})},
      {"human climb", [](AI& a) { a.links.ClimbHumanOnNavmeshlink = true; }, -989, with_base({5})},
      {"native climb", [](AI& a) { a.links.ClimbNativeOnNavmeshlink = true; }, -957, with_base({6})},
      {"jump and climb", [](AI& a) { a.links.JumpOnNavmeshlink = a.links.ClimbOnNavmeshlink = true; }, -1001,
       with_base({2, 4})},
      {"jump, climb, native climb",
       [](AI& a) { a.links.JumpOnNavmeshlink = a.links.ClimbOnNavmeshlink = a.links.ClimbNativeOnNavmeshlink = true; },
       -1001, with_base({2, 4})},
      {"fly", [](AI& a) { a.links.FlyOnNavmeshlink = true; }, -893, with_base({7})},
      {"swim and jump", [](AI& a) { a.links.SwimOnNavmeshlink = a.links.JumpOnNavmeshlink = true; }, -249,
       with_base({2, 8, 9})},
      {"swim without jump admits no water", [](AI& a) { a.links.SwimOnNavmeshlink = true; }, -1021, with_base({})},
      {"climb, swim, jump",
       [](AI& a) { a.links.ClimbOnNavmeshlink = a.links.SwimOnNavmeshlink = a.links.JumpOnNavmeshlink = true; }, -233,
       with_base({2, 4, 8, 9})},
      {"swim only", [](AI& a) { a.links.SwimOnlyOnNavmeshlink = true; }, 256, {8}},
      {"swim only, fly", [](AI& a) { a.links.SwimOnlyOnNavmeshlink = a.links.FlyOnNavmeshlink = true; }, -893,
       with_base({7})},
  };
  TestWorld tw;
  SceneObject& o = tw.make("Brain");
  // The object stays inactive so that the AI never starts; the mask is worked out from the ability
  // flags alone.
  o.set_active(false);
  AI& ai = o.add_component<AI>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new AI with default flags for each case, so that no ability of the case before carries
    // over.
    AI fresh;
    c.abilities(fresh);
    // All eight flags are copied, the unset ones too, which clears what the last case set. An
    // ability added to the table needs its line here, or its case would test the mask without it.
    ai.links.JumpOnNavmeshlink = fresh.links.JumpOnNavmeshlink;
    ai.links.ClimbOnNavmeshlink = fresh.links.ClimbOnNavmeshlink;
    ai.links.ClimbNativeOnNavmeshlink = fresh.links.ClimbNativeOnNavmeshlink;
    ai.links.ClimbHumanOnNavmeshlink = fresh.links.ClimbHumanOnNavmeshlink;
    ai.links.JumpHumanOnNavmeshlink = fresh.links.JumpHumanOnNavmeshlink;
    ai.links.FlyOnNavmeshlink = fresh.links.FlyOnNavmeshlink;
    ai.links.SwimOnNavmeshlink = fresh.links.SwimOnNavmeshlink;
    ai.links.SwimOnlyOnNavmeshlink = fresh.links.SwimOnlyOnNavmeshlink;
    EXPECT_EQ(ai.ability_area_mask(), c.mask);
    // Ties the bare number to the readable list, so a slip in the table itself shows up as well.
    EXPECT_EQ(admitted(c.mask), c.areas);
  }
}

TEST(AiLocomotion, StandingIsSilentAndIdleWalkingStepsAtItsRhythmWithTheMovingYaw) {
  TestWorld tw;
  auto level = make_level(tw);
  auto step = clip("step", 0.1f);
  Npc n = level->npc("Walker", {0, 0, 0}, [&](AI& ai) {
    // The clip lasts 0.1 s and the steps are 0.5 s apart, so one step's sound is over before the
    // next begins. The count below depends on this.
    ai.voice.footSteps = {step};
    ai.voice.walkStepTime = 0.5f;
    ai.set_idle_yaw(20);
    ai.set_moving_yaw(-100);
  });
  tw.run_for(1.5);
  // A negative interval means no steps at all, which is why the loop below waits for it to rise to
  // 0 or more.
  EXPECT_EQ(n.ai->step_interval(), -1.0f);
  EXPECT_EQ(n.ai->voice.footstepsFx->one_shots().size(), 0u);
  EXPECT_EQ(n.ai->yaw_amount(), 20.0f);
  EXPECT_NEAR(engine::euler_angles(n.model->transform().local_rotation()).y, 20.0f, 1e-3f);

  n.ai->GoToPosition({0, 0, 30}, false);  // walks home to the new point
  while (n.ai->step_interval() < 0 && level->now() < 3) tw.frame();
  ASSERT_EQ(n.ai->step_interval(), 0.5f);
  EXPECT_EQ(n.anim_state(), 1);
  // The yaw eases at 180 degrees a second.
  const float before = n.ai->yaw_amount();
  tw.frames(6);
  // Six frames at 180 degrees a second are 18 degrees, well inside the 120 between 20 and -100, so
  // the end of the easing doesn't cut the measurement short.
  EXPECT_NEAR(before - n.ai->yaw_amount(), 180.0f * 6 / 60, 0.01f);
  int steps = 0;
  for (int i = 0; i < 3 * 60; ++i) {
    // A step shows as growth of the list of playing sounds. Comparing sizes around a single frame
    // counts a step once, however long its clip goes on playing.
    const size_t playing = n.ai->voice.footstepsFx->one_shots().size();
    tw.frame();
    if (n.ai->voice.footstepsFx->one_shots().size() > playing) ++steps;
  }
  // 3 s at 0.5 s a step make 6; one more or less is allowed since the counting may start anywhere
  // between two steps.
  EXPECT_NEAR(steps, 6, 1) << "a step every half second";
  // The turn of 120 degrees takes about 0.67 s, so it has long ended after the 3 s of counting.
  EXPECT_EQ(n.ai->yaw_amount(), -100.0f);
  EXPECT_EQ(n.ai->voice.footstepsFx->volume, 0.5f);
}

// An NPC's steps sound of the floor under it, as the player's do: planks, then stone.
TEST(AiLocomotion, EachStepPlaysAClipOfTheSurfaceUnderTheNpc) {
  TestWorld tw;
  auto level = make_level(
      tw, {0, 0, -30},
      [](Level& l) {
        l.box("Planks", {-40, -0.5f, -40}, {40, 0, 15}).add_component<engine::Surface>().material = "planks";
        l.box("Stone", {-40, -0.5f, 15}, {40, 0, 40}).add_component<engine::Surface>().material = "stone";
      },
      false);
  Npc n = level->npc("Walker", {0, 0, 0}, [](AI& ai) {
    // The clips of the two surfaces alternate in the list, so a choice by position or at random
    // would soon play one of the wrong surface. The name before the underscore is the surface's
    // material.
    ai.voice.footSteps = {clip("planks_1", 0.1f), clip("stone_1", 0.1f), clip("planks_2", 0.1f),
                          clip("stone_2", 0.1f)};
    ai.voice.walkStepTime = 0.4f;
  });
  tw.run_for(1.0);
  n.ai->GoToPosition({0, 0, 30}, false);
  std::map<std::string, int> steps;  // by the surface under the NPC: the clips' surfaces there
  // Ends just short of the goal at z = 30, or after 20 s if the NPC never gets there.
  for (int i = 0; i < 20 * 60 && n.position().z < 29; ++i) {
    const size_t before = n.ai->voice.footstepsFx->one_shots().size();
    tw.frame();
    const auto& shots = n.ai->voice.footstepsFx->one_shots();
    if (shots.size() <= before) continue;
    const float z = n.position().z;
    // The position is read after the frame that played the step, so near z = 15 it may already lie
    // on the other floor than the one the clip was chosen for.
    if (std::abs(z - 15) < 0.5f) continue;  // on the seam
    const std::string under = z < 15 ? "planks" : "stone";
    EXPECT_EQ(shots.back().clip->name.substr(0, under.size()), under) << "at z " << z;
    ++steps[under];
  }
  // Without a minimum on both floors the test would pass with no step heard, since the check of
  // the clip runs only when there is one.
  EXPECT_GE(steps["planks"], 3);
  EXPECT_GE(steps["stone"], 3);
}

TEST(AiLocomotion, ASettledModelYawAnswersAnotherTurnOfTheModelAndANewYaw) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Stander", {0, 0, 0}, [](AI& ai) { ai.set_idle_yaw(20); });
  auto model_yaw = [&] { return engine::euler_angles(n.model->transform().local_rotation()).y; };
  tw.run_for(1.0);
  ASSERT_EQ(n.ai->yaw_amount(), 20.0f);
  // Turns the model from outside once the easing has ended. The NPC must go on writing its yaw
  // although its own amount no longer changes.
  n.model->transform().set_local_rotation(engine::euler(0, 75, 0));
  tw.frame();
  EXPECT_NEAR(model_yaw(), 20.0f, 1e-3f) << "put back in the next frame";
  n.ai->set_idle_yaw(-30);
  tw.frames(6);
  // From 20 towards -30, six frames bring it 18 degrees down to 2: a new target is eased to,
  // unlike the outside turn above, which is undone at once.
  EXPECT_NEAR(n.ai->yaw_amount(), 20.0f - 180.0f * 6 / 60, 0.01f);
  tw.run_for(1.0);
  EXPECT_EQ(n.ai->yaw_amount(), -30.0f);
  EXPECT_NEAR(model_yaw(), 330.0f, 1e-3f);  // read back in 0..360
}

TEST(AiLocomotion, AWalkableLinkIsCrossedAtLinkSpeedAndRunningSpeedReturnsAfter) {
  TestWorld tw;
  // The link runs from x = -1 to x = 6, so at link speed 1 the crossing takes about 7 s.
  auto level = make_level(tw, {0, 0, -30}, gap("Walkable", 1), false);
  game::WaypointGroup& route = level->route("Route", {{15, 0, 0}});
  Npc n = level->npc("Walker", {-10, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.movement.runSpeed = 4;
  });
  float fastest_on_link = 0;
  bool exit_set = false;
  while (!n.agent->on_link() && level->now() < 10) tw.frame();
  ASSERT_TRUE(n.agent->on_link());
  while (n.agent->on_link() && level->now() < 30) {
    tw.frame();
    // Gathered over the whole crossing, because the flag is set by the NPC's own step on the link
    // and not in the moment the agent enters it.
    exit_set |= n.ai->links.WalkLinkExit;
    // Asked again after the frame: the frame that leaves the link may already move at normal speed
    // and would spoil the maximum.
    if (n.agent->on_link()) fastest_on_link = std::max(fastest_on_link, glm::length(n.agent->velocity()));
  }
  EXPECT_TRUE(exit_set);
  EXPECT_NEAR(fastest_on_link, 1.0f, 0.05f) << "link speed";
  // The exit steps run in the NPC's next travel step, not in the frame it leaves the link, so the
  // flag and the speed need this time to settle.
  tw.run_for(0.4);
  EXPECT_FALSE(n.ai->links.WalkLinkExit);
  // Compared with speedAmt and not with runSpeed, since on patrol the NPC is walking.
  EXPECT_EQ(n.agent->speed, n.ai->movement.speedAmt);
  EXPECT_FALSE(n.agent->auto_traverse_links);
  tw.run_for(10.0);  // walking on patrol
  EXPECT_LT(flat_distance(n.position(), {15, 0, 0}), 2.5f);
}

// A jumper crosses the gap: it stops at the link, waits DelayForJump, jumps for
// JumpTimeOnLink and gets its speeds back after. The jump speed is set so that the crossing
// fits in the jump time (a crossing that outlasts it is taken as a new jump from mid-link).
TEST(AiLocomotion, AJumpWaitsThenLastsJumpTimeOnLinkWhichTheLinkLengthSets) {
  struct Case {
    float reach_past;  // the link is 6 + this long
    float jump_time;
  };
  // The lengths 6.9 and 7.1 lie on either side of the point where the jump time changes from 1.0
  // to 1.5 s. At speed 8 they take about 0.86 and 0.89 s, so both crossings end within their jump.
  for (const Case c : {Case{0.9f, 1.0f}, Case{1.1f, 1.5f}}) {
    SCOPED_TRACE(6 + c.reach_past);
    TestWorld tw;
    auto level = make_level(tw, {0, 0, -30}, gap("Jump", c.reach_past), false);
    game::WaypointGroup& route = level->route("Route", {{15, 0, 0}});
    auto whoosh = clip("jump");
    Npc n = level->npc("Jumper", {-10, 0, 0}, [&](AI& ai) {
      ai.patrol.waypointGroup = &route;
      ai.links.JumpOnNavmeshlink = true;
      ai.voice.JumpSound = whoosh;
      ai.movement.runSpeed = 4;
      ai.movement.walkSpeed = 1.5f;
      ai.links.JumpAgentSpeedOnLink = 8;
      ai.links.JumpTimeOnLink = 7;  // neither length keeps it
    });
    while (!n.ai->links.BlockJumpNavmeshlink && level->now() < 10) tw.frame();
    ASSERT_TRUE(n.ai->links.BlockJumpNavmeshlink);
    // The wait begins in the frame that sets BlockJumpNavmeshlink, so the delay is measured from
    // here.
    const float entered = level->now();
    AI& ai = *n.ai;
    EXPECT_EQ(ai.links.JumpTimeOnLink, c.jump_time);
    EXPECT_TRUE(ai.links.JumpExit);
    EXPECT_FALSE(ai.combat.HitVoid);
    // Both speeds are 0 while it waits, so the values set at spawn must be kept elsewhere; the
    // checks after the loop ask for 4 and 1.5 again.
    EXPECT_EQ(ai.movement.runSpeed, 0.0f);
    EXPECT_EQ(ai.movement.walkSpeed, 0.0f);
    EXPECT_EQ(ai.combat.shootAngle, 0.0f);
    EXPECT_EQ(n.anim_state(), 0) << "idle while waiting";
    EXPECT_TRUE(n.agent->on_link());

    int jumps = 0;
    bool was_jumping = false;
    float jump_start = -1, jump_end = -1;
    // Wait and jump take at most 2 s together. The rest of the 6 s shows that no second jump
    // follows and gives the exit steps time to run.
    while (level->now() < entered + 6) {
      tw.frame();
      const bool jumping = n.animator->get_bool("Jump");
      // Reacts to the change from off to on, so a jump counts once and its values are checked in
      // its first frame, before anything can end it.
      if (jumping && !was_jumping) {
        ++jumps;
        jump_start = level->now();
        EXPECT_EQ(ai.movement.runSpeed, 8.0f);
        EXPECT_EQ(ai.movement.walkSpeed, 8.0f);
        EXPECT_EQ(n.agent->speed, 8.0f);
        EXPECT_EQ(ai.combat.shootRange, 0.0f);
        EXPECT_TRUE(ai.animation.BlockWalkAnim);
        EXPECT_FALSE(n.animator->get_bool("IdleWalkRunAttack"));
        EXPECT_EQ(ai.voice.vocalFx->one_shots().size(), 1u) << "the jump sound";
      }
      if (!jumping && was_jumping) jump_end = level->now();
      was_jumping = jumping;
    }
    EXPECT_EQ(jumps, 1) << "no second jump starts while one is under way";
    // The tolerance of 0.02 s is a little more than one frame of 1/60 s, as both moments are seen
    // at the end of a frame.
    EXPECT_NEAR(jump_start - entered, 0.5f, 0.02f) << "DelayForJump";
    EXPECT_NEAR(jump_end - jump_start, c.jump_time, 0.02f);
    EXPECT_EQ(ai.movement.runSpeed, 4.0f);
    EXPECT_EQ(ai.movement.walkSpeed, 1.5f);
    EXPECT_FALSE(ai.links.BlockJumpNavmeshlink);
    EXPECT_TRUE(ai.combat.HitVoid);
    EXPECT_FALSE(ai.links.JumpExit) << "cleared once off the link";
    EXPECT_EQ(ai.combat.shootRange, 15.0f);
    EXPECT_EQ(ai.combat.shootAngle, 3.0f);
    EXPECT_GT(n.position().x, 5.0f) << "across";
  }
}

TEST(AiLocomotion, KilledInMidJumpTheBodyComesDownAtTheLinksEnd) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, -30}, gap("Jump", 1), false);
  game::WaypointGroup& route = level->route("Route", {{15, 0, 0}});
  Npc n = level->npc("Jumper", {-10, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.links.JumpOnNavmeshlink = true;
    // At speed 2 the 7 m link takes 3.5 s. When the NPC is killed, 0.4 s into the jump, it has
    // gone less than a metre and the end is still far off.
    ai.links.JumpAgentSpeedOnLink = 2;
  });
  while (!n.animator->get_bool("Jump") && level->now() < 10) tw.frame();
  tw.run_for(0.4);  // a TravelToPoint on the link has written the flag
  ASSERT_TRUE(n.agent->on_link());
  ASSERT_TRUE(n.receiver->IfDieOnNavMeshLink);
  // Copied before the killing hit, because the agent is switched off by it and can't be asked for
  // its link afterwards.
  const Vec3 end = n.agent->current_link()->end;
  ASSERT_GT(flat_distance(n.position(), end), 1.0f);
  n.receiver->hitPoints = 1;
  game::DamageInfo kill;
  kill.damage = 5;
  n.receiver->apply_damage(kill);
  // No frame runs after the damage, so apply_damage itself must have moved the body. The distance
  // includes the height: it has to lie on the ground at the link's end, not above it.
  EXPECT_LT(glm::length(n.position() - end), 0.01f);
  EXPECT_FALSE(n.agent->enabled());
}

// Out through a "Water" link with the swimming controller, back through a "WaterGetOut" link
// with the normal one.
TEST(AiLocomotion, WaterInstallsTheSwimmingControllerUntilAWayOutOfTheWater) {
  TestWorld tw;
  // The two links lie 10 m apart in z and lead opposite ways, so the round trip between the
  // waypoints uses Water on the way out and WaterGetOut on the way back.
  auto level = make_level(tw, {0, 0, -30}, [](Level& l) {
    l.box("Shore", {-20, -0.5f, -10}, {0, 0, 10});
    l.box("Island", {5, -0.5f, -10}, {25, 0, 10});
    l.link("Swim", {-1, 0, -5}, {6, 0, -5}, "Water");
    l.link("Climb out", {6, 0, 5}, {-1, 0, 5}, "WaterGetOut");
  }, false);
  game::WaypointGroup& route = level->route("Route", {{15, 0, 0}, {-10, 0, 0}});
  // A second set of parameters, so that comparing pointers shows which controller is installed
  // even though both know the same animations.
  auto swim = npc_parameters();
  Npc n = level->npc("Swimmer", {-10, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.links.SwimOnNavmeshlink = true;
    ai.links.JumpOnNavmeshlink = true;  // swimming needs the jump ability too
    ai.animation.AnimatorComponentSwim = swim;
    // The controller to go back to has to be named as well; the checks on the way back expect this
    // one again.
    ai.animation.AnimatorComponentBackup = level->anims;
    ai.movement.runSpeed = 5;
    ai.movement.walkSpeed = 2;
    ai.links.RunSwimSpeed = 2.5f;
    ai.links.WalkSwimSpeed = 1.2f;
  });
  EXPECT_EQ(n.animator->controller(), level->anims);
  while (!n.agent->on_link() && level->now() < 10) tw.frame();
  // Lets the NPC's own step on the link run after the agent has entered it. The 7 m crossing is
  // long enough for it to be still on the link then.
  tw.run_for(0.35);
  ASSERT_TRUE(n.agent->on_link());
  EXPECT_EQ(n.animator->controller(), swim);
  EXPECT_TRUE(n.animator->get_bool("Swimming"));
  EXPECT_TRUE(n.ai->links.SwimLinkExit);
  EXPECT_EQ(n.ai->combat.shootAngle, 0.0f);
  EXPECT_EQ(n.ai->combat.CurrentSRange, 0.0f);
  while (n.agent->on_link() && level->now() < 30) tw.frame();
  tw.run_for(0.35);
  EXPECT_EQ(n.animator->controller(), swim) << "still swimming on the island";
  EXPECT_TRUE(n.animator->get_bool("Swimming"));
  EXPECT_FALSE(n.ai->links.SwimLinkExit);
  // Off the link the swimming speeds take the place of the normal ones (2.5 for 5 and 1.2 for 2),
  // since the NPC counts as swimming until it takes a way out.
  EXPECT_EQ(n.ai->movement.runSpeed, 2.5f);
  EXPECT_EQ(n.ai->movement.walkSpeed, 1.2f);
  EXPECT_EQ(n.ai->combat.shootRange, 3.0f) << "the close range while swimming";
  EXPECT_EQ(n.ai->combat.CurrentSRange, 0.0f);

  // Back the other way, out of the water.
  while (!n.agent->on_link() && level->now() < 60) tw.frame();
  tw.run_for(0.35);
  ASSERT_TRUE(n.agent->on_link());
  // The controller changes back as the climb out begins, while the NPC is still on the link.
  // Speeds and ranges are checked after it has left the link.
  EXPECT_EQ(n.animator->controller(), level->anims);
  EXPECT_FALSE(n.animator->get_bool("Swimming")) << "climbing out";
  while (n.agent->on_link() && level->now() < 90) tw.frame();
  tw.run_for(0.35);
  EXPECT_FALSE(n.ai->links.SwimLinkExit);
  EXPECT_EQ(n.ai->movement.runSpeed, 5.0f);
  EXPECT_EQ(n.ai->movement.walkSpeed, 2.0f);
  EXPECT_EQ(n.ai->combat.shootRange, 15.0f);
  // CurrentSRange was 0 all through the swim, so this shows that the range comes back from the
  // stored normal one.
  EXPECT_EQ(n.ai->combat.CurrentSRange, 15.0f);
}

// Without a swimming controller (as the demo's NPCs have none) the NPC swims on the water link
// alone.
TEST(AiLocomotion, WithoutASwimmingControllerTheNpcSwimsOnTheWaterLinkOnly) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, -30}, [](Level& l) {
    l.box("Shore", {-20, -0.5f, -10}, {0, 0, 10});
    l.box("Island", {5, -0.5f, -10}, {25, 0, 10});
    l.link("Swim", {-1, 0, 0}, {6, 0, 0}, "Water");
  }, false);
  game::WaypointGroup& route = level->route("Route", {{15, 0, 0}});
  // AnimatorComponentSwim stays unset. The Swimming flag must then be cleared on leaving the link,
  // whereas with a swimming controller it lasts until the way out of the water.
  Npc n = level->npc("Swimmer", {-10, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.links.SwimOnNavmeshlink = true;
    ai.links.JumpOnNavmeshlink = true;
  });
  while (!n.agent->on_link() && level->now() < 10) tw.frame();
  tw.run_for(0.35);
  ASSERT_TRUE(n.agent->on_link());
  EXPECT_TRUE(n.animator->get_bool("Swimming"));
  while (n.agent->on_link() && level->now() < 30) tw.frame();
  tw.run_for(0.35);
  EXPECT_FALSE(n.animator->get_bool("Swimming")) << "out on the island";
  // Having no swimming controller is a permitted set-up, so the swap has to be left out without a
  // warning.
  EXPECT_EQ(tw.log.count_level(engine::LogLevel::Warning), 0);
}

// A human climb up a wall to a platform, with the link's ladder helper turning the climber.
TEST(AiLocomotion, AClimberIsTurnedByTheLaddersHelperAndRestoredAtTheTop) {
  TestWorld tw;
  game::AILinkLadder* ladder = nullptr;
  engine::AudioSource* climb_sound = nullptr;
  SceneObject* facing = nullptr;
  // The builder fills the three pointers above through references while make_level runs; until it
  // returns they are null.
  auto level = make_level(tw, {0, 0, -30}, [&](Level& l) {
    l.box("Platform", {4, 0, -6}, {16, 2, 6});
    // The link starts on the ground 0.8 m before the platform's edge at x = 4 and ends 0.8 m
    // behind it on the top at y = 2, about 2.6 m in all.
    engine::NavLink& link = l.link("Ladder", {3.2f, 0, 0}, {4.8f, 2, 0}, "ClimbHuman");
    ladder = &link.object().add_component<game::AILinkLadder>();
    facing = &l.tw.make("LadderFacing", &link.object());
    facing->transform().set_rotation(engine::euler(0, -90, 0));
    ladder->target = &facing->transform();
    climb_sound = &link.object().add_component<engine::AudioSource>();
    // Starts switched off, so that finding it enabled later proves that the ladder turned it on.
    climb_sound->set_enabled(false);
    ladder->ClimbSource = climb_sound;
  });
  EXPECT_EQ(ladder->Area, "ClimbHuman");
  EXPECT_EQ(ladder->rotationSpeed, 15.0f);
  game::WaypointGroup& route = level->route("Route", {{12, 2, 0}});
  Npc n = level->npc("Climber", {-6, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.links.ClimbHumanOnNavmeshlink = true;
  });
  n.agent->update_rotation = false;  // only the ladder turns it
  while (!n.ai->links.ClimbHumanExit && level->now() < 15) tw.frame();
  ASSERT_TRUE(n.ai->links.ClimbHumanExit);
  // One more frame for the ladder to notice the climber, which the NPC's own flag doesn't
  // guarantee.
  tw.frame();
  EXPECT_EQ(ladder->NPC.get(), n.object);
  EXPECT_TRUE(ladder->AgentAssigned);
  EXPECT_EQ(ladder->agent.get(), n.agent);
  EXPECT_TRUE(ladder->Climbing);
  EXPECT_TRUE(climb_sound->enabled());
  EXPECT_TRUE(n.animator->get_bool("Climb"));
  EXPECT_FALSE(n.ai->combat.HitVoid);
  EXPECT_EQ(n.ai->combat.shootAngle, 0.0f);
  EXPECT_TRUE(n.agent->auto_traverse_links);
  tw.run_for(0.5);
  // Since the agent's own turning is off, the climber can have come to this heading through the
  // ladder alone.
  EXPECT_LT(engine::angle(n.object->transform().rotation(), facing->transform().rotation()), 1.0f);

  while (n.agent->on_link() && level->now() < 30) tw.frame();
  tw.run_for(0.35);
  // The ladder must let go of its climber when the climb ends: a reference kept here would have it
  // go on turning an NPC that has walked away.
  EXPECT_FALSE(ladder->NPC);
  EXPECT_FALSE(ladder->AgentAssigned);
  EXPECT_FALSE(ladder->Climbing);
  EXPECT_FALSE(climb_sound->enabled());
  EXPECT_FALSE(n.animator->get_bool("Climb"));
  EXPECT_FALSE(n.ai->links.ClimbHumanExit);
  EXPECT_TRUE(n.ai->combat.HitVoid);
  EXPECT_EQ(n.ai->combat.shootAngle, 3.0f);
  EXPECT_FALSE(n.agent->auto_traverse_links);
  // The top is at y = 2 and the ground at 0, so 1.5 rules out a climber that left the link at the
  // bottom.
  EXPECT_GT(n.position().y, 1.5f) << "on the platform";
}
