// The NPC's damage receiver and attack: whom a hit turns the NPC on, death, and the shot
// that is or is not delivered.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/event_list.h"
#include "engine/math/vector.h"
#include "engine/render/joint_attachment.h"
#include "engine/render/renderer.h"

#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using game::DamageInfo;
using testing_support::TestWorld;

namespace {

DamageInfo hit(float damage, SceneObject* attacker, bool by_player, bool explosion = false) {
  DamageInfo d;
  d.damage = damage;
  d.attacker = attacker;
  d.by_player = by_player;
  d.is_explosion = explosion;
  return d;
}

}  // namespace

TEST(DamageReceiver, AHitBelowTwoThirdsOfTheHitPointsTurnsTheNpcOnItsAttacker) {
  struct Case {
    const char* what;
    float damage;
    bool by_player;
    int attacker_faction;  // 0: no NPC attacker
    bool explosion, ignore_friendly_fire, already_damaged, hunting;
    bool turns;
  };
  // The NPC has 100 hit points, so the limit is about 66.7: 40 damage leaves 60 and turns it, 30
  // leaves 70 and does not. The next four player rows each change one column of the first row, so
  // a failure points at one condition. The NPC rows set faction 3, then 2, against the victim's 2.
  const Case cases[] = {
      {"the player, down to 60", 40, true, 0, false, false, false, false, true},
      {"the player, down to 70", 30, true, 0, false, false, false, false, false},
      {"the player, an explosion", 40, true, 0, true, false, false, false, false},
      {"the player, friendly fire ignored", 40, true, 0, false, true, false, false, false},
      {"the player, already damaged", 40, true, 0, false, false, true, false, false},
      {"the player, a hunter", 40, true, 0, false, false, false, true, false},
      {"an NPC of another faction", 40, false, 3, false, false, false, false, true},
      {"an NPC of its own faction", 40, false, 2, false, false, false, false, false},
      {"no known attacker", 40, false, 0, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    auto level = make_level(tw);
    Npc victim = level->npc("Victim", {0, 0, 0}, [&](AI& ai) {
      ai.combat.factionNum = 2;
      ai.combat.ignoreFriendlyFire = c.ignore_friendly_fire;
      ai.orders.huntPlayer = c.hunting;
    });
    // This NPC exists in every row, but it is passed as the attacker only when the row gives it a
    // faction.
    Npc other = level->npc("Other", {5, 0, 5}, [&](AI& ai) { ai.combat.factionNum = c.attacker_faction; });
    tw.run_for(0.5);
    // Both are set just before the hit, after the spawn has run, so whatever the brain noticed in
    // that half second cannot pass for an effect of the hit.
    victim.ai->combat.damaged = c.already_damaged;
    victim.ai->perception.target = nullptr;
    SceneObject* attacker = c.by_player ? level->player : c.attacker_faction ? other.object : nullptr;
    victim.receiver->apply_damage(hit(c.damage, attacker, c.by_player, c.explosion));
    // No frame runs between the hit and this line, so the two times must be exactly equal. It
    // holds even for hits that do not turn the NPC.
    EXPECT_EQ(victim.ai->combat.attackedTime, level->now()) << "every hit";
    // A hit that turns the NPC sets the flag, and one that does not leaves it as it was: still
    // true in the already damaged row, false in the others.
    EXPECT_EQ(victim.ai->combat.damaged, c.turns || c.already_damaged);
    if (!c.turns) {
      // A hunter goes after the player anyway, so an empty target is not asked of it.
      if (!c.hunting) {
        EXPECT_FALSE(victim.ai->perception.target);
      }
      continue;
    }
    if (c.by_player) {
      EXPECT_EQ(victim.ai->perception.target.get(), &level->player->transform());
      EXPECT_EQ(victim.ai->perception.targetEyeHeight, 0.5f);
      // The player has no AI component, so this reference must be empty when the target is the
      // player.
      EXPECT_FALSE(victim.ai->perception.TargetAIComponent);
      EXPECT_TRUE(victim.ai->combat.playerAttacked);
    } else {
      EXPECT_EQ(victim.ai->perception.target.get(), &other.object->transform());
      EXPECT_EQ(victim.ai->perception.TargetAIComponent.get(), other.ai);
      // Against another NPC the eye height is copied from that NPC's own brain instead of being
      // the player's fixed value.
      EXPECT_EQ(victim.ai->perception.targetEyeHeight, other.ai->perception.eyeHeight);
    }
  }
}

TEST(DamageReceiver, AConfiguredReceiverRaisesTheListenRangeOnEveryHit) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Victim", {0, 0, 0});
  n.receiver->raiseListenRange = true;
  n.receiver->listenRangeOnHit = 55;
  tw.run_for(0.5);
  EXPECT_EQ(n.ai->perception.listenRange, 30.0f);
  // One point of damage with no attacker is far too little to turn the NPC, yet the range still
  // goes from 30 to 55.
  n.receiver->apply_damage(hit(1, nullptr, false));
  EXPECT_EQ(n.ai->perception.listenRange, 55.0f);
}

