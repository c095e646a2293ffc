// Commands: the player's use action (follow, stay, jokes), the commands of level scripts on
// one NPC and on a list of them, waypoint commands, re-enabling, controller swaps, trigger
// events for one NPC, and the bare chaser.
#include <gtest/gtest.h>

#include "engine/core/event_list.h"
#include "engine/math/quat.h"
#include "engine/math/vector.h"
#include "game/kit/npc_use.h"
#include "game/npc/ai_calls_change.h"
#include "game/npc/ai_on_trigger.h"
#include "game/npc/enemy_controller.h"
#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using testing_support::TestWorld;

namespace {

// Degrees between the NPC's forward direction and the point, seen from above: the height
// difference is dropped, so a higher or lower target does not count as turned away. An NPC at the
// origin facing +z is 45 degrees off a point at (6, 0, 6).
float yaw_towards(const Npc& n, Vec3 point) {
  const Vec3 d = point - n.position();
  return engine::angle_between(Vec3(d.x, 0, d.z), n.object->transform().forward());
}

}  // namespace

TEST(AiCommands, ATurnTurnedAsideBySomethingElseGoesOnFromWhereItWasLeft) {
  TestWorld tw;
  // The player stands on the diagonal, so the NPC has a real turn of about 45 degrees to make.
  auto level = make_level(tw, {6, 0, 6});
  Npc n = level->npc("Buddy", {0, 0, 0}, [&](AI& ai) {
    ai.orders.followOnUse = true;
    ai.StopAI();
  });
  past_spawn(tw, n);
  ASSERT_TRUE(game::command_npc_on_use(*n.object));
  tw.run_for(0.5);
  // The turn stays active for a while after the NPC faces the player. The test needs this: a turn
  // that had ended would not bring the NPC back from the push below.
  ASSERT_TRUE(n.ai->movement.turning);
  ASSERT_LT(yaw_towards(n, level->player_feet()), 1.0f) << "facing the player, still turning";

  n.object->transform().rotate_world(engine::kWorldUp, 90);
  const float aside = yaw_towards(n, level->player_feet());
  tw.frame();
  const float after = yaw_towards(n, level->player_feet());
  EXPECT_LT(after, aside) << "turns back";
  // From about 90 degrees one frame must leave more than 63. Snapping to the player would fail
  // here, and so would resuming from the old heading of the turn.
  EXPECT_GT(after, 0.7f * aside) << "a step of the turn, from where it was put";
  tw.run_for(0.5);
  EXPECT_LT(yaw_towards(n, level->player_feet()), 1.0f);
}

