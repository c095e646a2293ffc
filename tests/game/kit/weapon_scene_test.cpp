// Kit weapons in a small level: shots along the camera's aim, ammunition and the shot
// interval, what is hit and how it is told, the timed selection, and grenades thrown
// off-hand.
#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/math/vector.h"
#include "engine/physics/rigidbody.h"
#include "game/kit/grenade.h"
#include "kit_test_level.h"

namespace kit_test {
namespace {

// Fires weapons, switches between them and throws grenades in a small level, and reads the results
// from probe components on the targets. One probe receives full damage records through the
// Damageable interface, the other only a number through an operation called by name. Weapons take
// their index from the order in which they are added, and that index is what the selection
// routines are given. Tests let three frames pass after setup in most cases, then start a shot or
// routine and step the clock past the interval, switch or fuse in question.
class KitDamageProbe : public Component, public game::Damageable {
  GAME_COMPONENT(KitDamageProbe)

 public:
  static void describe(TypeInfo<KitDamageProbe>&) {}
  void apply_damage(const game::DamageInfo& info) override { hits.push_back(info); }
  std::vector<game::DamageInfo> hits;
};

class KitMessageProbe : public Component {
  GAME_COMPONENT(KitMessageProbe)

 public:
  // The operation's name is the whole contract here: this probe is not a Damageable, so damage
  // reaches it only as a "Damage" message with a float.
  static void describe(TypeInfo<KitMessageProbe>& t) { t.op("Damage", &KitMessageProbe::Damage); }
  void Damage(float amount) { amounts.push_back(amount); }
  std::vector<float> amounts;
};

// The type registry is shared by the whole process while several tests ask for the probes, so the
// flag lets only the first call add them.
void register_probes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::instance().add<KitDamageProbe>();
  TypeRegistry::instance().add<KitMessageProbe>();
}

// A target box straight ahead at eye height.
template <typename Probe>
Probe& target(KitLevel& level, const std::string& name, float z, float x = 0) {
  register_probes();
  return level.box(name, {x, 1.53f, z}, {1, 1, 0.5f}).object().add_component<Probe>();
}

// Steps two frames, one with the button down and one after the release. A shot fired on the press
// is therefore one frame old when this returns.
void press_fire(KitLevel& level) {
  level.input->mouse_down(0);
  level.tw.frame();
  level.input->mouse_up(0);
  level.tw.frame();
}

TEST(Weapon, FiresAlongTheAimSpendsARoundAndHitsOnlyTheNearest) {
  KitLevel level;
  game::Weapon& gun = level.add_weapon(true, 3);
  KitDamageProbe& near = target<KitDamageProbe>(level, "Near", 5);
  KitDamageProbe& far = target<KitDamageProbe>(level, "Far", 8);
  // Same distance as the near target but three units to the side, so it would catch a shot that
  // ignored the aim.
  KitDamageProbe& aside = target<KitDamageProbe>(level, "Aside", 5, 3);
  level.tw.frames(3);
  press_fire(level);
  EXPECT_EQ(gun.rounds(), 2);
  ASSERT_EQ(near.hits.size(), 1u);
  EXPECT_TRUE(far.hits.empty());
  EXPECT_TRUE(aside.hits.empty());
  const game::DamageInfo& hit = near.hits.front();
  EXPECT_FLOAT_EQ(hit.damage, 20.0f);
  EXPECT_TRUE(hit.by_player);
  EXPECT_FALSE(hit.is_explosion);
  EXPECT_EQ(hit.attacker.get(), level.player);
  EXPECT_EQ(hit.hit_body.get(), &near.object());
  // The direction runs from the shooter towards the target, along +z here.
  EXPECT_NEAR(hit.attack_direction.z, 1.0f, 1e-4f);
  EXPECT_EQ(gun.last_hit(), &near.object());
  // press_fire steps one more frame after the shot, so the shot's time is the present time less
  // one frame.
  EXPECT_NEAR(gun.shootStartTime, float(level.tw->time().time - double(level.tw.frame_time())), 1e-4f);
}

TEST(Weapon, WaitsTheShotIntervalAndStopsWhenEmpty) {
  KitLevel level;
  game::Weapon& gun = level.add_weapon(true, 2);
  KitDamageProbe& t = target<KitDamageProbe>(level, "Target", 5);
  level.tw.frames(3);
  EXPECT_TRUE(level.manager->fire_current());
  EXPECT_FALSE(level.manager->fire_current());  // within 0.25 s
  // Longer than the 0.25 s interval, so the next result depends on the rounds alone.
  level.tw.run_for(0.3);
  EXPECT_TRUE(level.manager->fire_current());
  level.tw.run_for(0.3);
  EXPECT_FALSE(level.manager->fire_current());  // no rounds left
  EXPECT_EQ(gun.rounds(), 0);
  EXPECT_EQ(t.hits.size(), 2u);
}

// The last shot's time is kept as exactly as the clock: a float rounded up past it would hold
// back the second shot of a frame on about half the frames.
TEST(Weapon, WithNoIntervalEveryShotOfAFrameFires) {
  KitLevel level;
  game::Weapon& gun = level.add_weapon(true, 100);
  gun.shotInterval = 0;
  level.tw.frames(3);
  for (int frame = 0; frame < 30; ++frame) {
    SCOPED_TRACE(level.tw->time().time);
    EXPECT_TRUE(level.manager->fire_current());
    EXPECT_TRUE(level.manager->fire_current());
    level.tw.frame();
  }
  // Two shots in each of 30 frames make 60.
  EXPECT_EQ(gun.rounds(), 100 - 60);
}

TEST(Weapon, AnAutomaticWeaponFiresWhileHeld) {
  KitLevel level;
  game::Weapon& gun = level.add_weapon(true, 100);
  gun.automatic = true;
  gun.shotInterval = 0.1f;
  level.tw.frames(3);
  level.input->mouse_down(0);
  // Stops midway between the shots due at 0.5 s and 0.6 s, so a frame more or less does not change
  // the count of six.
  level.tw.run_for(0.55);
  level.input->mouse_up(0);
  level.tw.frames(2);
  EXPECT_EQ(gun.rounds(), 100 - 6);  // at 0, 0.1, ..., 0.5 s
}

TEST(Weapon, HitsAreDeliveredToTheDamageableAboveABodyPartOrAsADamageMessage) {
  KitLevel level;
  level.add_weapon(true, 5);
  KitMessageProbe& crate = target<KitMessageProbe>(level, "Crate", 5);
  level.tw.frames(3);
  ASSERT_TRUE(level.manager->fire_current());
  EXPECT_EQ(crate.amounts, std::vector<float>{20.0f});

  // The crate at z = 5 stands in front of the arm at z = 6 and would take the next shot.
  crate.object().set_active(false);
  SceneObject& npc = level.tw.make("Npc");
  KitDamageProbe& receiver = npc.add_component<KitDamageProbe>();
  // The collider is on the child and the probe on its parent, so the hit has to be passed up the
  // hierarchy. The record still names the child as the body that was hit.
  SceneObject& arm = level.tw.make("Arm", &npc);
  arm.transform().set_position({0, 1.53f, 6});
  arm.add_component<BoxCollider>().set_size({1, 1, 0.5f});
  level.tw.run_for(0.3);
  ASSERT_TRUE(level.manager->fire_current());
  ASSERT_EQ(receiver.hits.size(), 1u);
  EXPECT_EQ(receiver.hits.front().hit_body.get(), &arm);
}

TEST(Weapon, NothingFiresWhileThePlayerIsDeadOrAWeaponIsComingUp) {
  KitLevel level;
  level.add_weapon(true, 5);
  game::Weapon& second = level.add_weapon(true, 5);
  level.tw.frames(3);
  level.tw.world().time();
  level.manager->start_routine(level.manager->SelectWeapon(1), "SelectWeapon");
  // No frame has passed since the start, so the routine has to mark the selection as running in
  // its very first step.
  EXPECT_TRUE(level.manager->selecting());
  EXPECT_FALSE(level.manager->fire_current());
  level.tw.run_for(0.25);
  EXPECT_EQ(level.manager->currentWeapon, 1);
  EXPECT_TRUE(level.manager->fire_current());
  level.kit->hitPoints = 0;
  // Past the shot interval, so the refusal below is due to the lost hit points. The second weapon
  // ends with 4 rounds: one shot fired, one refused.
  level.tw.run_for(0.3);
  EXPECT_FALSE(level.manager->fire_current());
  EXPECT_EQ(second.rounds(), 4);
}

TEST(WeaponManager, ASelectionStartedEveryFrameRunsOnceAndOnlyOwnedWeaponsAreTaken) {
  KitLevel level;
  level.add_weapon(true, 1);
  game::Weapon& owned = level.add_weapon(true, 1);
  level.add_weapon(false, 1);
  level.tw.frames(3);
  EXPECT_TRUE(level.manager->weaponOrder[0]->active_self());
  EXPECT_FALSE(owned.object().active_self());  // only the weapon in hand is shown

  // What the wheel does for 0.1 s: start the selection again on every frame.
  double arrived = -1;
  for (int i = 0; i < 30; ++i) {
    // Six starts at 60 frames a second cover 0.1 s. Later starts must leave the running selection
    // alone.
    if (i < 6) level.manager->start_routine(level.manager->select_weapon(1, false, false), "SelectWeapon");
    level.tw.frame();
    if (arrived < 0 && !level.manager->selecting() && level.manager->currentWeapon == 1) {
      arrived = level.tw->time().time;
    }
  }
  // Three frames of setup plus the 0.2 s switch, counted from the first start. Were the switch
  // begun anew by each start, it would end about 5/60 s later, outside the tolerance of 2/60 s.
  EXPECT_NEAR(arrived, 3.0 / 60 + 0.2, 2.0 / 60);
  EXPECT_TRUE(owned.object().active_self());
  EXPECT_FALSE(level.manager->weaponOrder[0]->active_self());

  // Index 2 exists but is not owned, and index 7 is past the three weapons. Both leave weapon 1 in
  // hand; the log is checked for the second.
  level.manager->start_routine(level.manager->SelectWeapon(2), "SelectWeapon");  // not owned
  level.manager->start_routine(level.manager->SelectWeapon(7), "SelectWeapon");  // not in the order
  level.tw.run_for(0.5);
  EXPECT_EQ(level.manager->currentWeapon, 1);
  EXPECT_TRUE(level.tw.log.contains_substring("weapon 7 is not in the weapon order"));
}

// The number keys go along the row: 1 is the first place of the order (the knife's), 0 the tenth.
TEST(WeaponManager, TheNumberKeysPickThePlacesOfTheOrderAlongTheRow) {
  KitLevel level;
  for (int i = 0; i < 10; ++i) level.add_weapon(i != 2, 1);  // all owned but the third
  // Starts away from the first place, so that pressing 1 has to make a real switch.
  level.manager->currentWeapon = 1;
  level.tw.frames(3);
  struct Case {
    Key key;
    int32_t then_in_hand;
  };
  // The cases run in sequence on one level, each from the weapon the last one left. Key 3 points
  // at the weapon not owned, so the 1 chosen by key 2 stays.
  const Case cases[] = {{Key::Digit1, 0}, {Key::Digit2, 1}, {Key::Digit3, 1}, {Key::Digit0, 9}, {Key::Digit4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    level.input->key_down(c.key);
    level.tw.frame();
    level.input->key_up(c.key);
    // Gives the switch time to finish before the next key is pressed.
    level.tw.run_for(0.5);
    EXPECT_EQ(level.manager->currentWeapon, c.then_in_hand);
  }
}

TEST(WeaponManager, ASelectionOwnedByAnotherComponentThatIsCutOffDoesNotBlockTheNext) {
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "owner destroyed" : "owner deactivated");
    KitLevel level;
    level.add_weapon(true, 1);
    level.add_weapon(true, 1);
    level.add_weapon(true, 1);
    SceneObject& other = level.tw.make("Revive");
    auto& owner = other.add_component<KitDamageProbe>();
    level.tw.frames(3);
    // The routine belongs to another object's component although it works on the manager, so it
    // can end without the manager being told.
    owner.start_routine(level.manager->select_weapon(1, false, false), "SelectWeapon");
    level.tw.frame();
    // Makes sure the routine is cut off while a selection is really under way.
    ASSERT_TRUE(level.manager->selecting());
    if (destroyed) {
      level.tw->destroy(other);  // its routines end with it, without closing steps
      level.tw.frame();
    } else {
      other.set_active(false);  // its routines end half way
    }
    // The manager must notice that the routine is gone by itself, or it would go on refusing
    // selections.
    EXPECT_FALSE(level.manager->selecting());
    level.manager->start_routine(level.manager->SelectWeapon(2), "SelectWeapon");
    level.tw.run_for(0.5);
    EXPECT_EQ(level.manager->currentWeapon, 2);
  }
}