TEST(DamageReceiver, DeathDisablesTheBrainAndTheAgentAndLeavesTheRegistry) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Victim", {0, 0, 0}, [](AI& ai) { ai.combat.waitTime = 5; });
  tw.run_for(0.5);
  ASSERT_EQ(level->registry->npcs.size(), 1u);
  // 100 - 30 leaves 70, so the NPC lives, and the hit starts HitNo. The ASSERT makes sure that
  // routine is really running when the next hit, 70 - 80, kills.
  n.receiver->apply_damage(hit(30, nullptr, false));
  ASSERT_TRUE(n.ai->routine_running("HitNo"));
  EXPECT_FALSE(n.animator->get_bool("Dead"));
  n.receiver->apply_damage(hit(80, nullptr, false));
  EXPECT_TRUE(n.receiver->dead);
  EXPECT_TRUE(n.animator->get_bool("Dead")) << "the body plays its death";
  EXPECT_FALSE(n.ai->enabled());
  EXPECT_FALSE(n.ai->routine_running("StandWatch"));
  // HitNo was started by the earlier hit, so death has to stop it along with the routines of the
  // normal watch.
  EXPECT_FALSE(n.ai->routine_running("HitNo"));
  EXPECT_FALSE(n.agent->enabled());
  // The entry is gone as soon as the killing hit returns, without waiting for a frame to prune it.
  EXPECT_TRUE(level->registry->npcs.empty());
  const float hp = n.receiver->hitPoints;
  n.receiver->apply_damage(hit(10, nullptr, false));
  EXPECT_EQ(n.receiver->hitPoints, hp) << "the dead take no more damage";
}

TEST(DamageReceiver, TheDeadStayDownWhenACommandEnablesThemAgain) {
  // A level script that re-enables a group after a fight must not raise its dead: the corpse
  // would walk and shoot again, out of the registry and deaf to every hit.
  struct Case {
    const char* what;
    std::function<void(Npc&)> revive;
  };
  // Both ways go through an EventList, the same path a level script's command takes, rather than
  // calling the component directly.
  const auto set_enabled = [](Npc& n) {
    engine::EventList list;
    list.entries.push_back({nullptr, engine::Ref<engine::Component>(n.ai), "SetEnabled", true});
    list.invoke();
  };
  // Off and on are separate lists invoked one after the other, so the object is activated again
  // within the same frame.
  const auto reactivate = [](Npc& n) {
    engine::EventList off, on;
    off.entries.push_back({engine::Ref<SceneObject>(n.object), nullptr, "SetActive", false});
    on.entries.push_back({engine::Ref<SceneObject>(n.object), nullptr, "SetActive", true});
    off.invoke();
    on.invoke();
  };
  const Case cases[] = {{"its brain enabled", set_enabled}, {"its object deactivated and activated", reactivate}};
  for (const Case& c : cases) {
    // Scene and spawned NPCs start by different ways, so a dead one has to be held back in both.
    for (const bool spawned : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (spawned ? ", a spawned NPC" : ", a scene NPC"));
      TestWorld tw;
      auto level = make_level(tw, {0, 0, 20});
      // The route gives a raised corpse somewhere to walk: it would show up as a running Patrol
      // and a changed position.
      game::WaypointGroup& route = level->route("Route", {{10, 0, 0}, {10, 0, 10}});
      Npc n = level->npc("Victim", {0, 0, 0}, [&](AI& ai) {
        ai.patrol.waypointGroup = &route;
        ai.setup.spawned = spawned;
      });
      // With spawned set, the test starts the routine itself, in place of whoever spawned the NPC.
      if (spawned) n.ai->start_routine(n.ai->SpawnNPC(), "SpawnNPC");
      tw.run_for(0.5);
      n.receiver->apply_damage(hit(200, nullptr, false));
      ASSERT_TRUE(n.receiver->dead);
      const Vec3 body = n.position();
      // Each set-up adds five sources, so a count that has not grown after the revival proves that
      // the set-up did not run again.
      const size_t sources = n.object->get_components<engine::AudioSource>().size();
      c.revive(n);
      // Two seconds is far longer than the 0.1 s spawn, so a revival that is merely delayed would
      // be caught too.
      tw.run_for(2);
      EXPECT_FALSE(n.ai->enabled());
      EXPECT_FALSE(n.agent->enabled());
      EXPECT_FALSE(n.ai->routine_running("SpawnNPC"));
      EXPECT_FALSE(n.ai->routine_running("Patrol"));
      EXPECT_EQ(n.position(), body);
      EXPECT_EQ(n.object->get_components<engine::AudioSource>().size(), sources) << "no set-up ran";
      EXPECT_EQ(tw.log.count_level(engine::LogLevel::Error), 0);
    }
  }
}