TEST(AiCommands, TheUseActionTogglesFollowAndStayWithALineAndATurn) {
  TestWorld tw;
  auto level = make_level(tw, {6, 0, 6});
  auto follow1 = clip("follow1"), follow2 = clip("follow2"), stay1 = clip("stay1");
  Npc n = level->npc("Buddy", {0, 0, 0}, [&](AI& ai) {
    ai.orders.followOnUse = true;
    ai.voice.followFx1 = follow1;
    ai.voice.followFx2 = follow2;
    ai.voice.stayFx1 = stay1;  // the second stay line is missing: half the draws say nothing
    // A walking NPC would change the angle to the player by moving.
    ai.StopAI();         // stands where it is, so the turn is all that moves it
  });
  past_spawn(tw, n);
  // Makes sure that there is something to turn through, or the check for facing the player later
  // would pass without a turn.
  ASSERT_GT(yaw_towards(n, level->player_feet()), 30.0f);

  // Aimed at a body part: the NPC that carries it answers.
  EXPECT_TRUE(game::command_npc_on_use(*n.model));
  EXPECT_TRUE(n.ai->orders.followPlayer);
  EXPECT_EQ(n.ai->orders.commandedTime, level->now());
  EXPECT_TRUE(n.ai->movement.turning);
  ASSERT_EQ(n.ai->voice.vocalFx->one_shots().size(), 1u);
  const auto said = n.ai->voice.vocalFx->one_shots()[0].clip;
  // Which of the two follow lines is said is drawn at random, so both are accepted.
  EXPECT_TRUE(said == follow1 || said == follow2);

  // Still inside the 0.5 s gap. The use counts as handled and returns true, but follow stays on.
  tw.run_for(0.3);
  EXPECT_TRUE(game::command_npc_on_use(*n.object)) << "a use within 0.5 s";
  EXPECT_TRUE(n.ai->orders.followPlayer) << "does not toggle again";
  // Brings it to 2.2 s after the first command: the turn has ended, and the next use is far enough
  // away to toggle again.
  tw.run_for(1.9);
  EXPECT_FALSE(n.ai->movement.turning);
  EXPECT_LT(yaw_towards(n, level->player_feet()), 1.0f) << "it turned to the player";

  const Vec3 here = n.position();
  EXPECT_TRUE(game::command_npc_on_use(*n.object));
  EXPECT_FALSE(n.ai->orders.followPlayer);
  // Staying makes the present spot the new home position, so the NPC has no older place to go back
  // to.
  EXPECT_EQ(n.ai->movement.startPosition, here) << "it stays where it is";
  EXPECT_FALSE(n.ai->orders.orderedMove);

  // Stay lines: only the first is set, so over many tries about half say it and none say null.
  int said_stay = 0;
  for (int i = 0; i < 40; ++i) {
    // More than the 0.5 s within which a use does not toggle, so each round gives a real command.
    tw.run_for(0.6);
    // Clears the previous round's line, so whatever is in the list afterwards belongs to this use.
    n.ai->voice.vocalFx->stop();
    // Set by hand so that the use switches to stay in each round; left to toggle, half of them
    // would say a follow line.
    n.ai->orders.followPlayer = true;
    game::command_npc_on_use(*n.object);
    const auto& shots = n.ai->voice.vocalFx->one_shots();
    if (!shots.empty()) {
      EXPECT_EQ(shots[0].clip, stay1);
      ++said_stay;
    }
  }
  // About 20 of the 40 are expected. The bounds are wide because the draw is random, yet they
  // still catch a line that is said in nearly all rounds or hardly any.
  EXPECT_GT(said_stay, 8);
  EXPECT_LT(said_stay, 32);
}

