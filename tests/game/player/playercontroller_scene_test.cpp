// The player controller in a small level: health read-out and pain overlay, running,
// crouching under ceilings, jumps, landing damage and landing sounds, movement loops, hurt
// sounds and recoil, death, and a rig with parts missing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/message.h"
#include "player_rig.h"

namespace player_test {
namespace {

// The text is health divided by ten, with ties going to the even number: 985 gives 98.5 and shows
// 98, while 995 gives 99.5 and shows 100. The row for -4 also checks that no "-0" appears.
TEST(PlayerController, HealthTextShowsTenthsRoundedHalfToEven) {
  struct Row {
    float hitpoints;
    const char* text;
  };
  for (const Row r : {Row{1000, "100"}, Row{995, "100"}, Row{985, "98"}, Row{984, "98"}, Row{1005, "100"},
                      Row{15, "2"}, Row{25, "2"}, Row{-4, "0"}, Row{-15, "-2"}}) {
    SCOPED_TRACE(r.hitpoints);
    Rig rig;
    // Without this a frame's gain could move the value off the tie before it is shown.
    rig.pc->regen = 0;
    rig.pc->hitpoints = r.hitpoints;
    rig.frame();
    EXPECT_EQ(rig.health->text, r.text);
  }
}

TEST(PlayerController, RegenerationIsNotCappedAtTheMaximum) {
  Rig rig;
  // Half a point short of the maximum, so one gain of 100 / 60, about 1.67, overshoots to about
  // 1001.17. From there health is no longer below the maximum and the second frame adds nothing.
  rig.pc->hitpoints = 999.5f;
  rig.frame();
  EXPECT_NEAR(rig.pc->hitpoints, 999.5f + 100.0f / 60.0f, 1e-3);  // past 1000 by one frame's gain
  rig.frame();
  EXPECT_NEAR(rig.pc->hitpoints, 999.5f + 100.0f / 60.0f, 1e-3) << "and no further";
}

TEST(PlayerController, PainOverlayFollowsHealthLostOutOfAThousand) {
  Rig full;
  full.frame();
  EXPECT_EQ(full.pain->rendered_alpha(), 0.0f) << "cleared at once before the first frame, and stays clear";
  full.run_for(1);
  EXPECT_EQ(full.pain->rendered_alpha(), 0.0f);

  // At 500 health the overlay heads for 1 - 500 / 1000 = 0.5. Were it measured against the maximum
  // of 500, it would stay clear.
  Rig hurt;
  hurt.pc->regen = 0;
  hurt.pc->maxhitpoints = 500;  // the overlay ignores the maximum
  hurt.pc->hitpoints = 500;
  hurt.frames(3);
  const float early = hurt.pain->rendered_alpha();
  EXPECT_GT(early, 0.0f);
  EXPECT_LT(early, 0.5f) << "it fades, over half a second";
  // Each frame starts a new half-second fade from where the last one had got to.
  hurt.run_for(3);
  // A frame covers 1/60 s of a 0.5 s fade and so closes about 1/30 of the remaining gap. After 180
  // frames 0.5 x (29/30)^180 is left, about 0.001, well inside the tolerance.
  EXPECT_NEAR(hurt.pain->rendered_alpha(), 0.5f, 0.005f);
}

// ---------------------------------------------------------------- moving

struct RunCase {
  const char* name;
  // Values for the "Horizontal" and "Vertical" axes, held for the whole case.
  float h, v;
  bool fire2;
  bool crouching;
  bool runs;
  // The speed expected in metres a second: 8 running, 4 walking, 1 crouched.
  float speed;
};

// Each row after the first takes away one condition for running: the button, the forward direction
// (twice) or the upright stance.
TEST(PlayerController, RunsOnlyForwardFasterThanHalfAMetreASecondAndNotCrouched) {
  for (const RunCase c : {RunCase{"forward", 0, 1, true, false, true, 8}, RunCase{"forward, no Fire2", 0, 1, false, false, false, 4},
                          RunCase{"backwards", 0, -1, true, false, false, 4}, RunCase{"sideways", 1, 0, true, false, false, 4},
                          RunCase{"crouched", 0, 1, true, true, false, 1}}) {
    SCOPED_TRACE(c.name);
    Rig rig({.crouching = c.crouching});
    rig.settle();
    rig.keys->set_axis("Horizontal", c.h);
    rig.keys->set_axis("Vertical", c.v);
    if (c.fire2) rig.keys->button_down("Fire2");
    // Running needs forward speed that has already built up, so the input is held for 30 frames
    // before anything is checked.
    rig.run_for(0.5);
    EXPECT_EQ(rig.pc->running, c.runs);
    // The controller's speed is a chosen setting and is compared exactly; the mover's real
    // velocity gets a tolerance.
    EXPECT_EQ(rig.pc->speed, c.speed);
    EXPECT_NEAR(rig.horizontal_speed(), c.speed, 0.05f);
  }
}

// A yaw of 90 degrees turns forward from (0, 0, 1) to (1, 0, 0). Walking then shows up as 4 along
// world x, right becomes (0, 0, -1), and the velocity in the player's own frame still points along
// z.
TEST(PlayerController, WalksInTheFrameOfTheViewsYaw) {
  Rig rig;
  rig.settle();
  rig.player->transform().set_rotation(euler(0, 90, 0));  // the view, a child, turns with the body
  rig.keys->set_axis("Vertical", 1);
  rig.run_for(0.5);
  EXPECT_NEAR(rig.mover->velocity().x, 4, 0.05f);
  EXPECT_NEAR(rig.mover->velocity().z, 0, 0.05f);
  EXPECT_NEAR(rig.pc->right.z, -1, 1e-4) << "right = (forward.z, 0, -forward.x)";
  EXPECT_NEAR(rig.pc->localvelocity.z, 4, 0.05f) << "forward in the player's own frame";
}

struct CeilingCase {
  const char* name;
  bool start_crouched;
  float ceiling_bottom;  // 0: none
  int ceiling_layer;
  // Layer bits the controller's overhead check looks at; 0 selects no layer.
  uint32_t mask;
  // Whether one press should change the stance, not which stance results.
  bool toggles;
};

// The same clearance applies in both directions. A ceiling at 2.15 m blocks even crouching, though
// the 2 m capsule fits under it, and one at 2.3 m does not.
TEST(PlayerController, CrouchToggleNeedsTwoPointTwoMetresFreeOnTheMask) {
  // The bit for layer 14, which has to match the layer number given in the rows.
  constexpr uint32_t kCeilingLayer = 1u << 14;
  for (const CeilingCase c : {
           CeilingCase{"no mask: always toggles", false, 1.5f, 14, 0, true},
           CeilingCase{"a ceiling within 2.2 m blocks crouching", false, 2.15f, 14, kCeilingLayer, false},
           CeilingCase{"and standing up", true, 1.5f, 14, kCeilingLayer, false},
           CeilingCase{"ceiling above 2.2 m", false, 2.3f, 14, kCeilingLayer, true},
           CeilingCase{"ceiling on a layer off the mask", true, 1.5f, 0, kCeilingLayer, true},
           CeilingCase{"the player's own capsule never blocks", false, 0, 0, 0xFFFFFFFFu, true},
       }) {
    SCOPED_TRACE(c.name);
    Rig rig({.crouching = c.start_crouched});
    // The box is 1 m high, so its centre goes half a metre above the wanted underside.
    if (c.ceiling_bottom > 0) rig.box("Ceiling", {0, c.ceiling_bottom + 0.5f, 0}, {10, 1, 10}, c.ceiling_layer);
    rig.pc->mask.bits = c.mask;
    rig.settle();
    rig.keys->button_down("Crouch");
    rig.frame();
    rig.keys->button_up("Crouch");
    // Were the press counted again, the stance would flip back and the check below would fail.
    rig.frames(2);  // the press counts once
    // The inequality works as exclusive or: a crouched start with a toggle ends standing, and one
    // without a toggle stays crouched.
    EXPECT_EQ(rig.pc->crouching, c.toggles != c.start_crouched);
  }
}

TEST(PlayerController, CrouchingShapesTheCapsuleTheViewAndThePermissions) {
  Rig rig;
  rig.settle();
  EXPECT_FLOAT_EQ(rig.mover->height(), 2);
  EXPECT_NEAR(rig.view->transform().local_position().y, 1.75f, 0.01f);
  // Called directly instead of through the button. The mask is left at its default of 0, so no
  // ceiling can block it.
  rig.pc->crouchcheck();
  rig.run_for(2);
  EXPECT_FLOAT_EQ(rig.mover->height(), 1);
  EXPECT_EQ(rig.mover->center(), Vec3(0, 0.5f, 0));
  EXPECT_FALSE(rig.pc->canrun || rig.pc->canrun2 || rig.pc->canclimb);
  EXPECT_EQ(rig.pc->cameranextposition, 0.9f);
  // Closing 4/60 of the gap per frame shrinks the 0.85 m between the two heights to about 0.2 mm
  // in 120 frames.
  EXPECT_NEAR(rig.view->transform().local_position().y, 0.9f, 0.01f) << "eased down at 4 x frame time";
  EXPECT_EQ(rig.pc->cameranewposition, rig.view->transform().local_position());
}

// The button goes down once and stays down, so each later take-off has to come from the repeat and
// not from a new press.
TEST(PlayerController, HeldJumpRepeatsEveryJumpIntervalAndPlaysOnBothSources) {
  Rig rig;
  rig.keys->button_down("Jump");
  std::vector<double> takeoffs;
  bool was_up = false;
  for (int i = 0; i < 60 * 5; ++i) {
    rig.frame();
    // Upward speed alone could have other causes, so the weapon animator's "jump" flag must be set
    // too.
    const bool up = rig.pc->moveDirection.y > 1.9f && rig.weaponroot->get_component<Animator>()->get_bool("jump");
    // Only the change from not jumping to jumping is recorded; the flag can hold for several
    // frames of one jump.
    if (up && !was_up) takeoffs.push_back(rig.tw->time().time);
    was_up = up;
  }
  // Two take-offs are the least that give an interval for the loop below to check.
  ASSERT_GE(takeoffs.size(), 2u);
  EXPECT_GT(takeoffs[0], 1.2) << "nextjump starts at 1.2 s";
  for (size_t i = 1; i < takeoffs.size(); ++i) {
    EXPECT_GT(takeoffs[i] - takeoffs[i - 1], 1.5) << "1.5 s after the last airborne frame";
    EXPECT_LT(takeoffs[i] - takeoffs[i - 1], 2.0);
  }
  EXPECT_EQ(rig.sounds.count("jump", 0), int(takeoffs.size())) << "take-off, on the loop source";
  EXPECT_EQ(rig.sounds.count("jump", 1), int(takeoffs.size())) << "leaving the ground, on the second source";
}

TEST(PlayerController, WithoutInputResponseThePlayerStillFallsAndJumpsButDoesNotWalk) {
  // Starting 2 m up gives the player a real fall to show that gravity still works.
  Rig rig({.start = {0, 2, 0}});
  rig.pc->respondstoInput = false;
  // Stays held to the end, so both checks of z show that it is ignored.
  rig.keys->set_axis("Vertical", 1);
  rig.settle();
  EXPECT_TRUE(rig.mover->grounded());
  EXPECT_NEAR(rig.feet().z, 0, 1e-4);
  rig.keys->button_down("Jump");
  // A fall of 2 m at gravity 20 lasts about 0.45 s, which puts the next jump near 1.95 s. settle()
  // ends at 1.3 s, so the 60 frames below reach past it.
  float highest = 0;
  for (int i = 0; i < 60; ++i) {  // the fall pushed the next jump to 1.5 s after landing
    rig.frame();
    highest = std::max(highest, rig.feet().y);
  }
  EXPECT_GT(highest, 0.05f);
  EXPECT_NEAR(rig.feet().z, 0, 1e-4);
}

// ---------------------------------------------------------------- landings

// Drops the player from 3 m and returns its air time at the landing and the health after it.
struct Landing {
  // The longest airTime seen, since the controller may clear its counter on touching down.
  float air_time = 0;
  float hitpoints = 0;
  // The view's pitch after landing. It starts at 0 and no mouse input is given, so all of it comes
  // from the impact.
  float pitch_kick = 0;
};
// Each call builds a fresh rig, so repeated drops follow the same path and give the same air time.
// The loop ends at the landing, or after 2 s at the latest.
Landing drop(float falltreshold, float falldamage) {
  Rig rig({.start = {0, 3, 0}});
  // Keeps healing from hiding damage, so the health can be compared exactly.
  rig.pc->regen = 0;
  rig.pc->falltreshold = falltreshold;
  rig.pc->falldamage = falldamage;
  Landing out;
  for (int i = 0; i < 120 && !rig.mover->grounded(); ++i) {
    rig.frame();
    out.air_time = std::max(out.air_time, rig.pc->airTime);
  }
  out.hitpoints = rig.pc->hitpoints;
  out.pitch_kick = rig.look->rotationY;
  return out;
}

TEST(PlayerController, LandingHurtsOnlyAboveTheFallThreshold) {
  // A threshold far above the real air time rules out damage; this drop only measures the time
  // that the next two use as their limit.
  const Landing measured = drop(100, 10);
  ASSERT_GT(measured.air_time, 0.4f);
  EXPECT_EQ(measured.hitpoints, 1000);
  const Landing at = drop(measured.air_time, 10);
  EXPECT_EQ(at.air_time, measured.air_time);
  EXPECT_EQ(at.hitpoints, 1000) << "exactly the threshold does no damage";
  // nextafter gives the next smaller float, so the air time is above the threshold by the smallest
  // possible step.
  const Landing above = drop(std::nextafter(measured.air_time, 0.0f), 10);
  // Damage is air time x falldamage x 2; half a second at a factor of 10 would cost 10 points.
  EXPECT_FLOAT_EQ(above.hitpoints, 1000 - measured.air_time * 10 * 2);
  EXPECT_GT(above.pitch_kick, 0) << "a hard landing kicks the view like any hit";
  EXPECT_EQ(drop(0, 0).hitpoints, 1000) << "no fall damage factor, no fall damage";
}

TEST(PlayerController, LandingSoundsAreAtLeastEightTenthsApart) {
  Rig rig;
  rig.frames(10);
  EXPECT_EQ(rig.sounds.count("land"), 1) << "the landing at the start";
  // Lifts the player and waits until the controller has noticed leaving the ground, then until it
  // has landed. Without the first loop the second would end at once on the old grounded state.
  // Both have a frame limit so a fault cannot hang the test.
  const auto hop = [&](float height) {
    rig.player->transform().set_position({0, height, 0});
    for (int i = 0; i < 10 && rig.pc->prevGrounded; ++i) rig.frame();
    for (int i = 0; i < 60 && !rig.pc->prevGrounded; ++i) rig.frame();
  };
  // Puts the start-up landing more than 0.8 s in the past, so the first hop is free to sound.
  rig.run_for(1);
  hop(0.6f);
  EXPECT_EQ(rig.sounds.count("land", 1), 2);
  // Falling 0.6 m at gravity 20 takes about a quarter of a second.
  hop(0.6f);  // well within 0.8 s of the last one
  EXPECT_EQ(rig.sounds.count("land", 1), 2);
  rig.run_for(0.9);
  hop(0.6f);
  EXPECT_EQ(rig.sounds.count("land", 1), 3);
}

// ---------------------------------------------------------------- sounds

TEST(PlayerController, MovementLoopsFollowLastFramesSpeed) {
  Rig rig;
  rig.settle();
  EXPECT_FALSE(rig.loops->playing()) << "standing still: paused";
  rig.keys->set_axis("Vertical", 1);
  // The loop is chosen from the previous frame's speed, so a clip can only be checked some frames
  // after the input changes.
  rig.run_for(0.1);
  EXPECT_EQ(rig.loops->clip(), rig.walk);
  EXPECT_TRUE(rig.loops->playing() && rig.loops->loop);
  rig.keys->button_down("Fire2");
  rig.run_for(0.2);
  EXPECT_EQ(rig.loops->clip(), rig.run);
  rig.keys->button_up("Fire2");
  rig.run_for(0.2);
  EXPECT_EQ(rig.loops->clip(), rig.walk);
  rig.pc->crouchcheck();
  rig.run_for(0.2);
  EXPECT_EQ(rig.loops->clip(), rig.crouch);
  rig.keys->set_axis("Vertical", 0);
  rig.run_for(0.5);
  EXPECT_FALSE(rig.loops->playing());
}

TEST(PlayerController, ARunAfterAClimbKeepsTheClimbingLoop) {
  // The run and crouch branches only swap the ground loops; any other clip is left.
  Rig rig;
  rig.settle();
  rig.keys->set_axis("Vertical", 1);
  rig.keys->button_down("Fire2");
  rig.run_for(0.3);
  EXPECT_EQ(rig.pc->speed, 8);
  EXPECT_EQ(rig.loops->clip(), rig.run);
  // Stands in for a climb: the clip is put on the source by hand while the player is still
  // running.
  rig.loops->set_clip(rig.climb);
  rig.run_for(0.1);
  EXPECT_EQ(rig.loops->clip(), rig.climb);
}

TEST(PlayerController, DamageKicksTheViewPlaysAHurtSoundAndCosts) {
  Rig rig;
  rig.settle();
  // Silences whatever start-up left on this source, so that playing() below can only mean the hurt
  // sound.
  rig.voice->stop();
  const float pitch_before = rig.look->rotationY;
  // The result is the number of receivers, here the controller alone.
  EXPECT_EQ(send_message(*rig.player, "Damage", ArgValue(30.0f)), 1);
  EXPECT_FLOAT_EQ(rig.pc->hitpoints, 970);
  EXPECT_NEAR(rig.look->rotationY - pitch_before, 10.0f / 60.0f * 20.0f, 1e-4) << "damage / 3 x frame time x 20";
  ASSERT_TRUE(rig.voice->playing());
  const auto played = rig.voice->clip();
  // rig.hurt keeps the order the clips were made in, while the controller reorders its own list.
  // The clip drawn moves to slot 0, which the next draw leaves out.
  EXPECT_NE(played, rig.hurt[0]) << "slot 0 holds the clip played last";
  EXPECT_EQ(rig.pc->hurtsounds[0], played);
  EXPECT_GE(rig.voice->pitch, 0.9f);
  EXPECT_LE(rig.voice->pitch, 1.0f);
}

TEST(PlayerController, NoHurtSoundWhileMovingOrBelowZeroButTheHitStillCounts) {
  Rig rig;
  rig.settle();
  rig.voice->stop();
  rig.keys->set_axis("Vertical", 1);
  rig.run_for(0.2);
  // Makes sure the movement loop is really on, as that is the condition that mutes the hurt sound.
  ASSERT_TRUE(rig.loops->playing());
  rig.pc->Damage(30);
  EXPECT_FALSE(rig.voice->playing());
  EXPECT_FLOAT_EQ(rig.pc->hitpoints, 970);
  EXPECT_GT(rig.look->rotationY, 0);

  Rig low;
  low.settle();
  low.voice->stop();
  // No frame runs after this, so only Damage itself is tested and not the death that an update
  // would bring.
  low.pc->hitpoints = -1;
  low.pc->Damage(1);
  EXPECT_FALSE(low.voice->playing());
  EXPECT_FLOAT_EQ(low.pc->hitpoints, -2);
}

// Leaving out slot 0 and drawing evenly from the other two gives each clip about 100 of the 300
// plays, so the bound of 60 leaves wide room for chance.
TEST(PlayerController, HurtSoundsDrawEveryOtherSlotAndNeverRepeat) {
  Rig rig;
  rig.settle();
  std::map<std::string, int> plays;
  std::string last;
  for (int i = 0; i < 300; ++i) {
    rig.voice->stop();
    rig.pc->hitpoints = 1000;
    rig.pc->Damage(1);
    const std::string name = rig.voice->clip()->name;
    EXPECT_NE(name, last);
    last = name;
    ++plays[name];
  }
  // The last slot is drawn too: a draw over 1..n-2 would leave "hurt2" unplayed for good.
  for (const char* name : {"hurt0", "hurt1", "hurt2"}) EXPECT_GT(plays[name], 60) << name;
}

TEST(PlayerController, FewerThanTwoHurtSoundsStillTakeTheDamage) {
  Rig none({.hurt_sounds = 0});
  none.settle();
  none.voice->stop();
  none.pc->Damage(10);
  none.pc->Damage(10);
  EXPECT_FALSE(none.voice->playing());
  EXPECT_FLOAT_EQ(none.pc->hitpoints, 980);
  // The message appears once although two hits were taken.
  EXPECT_EQ(none.tw.log.count("playercontroller on 'Player': 0 hurt sounds; hits are silent"), 1);

  Rig one({.hurt_sounds = 1});
  one.settle();
  for (int i = 0; i < 3; ++i) {
    one.voice->stop();
    one.pc->Damage(10);
    // With a single clip there is no other slot to draw from, so the rule against repeats gives
    // way.
    EXPECT_EQ(one.voice->clip(), one.hurt[0]);
  }
  EXPECT_EQ(one.pc->hurtsounds.size(), 1u);
  EXPECT_EQ(one.tw.log.count("playercontroller on 'Player': 1 hurt sound only, so it repeats; hits always play that one"), 1);
}

// ---------------------------------------------------------------- death and set-up

TEST(PlayerController, DeathLeavesTheBodyAndRemovesThePlayerAtTheEndOfTheFrame) {
  Rig rig;
  rig.settle();
  // A place and a yaw away from the defaults, so a body left at the origin or unturned would fail
  // the checks below.
  rig.player->transform().set_position({2, 0.02f, 3});
  rig.player->transform().set_rotation(euler(0, 45, 0));
  rig.pc->regen = 0;
  rig.pc->Damage(1000);
  // This reference turns false when the object is destroyed. The raw pointers in the rig do not,
  // so those to the player must not be used after the frame.
  Ref<SceneObject> player = rig.player;
  rig.frame();
  EXPECT_FALSE(player) << "destroyed with the frame";
  EXPECT_EQ(rig.health->text, "0") << "the rest of the update ran";
  SceneObject* body = nullptr;
  for (SceneObject* o : rig.tw->objects()) {
    // The body has the same name as its template, which is still in the world and has to be passed
    // over.
    if (o->name() == "DeadBody" && o != rig.dead) body = o;
  }
  ASSERT_TRUE(body);
  EXPECT_NEAR(body->transform().position().x, 2, 1e-3);
  EXPECT_NEAR(body->transform().euler_angles().y, 45, 1e-3);
}

TEST(PlayerController, WithoutADeadBodyThePlayerStillDies) {
  Rig rig;
  rig.pc->Deadplayer = nullptr;
  // Regeneration stays on, so death must be decided before a frame's gain could lift health above
  // zero again.
  rig.pc->hitpoints = 0;
  Ref<SceneObject> player = rig.player;
  rig.frame();
  EXPECT_FALSE(player);
  EXPECT_TRUE(rig.tw.log.contains_substring("no Deadplayer"));
}

TEST(PlayerController, ABareControllerNamesWhatIsMissingOnceAndKeepsGoing) {
  // A plain world without the rig: physics is installed, but no input or audio, and the
  // controller's fields are left at their defaults.
  testing_support::TestWorld tw;
  tw.settings();
  Physics::install(tw.world());
  SceneObject& p = tw.make("Bare");
  p.add_component<CharacterMover>().set_center({0, 1, 0});
  auto& pc = p.add_component<playercontroller>();
  tw.frames(30);
  pc.Damage(5);
  tw.frames(2);
  // The count covers all 32 frames, so an error repeated in each update would show here.
  ASSERT_EQ(tw.log.count_level(LogLevel::Error), 2) << "the set-up, and the missing input";
  EXPECT_TRUE(tw.log.contains_substring(
      "playercontroller on 'Bare': not set up: mycamera, healthtext, painflashtexture, recoilCamera, myAudioSource, "
      "myAudioSource2, a movement clip, Deadplayer, weaponroot, head, rotatescript"));
  EXPECT_LT(p.transform().position().y, 0) << "no floor: it falls";
  // Health is full for the first 30 frames, so nothing is gained. After the hit leaves 995, two
  // frames add 100 x 2 / 60, about 3.33.
  EXPECT_FLOAT_EQ(pc.hitpoints, 995 + 100.0f * 2 / 60);
}

// ---------------------------------------------------------------- the look components

TEST(PlayerRig, MouseTurnsTheBodyAndTiltsTheViewWithinLimits) {
  Rig rig;
  rig.settle();
  rig.keys->move_pointer({90, 0});  // 9 units of "Mouse X" at 5 degrees each
  rig.frame();
  EXPECT_NEAR(rig.player->transform().euler_angles().y, 45, 1e-3);
  // 40 pixels make 4 units, and 5 degrees each gives a pitch of 20. As a negative turn that reads
  // back as 360 - 20 = 340.
  rig.keys->move_pointer({0, 40});
  rig.frame();
  EXPECT_NEAR(rig.look->rotationY, 20, 1e-3);
  EXPECT_NEAR(rig.view->transform().local_euler_angles().x, 340, 1e-3) << "up is a negative turn about x";
  // Would add 200 degrees to the 20 already there; the result is held at the upper limit of 60.
  rig.keys->move_pointer({0, 400});
  rig.frame();
  EXPECT_EQ(rig.look->rotationY, 60);
  // The body's yaw is 45 degrees. If the pitch of 60 counted too, x would shrink to about 0.35
  // instead of 0.71.
  EXPECT_NEAR(rig.pc->forward.x, std::sqrt(0.5f), 1e-4) << "walking follows the view's yaw only";
  EXPECT_NEAR(rig.pc->forward.y, 0, 1e-6);
}

TEST(PlayerRig, TheSelectorShowsTheWeaponInHandUnlessWeaponsAreHidden) {
  testing_support::TestWorld tw;
  SceneObject& p = tw.make("Player");
  auto& selector = p.add_component<weaponselector>();
  SceneObject& pistol = tw.make("Pistol", &p);
  SceneObject& rifle = tw.make("Rifle", &p);
  selector.weapons = {&pistol, &rifle};
  tw.frame();
  EXPECT_TRUE(pistol.active_self());
  EXPECT_FALSE(rifle.active_self());
  // Takes effect on the objects in the selector's next update, hence the frame before the checks.
  selector.selectweapon(1);
  tw.frame();
  EXPECT_FALSE(pistol.active_self());
  EXPECT_TRUE(rifle.active_self());
  selector.hideweapons = true;
  tw.frame();
  EXPECT_FALSE(pistol.active_self() || rifle.active_self());
  // Two weapons make 0 and 1 the valid indices; 2 is refused with a message and the current choice
  // stays.
  selector.selectweapon(2);
  EXPECT_EQ(selector.currentweapon, 1);
  EXPECT_TRUE(tw.log.contains("weaponselector on 'Player': there is no weapon 2 (the list holds 2)"));
}

}  // namespace
}  // namespace player_test