// A level with a pistol in hand at index 0 and grenades at index 1, which are counted but not
// owned as a weapon. The grenade template is built here, and tests may still change it before a
// throw.
struct GrenadeRig {
  KitLevel level;
  game::Weapon* pistol = nullptr;
  game::Weapon* grenades = nullptr;
  SceneObject* original = nullptr;
  explicit GrenadeRig(int32_t count) {
    pistol = &level.add_weapon(true, 5);
    grenades = &level.add_weapon(false, count);
    level.manager->grenadeWeapon = 1;
    level.manager->throwTime = 0.2f;
    original = &level.tw.make("GrenadeTemplate");
    original->add_component<SphereCollider>().set_radius(0.1f);
    original->add_component<Rigidbody>();
    auto& g = original->add_component<game::Grenade>();
    g.fuseTime = 1.0f;
    g.radius = 4.0f;
    g.damage = 100.0f;
    // The template stays inactive so that its own fuse does not run; what is thrown is a separate
    // live grenade.
    original->set_active(false);
    grenades->projectile = original;
    grenades->throwSpeed = 6.0f;
  }
  // Finds grenades in flight or lying about. The inactive template is not among them, which is why
  // an empty list means that nothing was thrown or that all have exploded.
  std::vector<game::Grenade*> live() { return level.tw->find_components<game::Grenade>(); }
};