TEST(AiCommands, TheUseActionReachesOnlyEnabledFriendlyNpcsThatTakeOrders) {
  struct Case {
    const char* what;
    int32_t faction;
    bool follow_on_use;
    bool enabled;
    bool commanded;
  };
  // The first case passes all three conditions and each of the others breaks a single one, so a
  // failure points at the condition that was missed.
  const Case cases[] = {
      {"friendly, takes orders", 1, true, true, true},
      {"hostile", 2, true, true, false},
      {"does not take orders", 1, false, true, false},
      {"disabled", 1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    auto level = make_level(tw);
    Npc n = level->npc("Buddy", {0, 0, 0}, [&](AI& ai) {
      ai.combat.factionNum = c.faction;
      ai.orders.followOnUse = c.follow_on_use;
    });
    past_spawn(tw, n);
    // Disabled after the spawn, so this NPC differs from the first case in nothing but the enabled
    // flag.
    n.ai->set_enabled(c.enabled);
    EXPECT_EQ(game::command_npc_on_use(*n.object), c.commanded);
    EXPECT_EQ(n.ai->orders.followPlayer, c.commanded);
  }
  TestWorld tw;
  // An object without an NPC is not an error: the use is simply not taken.
  SceneObject& crate = tw.make("Crate");
  EXPECT_FALSE(game::command_npc_on_use(crate));
}

TEST(AiCommands, TheThirtyFourthRapidUseTellsAJokeAndNoLineTalksOverIt) {
  TestWorld tw;
  auto level = make_level(tw, {3, 0, 3});
  auto joke = clip("joke", 3.0f), follow = clip("follow");
  Npc n = level->npc("Buddy", {0, 0, 0}, [&](AI& ai) {
    ai.orders.followOnUse = true;
    ai.voice.jokeFx = joke;
    // Both variants of each line are set, so no draw comes out silent and the count of one at the
    // end is certain.
    ai.voice.followFx1 = ai.voice.followFx2 = follow;
    ai.voice.stayFx1 = ai.voice.stayFx2 = follow;
  });
  past_spawn(tw, n);
  auto jokes_told = [&] {
    int count = 0;
    for (const auto& s : n.ai->voice.vocalFx->one_shots()) count += s.clip == joke;
    return count;
  };
  for (int use = 1; use <= 33; ++use) {
    game::command_npc_on_use(*n.object);
    // Uses 0.2 s apart are rapid enough to be counted. Most of them come too soon to toggle
    // follow, but they add to the joke count all the same: 33 uses, count 33.
    tw.run_for(0.2);
  }
  EXPECT_EQ(n.ai->orders.jokeCount, 33);
  EXPECT_EQ(jokes_told(), 0);
  game::command_npc_on_use(*n.object);
  EXPECT_EQ(jokes_told(), 1) << "the 34th";
  // Telling the joke resets the count, and jokePlaying records when it began.
  EXPECT_EQ(n.ai->orders.jokeCount, 0);
  EXPECT_EQ(n.ai->orders.jokePlaying, level->now());

  // While the joke plays, a follow or stay command says nothing.
  tw.run_for(1.0);
  // Empties the list, so a line added by the next use would show. The silence goes by the time
  // since the joke began, since the sound itself has just been stopped.
  n.ai->voice.vocalFx->stop();
  game::command_npc_on_use(*n.object);
  EXPECT_TRUE(n.ai->voice.vocalFx->one_shots().empty());
  // A slow use starts the count again.
  tw.run_for(3.0);
  // Four seconds after a joke of three, so lines are allowed again, and three seconds after the
  // last use, which is too slow to count towards the next joke.
  game::command_npc_on_use(*n.object);
  EXPECT_EQ(n.ai->orders.jokeCount, 0);
  EXPECT_EQ(n.ai->voice.vocalFx->one_shots().size(), 1u) << "the joke is over: lines again";
}

TEST(AiCommands, StopAndResumeKeepTheNpcPerceivingAndAHitRestartsAStoppedNpc) {
  TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{0, 0, 0}, {0, 0, 12}});
  Npc n = level->npc("Walker", {0, 0, -2}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.movement.walkSpeed = 2;
    ai.movement.runSpeed = 5;
  });
  tw.run_for(1.0);
  n.ai->StopAI();
  EXPECT_TRUE(n.ai->orders.stopped);
  EXPECT_EQ(n.ai->movement.runSpeed, 0.0f);
  EXPECT_EQ(n.ai->movement.walkSpeed, 0.0f);
  // The first second lets the NPC come to rest; the drift is measured over the second one.
  tw.run_for(1.0);
  const Vec3 held = n.position();
  tw.run_for(1.0);
  EXPECT_LT(flat_distance(n.position(), held), 0.01f);
  EXPECT_TRUE(n.ai->routine_running("Patrol")) << "it keeps its behaviour";

  n.ai->StopResumeAI();
  EXPECT_FALSE(n.ai->orders.stopped);
  // The speeds come back as this NPC's own 5 and 2, and the agent's speed has to follow, since it
  // holds a copy of its own.
  EXPECT_EQ(n.ai->movement.runSpeed, 5.0f);
  EXPECT_EQ(n.ai->movement.walkSpeed, 2.0f);
  EXPECT_EQ(n.agent->speed, 5.0f);
  n.ai->StopResumeAI();
  EXPECT_TRUE(n.ai->orders.stopped);

  // A hit reaction ends with the speeds from newRun and newWalk: moving, while still "stopped".
  n.ai->HitReaction();
  // Outlasts the hit wait, at whose end the speeds are restored without a look at the stopped
  // flag.
  tw.run_for(1.1);
  EXPECT_TRUE(n.ai->orders.stopped);
  EXPECT_EQ(n.ai->movement.walkSpeed, 2.0f);
  const Vec3 before = n.position();
  tw.run_for(1.0);
  EXPECT_GT(flat_distance(n.position(), before), 1.0f);

  // Takes fixed speeds, 3.5 and 2, instead of the NPC's own, and writes them to newRun and newWalk
  // too. The former run speed of 5 is lost: a later resume would give 3.5.
  n.ai->ResumeAIManual();
  EXPECT_EQ(n.ai->movement.runSpeed, 3.5f);
  EXPECT_EQ(n.ai->movement.newRun, 3.5f);
  EXPECT_EQ(n.agent->speed, 3.5f);
  EXPECT_EQ(n.ai->movement.walkSpeed, 2.0f);
  EXPECT_EQ(n.ai->movement.newWalk, 2.0f);
}

