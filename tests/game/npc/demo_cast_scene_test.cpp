// The demo's NPCs as level 2 places them: each is drawn by its skinned model, and the animator
// the NPC's brain drives is the one that poses it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/render/joint_attachment.h"
#include "engine/render/skinned_mesh.h"
#include "game/game_scene_fixture.h"
#include "game/npc/ai.h"
#include "game/npc/damage_receiver.h"

namespace {

using game::testing::GameScene;

TEST(DemoCast, TheWatchmenAreSkinnedWatchmenWalkingAndStandingAsTheirBrainsSay) {
  GameScene g{std::filesystem::path(GAME_SOURCE_DIR) / "content"};
  g.start("Level2");
  g.run_for(3.0);
  for (const char* name : {"WatchmanOnGuard", "WatchmanOnPatrol"}) {
    engine::SceneObject& npc = g.object(name);
    auto* body = npc.get_component_in_children<engine::SkinnedMesh>();
    ASSERT_TRUE(body) << name;
    ASSERT_TRUE(body->model());
    EXPECT_EQ(body->model()->path, "models/watchman.glb");
    EXPECT_EQ(body->mesh_name(), "Body");
    auto* gun = npc.get_component_in_children<engine::JointAttachment>();
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->joint, "hand_R");
    // The brain's animator sits above the body.
    auto* animator =
        npc.get_component<game::AI>()->animation.objectWithAnims->object().get_component<engine::Animator>();
    ASSERT_TRUE(animator);
    EXPECT_EQ(body->transform().parent()->object().get_component<engine::Animator>(), animator);
  }
  auto animator = [&](const char* name) {
    return g.object(name).get_component_in_children<engine::Animator>();
  };
  // The guard stands watch; the patrol runs its route (it does not walk on patrol).
  EXPECT_EQ(animator("WatchmanOnGuard")->get_int("AnimState"), 0);
  EXPECT_EQ(animator("WatchmanOnGuard")->current_state(0), "Idle");
  EXPECT_EQ(animator("WatchmanOnPatrol")->get_int("AnimState"), 2);
  EXPECT_EQ(animator("WatchmanOnPatrol")->current_state(0), "Run");
  // Told to walk, the body crosses into the walk.
  animator("WatchmanOnGuard")->set_int("AnimState", 1);
  g.frame();
  EXPECT_EQ(animator("WatchmanOnGuard")->current_state(0), "Walk");
}

TEST(DemoCast, ASwimmerSwimsAndTheDeadFallAndStayDown) {
  GameScene g{std::filesystem::path(GAME_SOURCE_DIR) / "content"};
  g.start("Level2");
  g.run_for(1.0);
  engine::SceneObject& guard = g.object("WatchmanOnGuard");
  auto* animator = guard.get_component_in_children<engine::Animator>();
  ASSERT_TRUE(animator);
  animator->set_bool("Swimming", true);
  g.frame();
  EXPECT_EQ(animator->current_state(0), "Swim");
  animator->set_bool("Swimming", false);
  g.frame();
  EXPECT_EQ(animator->current_state(0), "Idle");

  game::DamageInfo killing;
  killing.damage = 1e6f;
  guard.get_component<game::DamageReceiver>()->apply_damage(killing);
  EXPECT_TRUE(animator->get_bool("Dead"));
  g.frame();
  EXPECT_EQ(animator->current_state(0), "Death");
  // Nothing that would move a living body moves a dead one.
  animator->set_bool("Hit", true);
  animator->set_bool("Jump", true);
  animator->set_bool("Swimming", true);
  animator->set_trigger("Attack");
  g.run_for(2.0);
  EXPECT_EQ(animator->current_state(0), "Death");
  EXPECT_EQ(g.log.count_level(engine::LogLevel::Warning), 0) << "every state's clip is in the model";
}

}  // namespace