TEST(Grenade, AnOffHandThrowComesBackToTheWeaponInHandAndTheGrenadeExplodes) {
  GrenadeRig rig(2);
  KitLevel& level = rig.level;
  KitDamageProbe& close = target<KitDamageProbe>(level, "Close", 3.5f, 1.0f);
  KitDamageProbe& distant = target<KitDamageProbe>(level, "Distant", 15, 8);
  level.tw.frames(3);
  level.manager->start_routine(level.manager->ThrowGrenade(), "ThrowGrenade");
  EXPECT_TRUE(level.manager->throwing());
  EXPECT_FALSE(level.manager->fire_current());  // hands busy
  level.tw.run_for(0.25);  // the grenade has come up and gone
  EXPECT_EQ(level.manager->currentWeapon, 1);
  EXPECT_EQ(rig.grenades->rounds(), 1);
  ASSERT_EQ(rig.live().size(), 1u);
  // Time for the switch back to the pistol. The one-second fuse began at the throw, so the grenade
  // is still live when the hands are free.
  level.tw.run_for(0.5);
  EXPECT_EQ(level.manager->currentWeapon, 0);
  EXPECT_FALSE(level.manager->throwing());

  level.tw.run_for(1.0);  // the fuse
  EXPECT_TRUE(rig.live().empty());
  ASSERT_EQ(close.hits.size(), 1u);
  EXPECT_TRUE(close.hits.front().is_explosion);
  EXPECT_TRUE(close.hits.front().by_player);
  EXPECT_GT(close.hits.front().damage, 0.0f);
  EXPECT_LT(close.hits.front().damage, 100.0f);  // less with distance
  EXPECT_TRUE(distant.hits.empty());
  EXPECT_FALSE(rig.original->active_self());  // the template itself never goes off
}

