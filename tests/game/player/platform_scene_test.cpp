// Moving platforms and edge-climb switches in a scene loaded from a file: who rides, what
// leaving does, the platform going away with the player on it, and switching a volume on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "game/player/edge_climb_trigger_activate.h"
#include "game/player/platform_attach.h"
#include "player_rig.h"
#include "support/test_world.h"

using namespace engine;
using game::PlatformAttach;

namespace {

// Loads a small level and moves bodies in and out of two trigger volumes, then reads parents,
// world positions, enabled flags and log lines. Level builds the world and put() moves a body and
// runs frames, so the trigger events have arrived before a test checks anything. Riding is
// observed as parenting: while the player is in the platform's volume, the configured objects hang
// under ObjectToParent, and they are unparented when the ride ends. The last test repeats the ride
// with the full player controller from Rig instead of a bare CharacterMover.
constexpr const char* kLevel = R"({"format": 1, "objects": [
  {"id": "floor", "name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
  {"id": "platform", "name": "Platform", "position": [10, 0, 0], "components": [
    {"type": "BoxCollider", "is_trigger": true, "size": [4, 2, 4], "center": [0, 1, 0]},
    {"type": "PlatformAttach", "Player": {"object": "player"}, "FPSCamera": {"object": "camera"},
     "PlayerCharacterModel": {"object": "model"}, "ObjectToParent": {"object": "platform"}}]},
  {"id": "player", "name": "Player", "position": [0, 0.05, 0], "components": [{"type": "CharacterMover", "center": [0, 1, 0]}]},
  {"id": "camera", "name": "FPS Camera", "position": [0, 1.7, 0]},
  {"id": "model", "name": "Body", "position": [0, 0, 0]},
  {"id": "npc", "name": "NPC", "position": [-10, 0.05, 0], "components": [{"type": "CharacterMover", "center": [0, 1, 0]}]},
  {"id": "crate", "name": "Crate", "position": [-10, 0.5, 6], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "kinematic": true}]},
  {"id": "ledge", "name": "Ledge switch", "position": [0, 1, -10], "components": [
    {"type": "BoxCollider", "is_trigger": true, "size": [2, 2, 2]},
    {"type": "EdgeClimbTriggerActivate", "triggerToActivate": {"component": "climb", "type": "BoxCollider"}}]},
  {"id": "climb", "name": "Edge climb", "position": [0, 3, -12], "components": [
    {"type": "BoxCollider", "is_trigger": true, "enabled": false}]}
]})";

// The world owns the objects; platform and attach are borrowed from it. A test that destroys
// either one must not use the pointer afterwards and should look objects up again by id.
struct Level {
  Level() {
    tw.settings();
    Physics::install(tw.world());
    tw.set_content_dir(std::filesystem::temp_directory_path().string());
    const LoadErrors errors = tw.load(kLevel);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty error list.
    EXPECT_TRUE(errors.empty()) << errors.front().text();
    platform = tw.by_id("platform");
    attach = platform->get_component<PlatformAttach>();
    tw.frames(2);
  }
  // Dereferences the lookup without a check, so the id must exist. Where an object may be gone,
  // call by_id and test the result.
  SceneObject& o(const char* id) { return *tw.by_id(id); }
  // Puts an object somewhere and lets the physics see it.
  void put(const char* id, Vec3 p) {
    // This is a world position, so the call means the same for an object that is currently a child
    // of the platform. A move onto or off the platform is noticed only in the frames that follow.
    o(id).transform().set_position(p);
    tw.frames(2);
  }
  Transform* parent(const char* id) { return o(id).transform().parent(); }
  // x = 10 is the middle of the platform's volume, which spans x 8 to 12 and z -2 to 2. The failed
  // assertion returns from board() only, not from the calling test, which then carries on.
  void board() {
    put("player", {10, 0.05f, 0});
    ASSERT_TRUE(attach->carrying());
  }

  testing_support::TestWorld tw;
  SceneObject* platform = nullptr;
  PlatformAttach* attach = nullptr;
};