TEST(AiCommands, AStoppedNpcSpawnedAgainKeepsZeroAsTheSpeedToRestore) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Walker", {0, 0, 0}, [](AI& ai) { ai.movement.runSpeed = 5; });
  tw.run_for(0.5);
  n.ai->StopAI();
  // Set-up runs again after 0.5 s, while runSpeed is still 0 from StopAI, and 0 is what it copies
  // into newRun.
  n.ai->start_routine(n.ai->ReenableAI(0.5f), "ReenableAI");
  tw.run_for(0.7);
  EXPECT_EQ(n.ai->movement.newRun, 0.0f) << "the spawn copied the stopped speed";
  n.ai->StopResumeAI();
  EXPECT_EQ(n.ai->movement.runSpeed, 0.0f) << "so resuming restores nothing";
  // Does not depend on newRun, so it gets the NPC moving even after the 0 has been copied.
  n.ai->ResumeAIManual();
  EXPECT_EQ(n.ai->movement.runSpeed, 3.5f);
}

TEST(AiCommands, WaypointCommandsRespawnOntoTheNewRouteOrIntoWatch) {
  struct Case {
    const char* what;
    std::function<void(AI&, game::WaypointGroup&)> command;
    bool patrols_other;
  };
  const Case cases[] = {
      {"ChangeWayPoint", [](AI& ai, game::WaypointGroup&) { ai.ChangeWayPoint(); }, true},
      {"ChangeWayPointParameter", [](AI& ai, game::WaypointGroup& g) { ai.ChangeWayPointParameter(&g); }, true},
      {"RemoveWayPoint", [](AI& ai, game::WaypointGroup&) { ai.RemoveWayPoint(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    auto level = make_level(tw);
    game::WaypointGroup& first = level->route("First", {{0, 0, 5}, {0, 0, 10}});
    game::WaypointGroup& other = level->route("Other", {{10, 0, 0}, {15, 0, 0}});
    Npc n = level->npc("Walker", {0, 0, 0}, [&](AI& ai) {
      ai.patrol.waypointGroup = &first;
      ai.patrol.OtherWaypointGroup = &other;
    });
    tw.run_for(1.0);
    // The current waypoint hangs under the route it belongs to, which proves that the NPC was on
    // the first route before the command.
    ASSERT_EQ(n.ai->patrol.curWayPoint->object().transform().parent(), &first.transform());
    c.command(*n.ai, other);
    // The command only starts a delayed set-up; until that runs, the old routine carries on beside
    // it.
    EXPECT_TRUE(n.ai->routine_running("ReenableAI"));
    EXPECT_TRUE(n.ai->routine_running("Patrol")) << "nothing changes for a second";
    // Just past the one-second delay, while SpawnNPC is still at work. Another 0.2 s lets it
    // finish and choose between patrol and watch.
    tw.run_for(1.05);
    EXPECT_TRUE(n.ai->routine_running("SpawnNPC")) << "the set-up ran again";
    tw.run_for(0.2);
    EXPECT_EQ(n.ai->routine_running("Patrol"), c.patrols_other);
    EXPECT_EQ(n.ai->routine_running("StandWatch"), !c.patrols_other);
    if (c.patrols_other) {
      // The new route is begun at its first waypoint, not at the index reached on the old one.
      EXPECT_EQ(n.ai->patrol.curWayPoint.get(), other.waypoints()[0].get());
    }
  }
}

TEST(AiCommands, FollowPlayerAndWalkPatrolToggle) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Walker", {0, 0, 0});
  n.ai->FollowPlayer();
  EXPECT_TRUE(n.ai->orders.followPlayer);
  n.ai->FollowPlayer();
  EXPECT_FALSE(n.ai->orders.followPlayer);
  // walkOnPatrol is on to begin with, so the first call turns it off.
  n.ai->WalkPatrol();
  EXPECT_FALSE(n.ai->patrol.walkOnPatrol);
  n.ai->WalkPatrol();
  EXPECT_TRUE(n.ai->patrol.walkOnPatrol);
}

TEST(AiCommands, ChangeAnimatorTogglesOnlyWithBothControllersSet) {
  TestWorld tw;
  auto level = make_level(tw);
  auto other = npc_parameters();
  Npc n = level->npc("Model", {0, 0, 0});
  tw.frame();
  n.ai->animation.AnimatorComponentNew = other;
  n.ai->ChangeAnimator();
  EXPECT_EQ(n.animator->controller(), level->anims) << "no backup: nothing happens";
  // True means that the next change goes to AnimatorComponentNew. The flag must not flip when
  // nothing is swapped, or the first real change would go the wrong way.
  EXPECT_TRUE(n.ai->animation.ToggleAnimatorNew);
  n.ai->animation.AnimatorComponentBackup = level->anims;
  n.ai->ChangeAnimator();
  EXPECT_EQ(n.animator->controller(), other);
  EXPECT_FALSE(n.ai->animation.ToggleAnimatorNew);
  n.ai->ChangeAnimator();
  EXPECT_EQ(n.animator->controller(), level->anims);
  EXPECT_TRUE(n.ai->animation.ToggleAnimatorNew);
}

TEST(AiCommands, EventListsCallTheCommandsByName) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Scripted", {0, 0, 0}, [](AI& ai) { ai.combat.factionNum = 2; });
  tw.run_for(0.5);
  engine::EventList list;
  // An entry gives the component, the name of the command and its argument; an empty argument
  // stands for a command that takes none. The number is made an int32_t so that it is stored as
  // that type.
  list.entries.push_back({nullptr, engine::Ref<engine::Component>(n.ai), "ChangeFaction", int32_t(3)});
  list.entries.push_back({nullptr, engine::Ref<engine::Component>(n.ai), "StopAI", {}});
  // This name belongs to a routine, so calling it has to start the routine, with 0.5 as its delay,
  // and not just run a plain method.
  list.entries.push_back({nullptr, engine::Ref<engine::Component>(n.ai), "ReenableAI", 0.5f});
  list.invoke();
  EXPECT_EQ(n.ai->combat.factionNum, 3);
  EXPECT_TRUE(n.ai->orders.stopped);
  EXPECT_TRUE(n.ai->routine_running("ReenableAI"));
}

TEST(AICallsChange, CommandsReachEveryNpcOfTheListInOrder) {
  TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& other = level->route("Other", {{10, 0, 0}, {15, 0, 0}});
  std::vector<Npc> npcs;
  for (int i = 0; i < 3; ++i) {
    npcs.push_back(level->npc("N" + std::to_string(i), {float(i) * 3, 0, 0}, [&](AI& ai) {
      ai.combat.factionNum = 2;
      ai.movement.runSpeed = 5;
      ai.movement.walkSpeed = 1.5f;
      ai.patrol.OtherWaypointGroup = &other;
    }));
  }
  tw.run_for(0.5);
  SceneObject& o = tw.make("Director");
  auto& calls = o.add_component<game::AICallsChange>();
  EXPECT_EQ(calls.newRun, 3.5f);
  EXPECT_EQ(calls.newWalk, 2.0f);
  // The empty entry sits in the middle on purpose: it has to be skipped without cutting off the
  // two NPCs behind it.
  calls.AIList = {npcs[0].ai, nullptr, npcs[1].ai, npcs[2].ai};

  calls.StopResumeAI();
  EXPECT_TRUE(calls.stopped);
  for (const Npc& n : npcs) EXPECT_EQ(n.ai->movement.runSpeed, 0.0f);
  for (const Npc& n : npcs) EXPECT_EQ(n.ai->movement.walkSpeed, 0.0f);
  // The toggle is kept in the list component itself. With RestoreSpeedManual off, the second call
  // gives the NPCs back their own speed of 5.
  calls.StopResumeAI();
  EXPECT_FALSE(calls.stopped);
  for (const Npc& n : npcs) EXPECT_EQ(n.ai->movement.runSpeed, 5.0f);
  for (const Npc& n : npcs) EXPECT_EQ(n.agent->speed, 5.0f);
  // From here on a resume hands out the component's newRun and newWalk, 3.5 and 2, in place of the
  // NPCs' own 5 and 1.5.
  calls.RestoreSpeedManual = true;
  calls.StopResumeAI();
  calls.StopResumeAI();
  for (const Npc& n : npcs) EXPECT_EQ(n.ai->movement.runSpeed, 3.5f);
  for (const Npc& n : npcs) EXPECT_EQ(n.ai->movement.walkSpeed, 2.0f);

  // Works as a toggle over the faction: the first call makes the NPCs friendly (1) and drops their
  // targets, the second makes them hostile as faction 3, whatever they were before.
  calls.StopAIAttack();
  for (const Npc& n : npcs) EXPECT_EQ(n.ai->combat.factionNum, 1);
  for (const Npc& n : npcs) EXPECT_TRUE(n.ai->combat.ignoreFriendlyFire);
  for (const Npc& n : npcs) EXPECT_FALSE(n.ai->perception.target);
  calls.StopAIAttack();
  for (const Npc& n : npcs) EXPECT_EQ(n.ai->combat.factionNum, 3) << "hostile again, not back to 2";

  calls.FollowPlayer();
  calls.WalkPatrol();
  for (const Npc& n : npcs) EXPECT_TRUE(n.ai->orders.followPlayer);
  for (const Npc& n : npcs) EXPECT_FALSE(n.ai->patrol.walkOnPatrol);
  calls.FollowPlayer();
  for (const Npc& n : npcs) EXPECT_FALSE(n.ai->orders.followPlayer);

  calls.ChangeWayPoint();
  // Covers the one-second delay of the waypoint commands and the set-up that follows it.
  tw.run_for(1.3);
  for (const Npc& n : npcs) EXPECT_TRUE(n.ai->routine_running("Patrol"));
  calls.RemoveWayPoint();
  tw.run_for(1.3);
  for (const Npc& n : npcs) EXPECT_TRUE(n.ai->routine_running("StandWatch"));

  // The NPCs are in StandWatch after RemoveWayPoint. Hunting spawns them anew, with a range of
  // 2048 that takes in the whole level.
  calls.HuntPlayer();
  tw.run_for(0.8);
  for (const Npc& n : npcs) EXPECT_TRUE(n.ai->routine_running("AttackTarget")) << "watchers spawn again as hunters";
  for (const Npc& n : npcs) EXPECT_EQ(n.ai->perception.attackRange, 2048.0f);
}

TEST(AIOnTrigger, FiresForTheNpcsOwnColliderOnlyAndIgnoresEveryOtherBody) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, -30});
  SceneObject& volume = tw.make("Zone");
  // With a size of 2 in z the box reaches from 9 to 11, across the straight path of the runner
  // from 0 to 20. It therefore goes in once and out once.
  volume.transform().set_position({0, 1, 10});
  auto& box = volume.add_component<engine::BoxCollider>();
  box.set_size({6, 2, 2});
  box.set_trigger(true);
  // Two watchers share the volume and must agree: this one is told its NPC by the AI component,
  // the other by the scene object.
  auto& by_brain = volume.add_component<game::AIOnTrigger>();
  auto& by_object = volume.add_component<game::OnTriggerAIEvent>();
  int entered_brain = 0, left_brain = 0, entered_object = 0, left_object = 0, child_events = 0;
  by_brain.OnTrigger1Enter.add_listener([&] { ++entered_brain; });
  by_brain.OnTrigger2Exit.add_listener([&] { ++left_brain; });
  by_object.OnTrigger1Enter.add_listener([&] { ++entered_object; });
  by_object.OnTrigger2Exit.add_listener([&] { ++left_object; });

  game::WaypointGroup& route = level->route("Route", {{0, 0, 20}});
  Npc n = level->npc("Runner", {0, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.patrol.walkOnPatrol = false;
  });
  // Filled in now because the NPC did not exist when the volume was built.
  by_brain.AIComponent = n.ai;
  by_object.NPC = n.object;

  // A second volume watches an NPC whose only collider is on a child.
  SceneObject& other_volume = tw.make("OtherZone");
  other_volume.transform().set_position({0, 1, 10});
  auto& other_box = other_volume.add_component<engine::BoxCollider>();
  other_box.set_size({6, 2, 2});
  other_box.set_trigger(true);
  // Same place and size as the first volume, so the runner passes through both. Silence here comes
  // from the watched object and not from the path.
  auto& child_watch = other_volume.add_component<game::OnTriggerAIEvent>();
  child_watch.OnTrigger1Enter.add_listener([&] { ++child_events; });
  child_watch.OnTrigger2Exit.add_listener([&] { ++child_events; });
  child_watch.NPC = n.model;  // the model child has no collider, the body's root has it

  tw.run_for(8.0);
  EXPECT_EQ(entered_brain, 1);
  EXPECT_EQ(left_brain, 1);
  EXPECT_EQ(entered_object, 1);
  EXPECT_EQ(left_object, 1);
  EXPECT_EQ(child_events, 0);

  // The player walks through: nothing.
  level->place_player({0, 0, 10});
  tw.run_for(0.2);
  level->place_player({0, 0, -30});
  tw.run_for(0.2);
  // The 2 are the runner's own entries, one per watcher; the player's visit must add nothing.
  EXPECT_EQ(entered_brain + entered_object, 2);
}

TEST(EnemyController, SteersItsAgentAtThePlayerEveryFrame) {
  TestWorld tw;
  auto level = make_level(tw, {10, 0, 10});
  SceneObject& o = tw.make("Chaser");
  o.add_component<engine::NavAgent>();
  auto& chaser = o.add_component<game::EnemyController>();
  chaser.player = level->player;
  tw.frame();
  // The test sets the player but not the agent: the controller finds the one on its own object by
  // the first frame.
  EXPECT_EQ(chaser.nmAgent.get(), o.get_component<engine::NavAgent>());
  tw.run_for(5.0);
  // From the origin to (10, 0, 10) is about 14.1 m, covered within five seconds.
  EXPECT_LT(flat_distance(o.transform().position(), level->player_feet()), 0.5f);
  // The player jumps 20 m to the side after the chaser has arrived, so a destination set just once
  // at the start would leave it standing.
  level->place_player({-10, 0, 10});
  tw.run_for(7.0);
  EXPECT_LT(flat_distance(o.transform().position(), level->player_feet()), 0.5f) << "it follows the player";
}