// Thrown from the Fire1 path with the grenade in hand: it flies, lands on the floor ahead,
// lies there until the fuse ends and goes off there, hurting what lies near the landing
// point and sparing what stood near the thrower.
TEST(Grenade, AThrownGrenadeExplodesWhereItLandsAndHurtsWhatIsNearThere) {
  GrenadeRig rig(1);
  KitLevel& level = rig.level;
  // Selecting a weapon in the normal way needs it to be owned, unlike the off-hand throw.
  rig.grenades->haveWeapon = true;
  game::Grenade* fuse = rig.original->get_component<game::Grenade>();
  // Set on the template before the throw so that the thrown grenade gets these values. The fuse of
  // 2.5 s lies between the 2 s allowed for landing and the 3 s reached at the end.
  fuse->fuseTime = 2.5f;
  fuse->radius = 2.0f;
  SceneObject& mark = level.tw.make("BlastMark");
  mark.set_active(false);
  fuse->explosionEffect = &mark;
  level.tw.frames(3);
  level.manager->start_routine(level.manager->SelectWeapon(1), "SelectWeapon");
  level.tw.run_for(0.5);
  ASSERT_EQ(level.manager->currentWeapon, 1);
  ASSERT_TRUE(level.manager->fire_current());
  EXPECT_EQ(rig.grenades->rounds(), 0);
  level.tw.frame();
  ASSERT_EQ(rig.live().size(), 1u);
  SceneObject& thrown = rig.live().front()->object();
  level.tw.run_for(2.0);  // landed and come to rest, the fuse still burning
  // Kept as a value, because the thrown object is gone after the explosion and its place is still
  // needed then.
  const Vec3 landed = thrown.transform().position();
  EXPECT_GT(landed.z, 3.0f);          // well ahead of the thrower
  EXPECT_NEAR(landed.x, 0.0f, 0.3f);  // along the aim
  EXPECT_LT(landed.y, 0.3f);          // on the floor
  // Something lying by the landing point, and something by the thrower's feet.
  KitDamageProbe& near = target<KitDamageProbe>(level, "NearLanding", landed.z, 1.2f);
  // target() places its box at eye height, so it is lowered to the floor. It lies 1.2 from the
  // landing point, inside the radius of 2. It is added only after the landing so that it cannot
  // get in the way of the throw.
  near.object().transform().set_position({1.2f, 0.3f, landed.z});
  KitDamageProbe& by_thrower = target<KitDamageProbe>(level, "ByThrower", 0.5f, 1.2f);
  // The landing is more than 3 ahead and this box is at 0.5, so at least 2.5 lies between them,
  // beyond the radius.
  by_thrower.object().transform().set_position({1.2f, 0.3f, 0.5f});
  level.tw.run_for(1.0);
  EXPECT_TRUE(rig.live().empty());
  std::vector<SceneObject*> marks;
  for (SceneObject* o : level.tw->objects()) {
    // Leaves out the inactive effect object itself and counts the active ones whose names begin
    // with its name.
    if (o != &mark && o->name().starts_with("BlastMark") && o->active_self()) marks.push_back(o);
  }
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_NEAR(engine::distance(marks.front()->transform().position(), landed), 0.0f, 0.2f);
  ASSERT_EQ(near.hits.size(), 1u);
  EXPECT_TRUE(near.hits.front().is_explosion);
  EXPECT_GT(near.hits.front().damage, 0.0f);
  EXPECT_TRUE(by_thrower.hits.empty());
}