TEST(PlatformAttach, ThePlayersObjectsRideWhileInsideAndStayWhereTheyAreOnLeaving) {
  Level l;
  // The camera starts 10 m from the platform and still becomes its child, because the player's
  // entry decides for all three objects. Comparing with this position shows that parenting keeps
  // the world placement.
  const Vec3 camera_at = l.o("camera").transform().position();
  l.board();
  for (const char* id : {"player", "camera", "model"}) EXPECT_EQ(l.parent(id), &l.platform->transform()) << id;
  EXPECT_EQ(l.o("camera").transform().position(), camera_at) << "world placement kept";

  // No frame runs between the move and the checks, so the new z can only come from the parent
  // transform.
  l.platform->transform().translate_world({0, 0, 1});
  EXPECT_NEAR(l.o("player").transform().position().z, 1, 1e-5);
  EXPECT_NEAR(l.o("camera").transform().position().z, 1, 1e-5);

  // x = 20 is beyond the volume's edge at 12. Only the player is moved; the camera and the model
  // are released because the player left.
  l.put("player", {20, 0.05f, 1});
  for (const char* id : {"player", "camera", "model"}) EXPECT_EQ(l.parent(id), nullptr) << id;
  EXPECT_NEAR(l.o("player").transform().position().x, 20, 1e-4);
  EXPECT_NEAR(l.o("camera").transform().position().z, 1, 1e-5) << "left where the platform had carried it";
  l.platform->transform().translate_world({0, 0, 1});
  EXPECT_NEAR(l.o("camera").transform().position().z, 1, 1e-5) << "and no longer follows";
}

TEST(PlatformAttach, OtherBodiesChangeNoParent) {
  Level l;
  l.put("npc", {10, 0.05f, 0});
  // The NPC has a CharacterMover just like the player, and the crate is a kinematic Rigidbody, so
  // neither kind of body is taken for the player. Both are still inside when the player boards.
  l.put("crate", {10, 0.5f, 1});
  for (const char* id : {"npc", "crate", "player", "camera", "model"}) EXPECT_EQ(l.parent(id), nullptr) << id;
  EXPECT_FALSE(l.attach->carrying());
  l.board();
  l.put("npc", {-10, 0.05f, 0});  // another body leaving sets nobody down
  EXPECT_EQ(l.parent("player"), &l.platform->transform());
}

// Each way of losing the platform runs in a fresh level. The riders are its children at that
// moment, so they have to be unparented before the platform is destroyed or deactivated, or they
// would share its fate.
TEST(PlatformAttach, ThePlatformGoingAwaySetsThePlayerDownFirst) {
  const std::vector<std::pair<const char*, std::function<void(Level&)>>> ways = {
      {"component disabled", [](Level& l) { l.attach->set_enabled(false); }},
      {"component destroyed", [](Level& l) { l.tw->destroy(*l.attach); }},
      {"platform deactivated", [](Level& l) { l.platform->set_active(false); }},
      {"platform destroyed", [](Level& l) { l.tw->destroy(*l.platform); }},
      {"trigger switched off", [](Level& l) { l.platform->get_component<BoxCollider>()->set_enabled(false); }},
  };
  for (const auto& [name, go_away] : ways) {
    SCOPED_TRACE(name);
    Level l;
    l.board();
    // Moves the riders 2 m first, so that being set down in place (z = 2) can be told from being
    // put back where they boarded (z = 0).
    l.platform->transform().translate_world({0, 0, 2});
    go_away(l);
    l.tw.frames(2);
    for (const char* id : {"player", "camera", "model"}) {
      // Uses by_id instead of o() because a rider destroyed with the platform should fail the
      // assertion below, not be dereferenced.
      SceneObject* o = l.tw.by_id(id);
      ASSERT_TRUE(o) << id << " survives";
      EXPECT_TRUE(o->active_in_hierarchy()) << id;
      EXPECT_EQ(o->transform().parent(), nullptr) << id;
    }
    EXPECT_NEAR(l.o("player").transform().position().z, 2, 1e-3) << "set down where it was carried to";
  }
}

TEST(PlatformAttach, APlayerSwitchedOffOnThePlatformIsSetDown) {
  Level l;
  l.board();
  // Switching the player off has to count as leaving, although the body never moves out of the
  // volume.
  l.o("player").set_active(false);
  l.tw.frames(2);
  EXPECT_EQ(l.parent("player"), nullptr);
  EXPECT_FALSE(l.attach->carrying());
  l.o("player").transform().set_position({20, 0.05f, 0});
  l.o("player").set_active(true);
  // The player is active again but no frame has run, so z staying at 0 shows that the old parent
  // link is really gone.
  l.platform->transform().translate_world({0, 0, 1});
  EXPECT_NEAR(l.o("player").transform().position().z, 0, 1e-5);
}

