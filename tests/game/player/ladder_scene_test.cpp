// Ladders: a LadderZone lets the player controller climb while it is off the ground, pulls it
// onto the ladder's line, turns it to the rungs, hides the weapons, and ends the climb when
// the player leaves the volume or the volume goes away.
#include <gtest/gtest.h>

#include <functional>

#include "game/player/ladder_zone.h"
#include "player_rig.h"

namespace player_test {
namespace {

using game::LadderZone;

// A 3 m ladder on the line x = 0, z = 2, its rungs towards +x.
struct LadderLevel : Rig {
  explicit LadderLevel(Vec3 start) : Rig({.start = start}) {
    ladder = &tw.make("Ladder");
    ladder->transform().set_position({0, 0, 2});
    ladder->transform().set_rotation(euler(0, 90, 0));
    volume = &ladder->add_component<BoxCollider>();
    volume->set_trigger(true);
    volume->set_size({1.5f, 3, 1.5f});
    volume->set_center({0, 1.5f, 0});
    zone = &ladder->add_component<LadderZone>();
  }
  SceneObject* ladder = nullptr;
  BoxCollider* volume = nullptr;
  LadderZone* zone = nullptr;
};

TEST(Ladder, ClimbsUpTheLineFacingTheRungsWithTheWeaponsAway) {
  LadderLevel l({0.3f, 0.05f, 2});
  l.keys->set_axis("Vertical", 1);
  l.run_for(0.5);
  EXPECT_TRUE(l.pc->climbladder);
  EXPECT_EQ(l.pc->climbdirection, Vec3(0, 1, 0));
  EXPECT_NEAR(l.pc->ladderforward.x, 1, 1e-5);
  EXPECT_NEAR(l.feet().y, 0.05f + 2 * 0.5f, 0.1f) << "at the climbing speed";
  EXPECT_LT(std::abs(l.feet().x), 0.06f) << "drawn onto the ladder's line";
  EXPECT_NEAR(l.pc->ladderposition.y, l.feet().y, 0.05f) << "the pull only corrects the sideways drift";
  EXPECT_EQ(l.pc->airTime, 0);
  EXPECT_TRUE(l.rotate->climbing);
  EXPECT_TRUE(l.inventory->hideweapons);
  EXPECT_FALSE(l.weapon->active_self());
  EXPECT_EQ(l.loops->clip(), l.climb);
  EXPECT_TRUE(l.loops->playing());
  l.run_for(1);
  EXPECT_NEAR(l.player->transform().euler_angles().y, 90, 1) << "turned to the rungs";
}

TEST(Ladder, LeavingTheTopEndsTheClimbAndTheLedgeIsWalkedOnto) {
  LadderLevel l({0, 0.5f, 2});
  l.box("Wall", {2.8f, 1.5f, 2}, {4, 3, 4});  // its face 0.8 m beyond the line, its top level with the ladder's
  l.keys->set_axis("Vertical", 1);
  l.frames(2);  // the first physics step comes with the second frame
  ASSERT_TRUE(l.pc->climbladder);
  float highest = 0;
  for (int i = 0; i < 60 * 3 && l.pc->climbladder; ++i) {
    l.frame();
    highest = std::max(highest, l.feet().y);
  }
  EXPECT_FALSE(l.pc->climbladder);
  EXPECT_GT(highest, 3.0f) << "the capsule left the top of the 3 m volume";
  l.run_for(0.5);  // "Vertical" walks forward again, towards the rungs and over the top
  EXPECT_TRUE(l.mover->grounded());
  EXPECT_GT(l.feet().x, 1.3f);
  EXPECT_NEAR(l.feet().y, 3.02f, 0.01f);
  EXPECT_FALSE(l.rotate->climbing);
  EXPECT_TRUE(l.weapon->active_self());
}

TEST(Ladder, ClimbingDownOntoTheFloorPlaysNoLandingSound) {
  // The climbing loop is still playing on the landing frame.
  LadderLevel l({0, 2, 2});
  l.keys->set_axis("Vertical", -1);
  l.run_for(1.5);
  EXPECT_TRUE(l.mover->grounded());
  EXPECT_EQ(l.sounds.count("land"), 0);
  EXPECT_GT(l.sounds.count("climb"), 0);
}

TEST(Ladder, TheVolumeGoingAwayEndsTheClimb) {
  const std::vector<std::pair<const char*, std::function<void(LadderLevel&)>>> ways = {
      {"zone disabled", [](LadderLevel& l) { l.zone->set_enabled(false); }},
      {"ladder deactivated", [](LadderLevel& l) { l.ladder->set_active(false); }},
      {"ladder destroyed", [](LadderLevel& l) { l.tw->destroy(*l.ladder); }},
      {"volume switched off", [](LadderLevel& l) { l.volume->set_enabled(false); }},
  };
  for (const auto& [name, go_away] : ways) {
    SCOPED_TRACE(name);
    LadderLevel l({0, 1, 2});
    l.frames(3);
    ASSERT_TRUE(l.pc->climbladder);
    go_away(l);
    l.frames(3);
    EXPECT_FALSE(l.pc->climbladder);
  }
}

}  // namespace
}  // namespace player_test