TEST(Grenade, NoThrowWithoutGrenades) {
  GrenadeRig rig(0);
  rig.level.tw.frames(3);
  rig.level.manager->start_routine(rig.level.manager->ThrowGrenade(), "ThrowGrenade");
  // With no rounds the routine has to end without a switch, leaving the pistol in hand and the
  // throwing flag clear.
  rig.level.tw.run_for(0.5);
  EXPECT_TRUE(rig.live().empty());
  EXPECT_EQ(rig.level.manager->currentWeapon, 0);
  EXPECT_FALSE(rig.level.manager->throwing());
}

TEST(Grenade, EachDamageableTakesOneHitHoweverManyOfItsCollidersAreNear) {
  KitLevel level;
  SceneObject& npc = level.tw.make("Npc");
  npc.transform().set_position({2, 1, 10});
  register_probes();
  KitDamageProbe& receiver = npc.add_component<KitDamageProbe>();
  // Three colliders stacked at heights 1, 1.5 and 2, all within the radius of 5 and all under the
  // one receiver.
  for (int i = 0; i < 3; ++i) {
    SceneObject& part = level.tw.make("Part", &npc);
    part.transform().set_local_position({0, float(i) * 0.5f, 0});
    part.add_component<BoxCollider>().set_size({0.3f, 0.3f, 0.3f});
  }
  SceneObject& bomb = level.tw.make("Bomb");
  bomb.transform().set_position({0, 1, 10});
  auto& g = bomb.add_component<game::Grenade>();
  g.radius = 5;
  level.tw.frame();
  // Called directly, so no fuse has to run out.
  g.Explode();
  EXPECT_EQ(receiver.hits.size(), 1u);
  // The damage falls in a straight line with distance: 150 * (1 - 2/5) = 90. The 2 is measured to
  // the centre and not to the near face of the collider, which would be 1.85 away.
  EXPECT_NEAR(receiver.hits.front().damage, 150.0f * (1.0f - 2.0f / 5.0f), 1e-3f);
  EXPECT_FALSE(receiver.hits.front().by_player);  // no thrower: a level's own bomb
}

}  // namespace
}  // namespace kit_test
