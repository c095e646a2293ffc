// The first-person arms play the weapon's events: a shot's recoil, putting a weapon away and
// bringing the next one up, a reload, the silencer; with the project's own arms model and animator.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/assets.h"
#include "engine/render/register_render_types.h"
#include "engine/anim/register_anim_types.h"
#include "engine/runtime/engine_setup.h"
#include "kit_test_level.h"

namespace kit_test {
namespace {

// Gives a weapon the real arms model and animator, sets off one weapon event at a time and reads
// the name of the state on animator layer 0. Every test registers the render and animation types
// and sets the content directory before give_arms loads its assets. Three frames then pass before
// the first event. After an event one frame is stepped before the clip's state is checked, and a
// longer run shows the return to Idle.
template <typename T>
std::shared_ptr<T> content_asset(KitLevel& level, const char* kind, const char* path) {
  std::string error;
  auto h = level.tw->service<Assets>().load(kind, path, error);
  EXPECT_TRUE(h) << error;
  // A failed load is reported with its error text but does not stop the test, and the caller gets
  // null. The cast is unchecked, so T has to be the type that the given kind produces.
  return h ? std::static_pointer_cast<T>(h->ptr) : nullptr;
}

// The arms as the player template holds them: an Animator and the model under the weapon.
Animator& give_arms(KitLevel& level, game::Weapon& weapon) {
  SceneObject& arms = level.tw.make("Arms", &weapon.object());
  auto& animator = arms.add_component<Animator>();
  animator.set_controller(content_asset<AnimatorParameterSet>(level, "animator", "animators/arms.json"));
  auto& mesh = arms.add_component<SkinnedMesh>();
  mesh.set_model(content_asset<Model>(level, "model", "models/arms.glb"));
  mesh.set_mesh_name("Arms");
  return animator;
}

TEST(WeaponArms, AShotRecoilsAndASwitchPutsTheArmsDownAndBringsTheNextUp) {
  KitLevel level;
  register_render_types();
  register_anim_types();
  level.tw.set_content_dir(default_content_dir());
  game::Weapon& pistol = level.add_weapon(true, 5);
  game::Weapon& revolver = level.add_weapon(true, 5);
  Animator& pistol_arms = give_arms(level, pistol);
  Animator& revolver_arms = give_arms(level, revolver);
  level.tw.frames(3);
  EXPECT_EQ(pistol_arms.current_state(0), "Idle");

  ASSERT_TRUE(level.manager->fire_current());
  level.tw.frame();
  EXPECT_EQ(pistol_arms.current_state(0), "Fire");
  level.tw.run_for(0.5);  // the recoil is over
  EXPECT_EQ(pistol_arms.current_state(0), "Idle");

  level.manager->start_routine(level.manager->SelectWeapon(1), "SelectWeapon");
  level.tw.frame();
  EXPECT_EQ(pistol_arms.current_state(0), "SwitchOut");
  level.tw.run_for(0.12);  // half the switch time: the revolver is shown and comes up
  EXPECT_EQ(revolver_arms.current_state(0), "SwitchIn");
  level.tw.run_for(0.4);
  EXPECT_EQ(revolver_arms.current_state(0), "Idle");
  EXPECT_FALSE(pistol.object().active_self());
}

TEST(WeaponArms, AReloadPlaysItsClipAndTheArmsComeBackToIdle) {
  KitLevel level;
  register_render_types();
  register_anim_types();
  level.tw.set_content_dir(default_content_dir());
  game::Weapon& pistol = level.add_weapon(true, 5);
  pistol.magazineSize = 12;
  pistol.roundsInMagazine = 2;
  // The reload needs 12 - 2 = 10 rounds, exactly what the reserve holds, so the magazine can end
  // full at 12.
  pistol.roundsInReserve = 10;
  pistol.reloadTime = 1.4f;
  Animator& arms = give_arms(level, pistol);
  level.tw.frames(3);
  ASSERT_TRUE(pistol.Reload());
  level.tw.frame();
  EXPECT_EQ(arms.current_state(0), "Reload");
  // Well past the 1.4 s reload time, so both the clip and the refill are over.
  level.tw.run_for(3);
  EXPECT_EQ(arms.current_state(0), "Idle");
  EXPECT_EQ(pistol.roundsInMagazine, 12);
}

TEST(WeaponArms, TheSilencerIsFittedAndTakenOffByTheArms) {
  KitLevel level;
  register_render_types();
  register_anim_types();
  level.tw.set_content_dir(default_content_dir());
  game::Weapon& pistol = level.add_weapon(true, 5);
  pistol.IsSuppressed = true;
  Animator& arms = give_arms(level, pistol);
  level.tw.frames(3);
  // The same call is made twice in this test: the first has to play SilencerOn and the second
  // SilencerOff, so it acts as a toggle.
  pistol.ChangeGunsState();
  level.tw.frame();
  EXPECT_EQ(arms.current_state(0), "SilencerOn");
  level.tw.run_for(2);
  EXPECT_EQ(arms.current_state(0), "Idle");
  pistol.ChangeGunsState();
  level.tw.frame();
  EXPECT_EQ(arms.current_state(0), "SilencerOff");
  // Counts warnings over the whole test, loading of the arms included.
  EXPECT_EQ(level.tw.log.count_level(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace kit_test