TEST(PlatformAttach, MissingReferencesAreSkipped) {
  Level l;
  // Without a parent to attach to, the entry is refused and logged once, although the player stays
  // inside for two frames.
  l.attach->ObjectToParent = nullptr;
  l.put("player", {10, 0.05f, 0});
  EXPECT_EQ(l.parent("player"), nullptr);
  EXPECT_EQ(l.tw.log.count("PlatformAttach on 'Platform': no ObjectToParent, so the player does not ride"), 1);

  Level m;
  // The camera and the model are optional: each missing one is skipped and the player still rides.
  m.attach->FPSCamera = nullptr;
  m.attach->PlayerCharacterModel = nullptr;
  m.board();
  EXPECT_EQ(m.parent("player"), &m.platform->transform());
  EXPECT_EQ(m.parent("camera"), nullptr);
}

TEST(EdgeClimbTriggerActivate, AnyBodyEnteringSwitchesTheVolumeOnForGood) {
  Level l;
  auto* climb = l.o("climb").get_component<BoxCollider>();
  ASSERT_FALSE(climb->enabled());
  l.put("crate", {0, 1, -10});  // no tag or object test
  EXPECT_TRUE(climb->enabled());
  l.put("crate", {-10, 0.5f, 6});
  EXPECT_TRUE(climb->enabled()) << "leaving switches nothing off";
  l.put("npc", {0, 0.05f, -10});
  EXPECT_TRUE(climb->enabled()) << "a second entry toggles nothing";

  // With the reference cleared, the player enters, leaves and enters again. Two entries give one
  // log line, so the message is not repeated for each entry.
  l.o("ledge").get_component<game::EdgeClimbTriggerActivate>()->triggerToActivate = nullptr;
  l.put("player", {0, 0.05f, -10});
  l.put("player", {0, 0.05f, 0});
  l.put("player", {0, 0.05f, -10});
  EXPECT_EQ(l.tw.log.count("EdgeClimbTriggerActivate on 'Ledge switch': triggerToActivate is not set"), 1);
}

TEST(PlatformAttach, ThePlayerControllerRidesAMovingPlatformAndWalksOffIt) {
  player_test::Rig rig({.start = {0, 1.05f, 0}});
  SceneObject& platform = rig.tw.make("Platform");
  platform.transform().set_position({0, 0.5f, 0});
  platform.add_component<BoxCollider>().set_size({4, 1, 4});  // its deck at y = 1, above the floor
  auto& volume = platform.add_component<BoxCollider>();
  volume.set_trigger(true);
  // The volume starts at the deck's level: its centre is at 0.5 + 1.25 = 1.75 and it is 1.5 high,
  // so it covers y 1 to 2.5. At 3.6 m wide it ends 0.2 m inside each edge of the deck.
  volume.set_size({3.6f, 1.5f, 3.6f});
  volume.set_center({0, 1.25f, 0});
  auto& attach = platform.add_component<PlatformAttach>();
  attach.Player = rig.player;
  attach.ObjectToParent = &platform;  // the view rides as the player's child; no separate camera or model
  // Gives the player time to settle from 1.05 onto the deck and the trigger time to report it.
  rig.run_for(0.5);
  ASSERT_TRUE(attach.carrying());
  for (int i = 0; i < 60; ++i) {
    // The platform moves before each frame, so the controller runs on a deck that has already
    // shifted. 60 steps of 0.02 m make the 1.2 m expected below.
    platform.transform().translate_world({0.02f, 0, 0});  // 1.2 m/s along x
    rig.frame();
  }
  EXPECT_NEAR(rig.feet().x, 1.2f, 0.01f) << "carried along";
  EXPECT_NEAR(rig.feet().y, 1.02f, 0.01f) << "standing on the deck";
  EXPECT_TRUE(rig.mover->grounded());
  rig.keys->set_axis("Vertical", 1);
  rig.run_for(1.5);  // walks off the deck's far edge and drops to the floor
  EXPECT_FALSE(attach.carrying());
  EXPECT_EQ(rig.player->transform().parent(), nullptr);
  EXPECT_NEAR(rig.feet().y, 0.02f, 0.01f);
  // Taken while the player may still be walking. Only x is compared later, the axis of the
  // platform's 1 m move, so what is left of the walk along z does not matter.
  const Vec3 at = rig.feet();
  rig.keys->set_axis("Vertical", 0);
  rig.frames(5);
  platform.transform().translate_world({1, 0, 0});
  EXPECT_NEAR(rig.feet().x, at.x, 1e-3) << "the platform no longer carries it";
}

}  // namespace