TEST(NpcAttack, AShotIsDeliveredOnlyUnblockedPacedAndWithAClearLine) {
  struct Case {
    const char* what;
    bool block_fire;
    bool wall;
    float range;
    bool delivered;
  };
  const Case cases[] = {
      {"clear line", false, false, 50, true},
      {"BlockFire", true, false, 50, false},
      {"a wall in the way", false, true, 50, false},
      {"out of range", false, false, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    auto level = make_level(tw, {0, 0, 10}, [&](Level& l) {
      // The wall fills z 4.7 to 5.3, halfway between the shooter at 0 and the player at 10, and is
      // 8 m wide and 3 m high.
      if (c.wall) l.box("Wall", {-4, 0, 4.7f}, {4, 3, 5.3f});
    });
    // With the brain stopped, the shots counted here are the test's own.
    Npc n = level->npc("Shooter", {0, 0, 0}, [](AI& ai) { ai.StopAI(); });
    tw.run_for(0.5);
    // A stopped brain picks no target, so the target, its eye height and the last point where it
    // was seen are given by hand before firing.
    n.ai->perception.target = &level->player->transform();
    n.ai->perception.targetEyeHeight = 0.5f;
    n.ai->perception.lastVisibleTargetPosition = n.ai->target_eye_point();
    n.attack->BlockFire = c.block_fire;
    // The player stands 10 m away, so a range of 50 reaches and a range of 5 falls short.
    n.attack->range = c.range;
    n.attack->damage = 15;
    EXPECT_EQ(n.attack->fire(), c.delivered);
    // The return value and the damage have to agree: 100 - 15 = 85 when the shot is delivered, and
    // an untouched 100 when fire() says no.
    EXPECT_EQ(level->kit_player->hitPoints, c.delivered ? 85.0f : 100.0f);
  }

  TestWorld tw;
  auto level = make_level(tw, {0, 0, 10});
  Npc n = level->npc("Shooter", {0, 0, 0}, [](AI& ai) { ai.StopAI(); });
  tw.run_for(0.5);
  n.ai->perception.target = &level->player->transform();
  n.ai->perception.lastVisibleTargetPosition = level->player->transform().position();
  // Shots are tried at 0, 0.3 and 0.6 s. The second comes too early. The third is 0.6 s after the
  // first but only 0.3 s after the refused one, so a refusal must not restart the interval.
  n.attack->fireInterval = 0.5f;
  EXPECT_TRUE(n.attack->fire());
  tw.run_for(0.3);
  EXPECT_FALSE(n.attack->fire()) << "too soon after the last";
  tw.run_for(0.3);
  EXPECT_TRUE(n.attack->fire());
  // Two delivered shots took 20 points, 10 each; the refused one took none.
  EXPECT_EQ(level->kit_player->hitPoints, 80.0f);
}

namespace {

// An NPC's tracer leaves from the gun in its hand (at the muzzle offset, the gun's model
// marking no muzzle), not from in front of its eyes.
TEST(NpcAttack, TheTracerLeavesFromTheHeldGun) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 10});
  Npc n = level->npc("Shooter", {0, 0, 0}, [](AI& ai) { ai.StopAI(); });
  SceneObject& gun = tw.make("Gun", n.object);
  gun.add_component<engine::JointAttachment>();
  // The model is empty and so names no muzzle, which leaves muzzleOffset to place the tracer's
  // start.
  gun.add_component<engine::Renderer>().model = std::make_shared<engine::Model>();
  gun.transform().set_local_position({0.3f, 1.1f, 0.2f});
  tw.run_for(0.5);
  n.ai->perception.target = &level->player->transform();
  n.ai->perception.lastVisibleTargetPosition = level->player->transform().position();
  n.attack->muzzleOffset = {0, 0, 0.25f};
  ASSERT_TRUE(n.attack->fire());
  SceneObject* tracer = tw.world().find("Tracer");
  ASSERT_NE(tracer, nullptr);
  // The offset is in the gun's own space, so it is turned by the gun's rotation before being added
  // to its position.
  const Vec3 muzzle = gun.transform().position() + gun.transform().rotation() * Vec3(0, 0, 0.25f);
  const Vec3 along = tracer->transform().forward();
  const Vec3 to_middle = tracer->transform().position() - muzzle;
  EXPECT_GT(glm::dot(to_middle, along), 1.0f);                   // it starts at the muzzle...
  // As the direction has length 1, the cross product's length is the muzzle's distance from the
  // tracer's line, here under a millimetre. The check above adds that the tracer runs forward from
  // the muzzle, not back through it.
  EXPECT_LT(engine::magnitude(glm::cross(to_middle, along)), 1e-3f);  // ...and runs from it
}

}  // namespace
