// Watch and patrol: the ping-pong route, patrolling once, one-waypoint routes, standing watch
// at home, following the player with its run-and-walk rule, ordered moves, no moves while an
// attack is under way, random waypoints, and an empty generated route.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using testing_support::TestWorld;

namespace {

// Matches by identity, not by position, so two waypoints at the same spot stay distinct. A
// transform that is not in the route gives -1.
int index_in(const game::WaypointGroup& route, const engine::Transform* t) {
  const auto list = route.waypoints();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == t) return int(i);
  }
  return -1;
}

// The waypoints the NPC heads for, in order, over `seconds`; each entry is recorded when it
// changes, along with how near the NPC came to the one it left.
struct RouteLog {
  std::vector<int> order;
  // One entry shorter than a non-empty `order`: closest[i] belongs to order[i], and the waypoint
  // still being headed for at the end has no entry.
  std::vector<float> closest;
};

// Runs the level frame by frame and polls patrol.curWayPoint, so the log holds what the NPC chose.
// A waypoint is logged when it differs from the last one logged, so heading for the same one over
// many frames gives a single entry.
RouteLog follow_route(TestWorld& tw, const Npc& n, const game::WaypointGroup& route, double seconds) {
  RouteLog log;
  float closest = 1e9f;
  const engine::Transform* heading = nullptr;
  const double end = tw->time().time + seconds;
  while (tw->time().time < end) {
    tw.frame();
    // The step that picks the next waypoint saw the NPC where it stands now: that frame still
    // counts for the waypoint it left.
    if (heading) closest = std::min(closest, flat_distance(n.position(), heading->position()));
    heading = n.ai->patrol.curWayPoint.get();
    const int now = index_in(route, heading);
    // Once a first waypoint is logged, a missing one is no longer skipped: it goes into the log as
    // -1, so a route dropped midway shows up in the order.
    if (now < 0 && log.order.empty()) continue;  // not spawned yet
    if (log.order.empty() || log.order.back() != now) {
      if (!log.order.empty()) log.closest.push_back(closest);
      log.order.push_back(now);
      // The reset has to come before the measurement below, so that the waypoint just chosen
      // starts from the present distance and does not inherit how near the NPC came to the old
      // one.
      closest = 1e9f;
    }
    if (const engine::Transform* w = n.ai->patrol.curWayPoint.get()) {
      closest = std::min(closest, flat_distance(n.position(), w->position()));
    }
  }
  return log;
}

}  // namespace

TEST(AiPatrol, WalksTheRouteBackAndForth) {
  TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{0, 0, 0}, {8, 0, 0}, {8, 0, 8}});
  Npc n = level->npc("Walker", {-3, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.movement.walkSpeed = 3;
  });
  // The fifth arrival lies 3 + 4 * 8 = 35 m along the path, less than 12 s at 3 m/s, so 22 s leave
  // ample time for the sixth entry.
  const RouteLog log = follow_route(tw, n, route, 22.0);
  // This has to end the test on failure: the lines below read six entries of `order` and five of
  // `closest`, which exist only if six waypoints were logged.
  ASSERT_GE(log.order.size(), 6u);
  EXPECT_EQ(std::vector<int>(log.order.begin(), log.order.begin() + 6), (std::vector<int>{0, 1, 2, 1, 0, 1}));
  for (size_t i = 0; i < 5; ++i) EXPECT_LT(log.closest[i], 2.5f) << "reached waypoint " << log.order[i];
  EXPECT_EQ(n.ai->movement.speedAmt, 3.0f) << "it walks on patrol";
}

TEST(AiPatrol, PatrolOnceStandsWatchAtTheLastWaypoint) {
  TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{0, 0, 0}, {8, 0, 0}, {8, 0, 8}});
  Npc n = level->npc("Walker", {-3, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.movement.walkSpeed = 3;
    ai.patrol.patrolOnce = true;
  });
  const RouteLog log = follow_route(tw, n, route, 14.0);
  // The whole list is compared, not a prefix: turning back would add a 1, and clearing curWayPoint
  // at the end would add a -1.
  EXPECT_EQ(log.order, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(n.ai->routine_running("Patrol"));
  EXPECT_TRUE(n.ai->routine_running("StandWatch"));
  EXPECT_EQ(n.ai->movement.startPosition, route.waypoints()[2]->position()) << "the last waypoint is its home";
  EXPECT_LT(flat_distance(n.position(), {8, 0, 8}), 2.5f);
  EXPECT_EQ(n.anim_state(), 0);
}

TEST(AiPatrol, AOneWaypointRouteEndsInStandingWatchThere) {
  TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{10, 0, 0}});
  // patrolOnce is not set here: a route with nowhere else to go has to end in standing watch by
  // itself.
  Npc n = level->npc("Walker", {0, 0, 0}, [&](AI& ai) { ai.patrol.waypointGroup = &route; });
  tw.run_for(8.0);
  EXPECT_TRUE(n.ai->routine_running("StandWatch"));
  EXPECT_EQ(n.ai->movement.startPosition, Vec3(10, 0, 0));
  EXPECT_LT(flat_distance(n.position(), {10, 0, 0}), 2.5f);
}

TEST(AiPatrol, StandingWatchWalksHomeAndStopsThereIdle) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Guard", {0, 0, 0}, [](AI& ai) { ai.movement.walkSpeed = 2; });
  tw.run_for(0.5);
  // Pushed away from home, it walks back.
  n.agent->warp({8, 0, 0});
  // Short enough to catch it on the way: at 2 m/s it covers at most 0.8 m of the 5.5 m that
  // separate it from its stopping distance.
  tw.run_for(0.4);
  EXPECT_EQ(n.ai->movement.speedAmt, 2.0f);
  EXPECT_EQ(n.anim_state(), 1) << "walk";
  EXPECT_GT(n.ai->step_interval(), 0.0f);
  tw.run_for(5.0);
  EXPECT_LT(flat_distance(n.position(), {0, 0, 0}), 2.5f);
  // The lower bound shows that it stops at the rim and does not walk on to the exact spot. The
  // half metre allowed is a quarter of a second's walk at 2 m/s.
  EXPECT_GT(flat_distance(n.position(), {0, 0, 0}), 2.0f) << "it stops as soon as it is within 2.5 m";
  EXPECT_EQ(n.ai->movement.speedAmt, 0.0f);
  EXPECT_EQ(n.anim_state(), 0);
  // While it walked the interval was positive; -1 is what a standing NPC reports.
  EXPECT_EQ(n.ai->step_interval(), -1.0f);
  EXPECT_TRUE(n.agent->stopped());
}

// The player stays a fixed distance ahead of a following NPC; what it runs, walks or stops at.
TEST(AiPatrol, AFollowerRunsFromAfarKeepsRunningTwoSecondsThenWalksAndStopsClose) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 12});
  Npc n = level->npc("Buddy", {0, 0, 0}, [](AI& ai) {
    ai.orders.followPlayer = true;
    ai.movement.runSpeed = 5;
    ai.movement.walkSpeed = 1;
  });
  tw.run_for(0.5);
  EXPECT_EQ(n.ai->movement.speedAmt, 5.0f) << "more than 5 m away: run";
  EXPECT_EQ(n.anim_state(), 2);

  // Once within 4 m, the player keeps 4 m ahead of it.
  while (flat_distance(n.position(), level->player_feet()) > 4.0f && tw->time().time < 10) tw.frame();
  // Taken before the player starts moving along, this is the moment from which the two seconds of
  // further running are counted.
  const float last_run = n.ai->movement.lastRunTime;
  std::vector<std::pair<float, float>> speeds;  // (time, speedAmt)
  for (int i = 0; i < 4 * 60; ++i) {
    // Four metres lie between the 2.5 m at which it stops and the 5 m beyond which it runs, so the
    // distance alone calls for neither. Running seen in this loop therefore comes from the
    // two-second rule. The height is put back to 0 so that the player stays on the floor.
    Vec3 ahead = n.position() + Vec3(0, 0, 4);
    level->place_player({ahead.x, 0, ahead.z});
    tw.frame();
    speeds.emplace_back(level->now(), n.ai->movement.speedAmt);
  }
  // The stretch from 1.9 s to 2.4 s after the last run is left unchecked, since the change of pace
  // may come slightly after the two seconds. With a last run at 2.0 s, running is expected before
  // 3.9 s and walking after 4.4 s.
  for (const auto& [t, speed] : speeds) {
    if (t < last_run + 1.9f) {
      EXPECT_EQ(speed, 5.0f) << "still running at " << t;
    }
    if (t > last_run + 2.4f) {
      EXPECT_EQ(speed, 1.0f) << "walking at " << t;
    }
  }

  // The player stands still: within 2.5 m it stops, idle.
  tw.run_for(6.0);
  // Closing from 4 m to 2.5 m takes about 1.5 s at 1 m/s, well within the six seconds given.
  EXPECT_LE(flat_distance(n.position(), level->player_feet()), 2.5f);
  EXPECT_EQ(n.ai->movement.speedAmt, 0.0f);
  EXPECT_EQ(n.anim_state(), 0);
}

TEST(AiPatrol, AnOrderedMoveRunsThereAndAPatrollerThenStandsWatchWithThePointAsHome) {
  TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{0, 0, 0}, {0, 0, 6}});
  Npc n = level->npc("Walker", {0, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.movement.runSpeed = 4;
  });
  tw.run_for(1.0);
  ASSERT_TRUE(n.ai->routine_running("Patrol"));
  // The point lies 15 m to the side of the route, so patrolling cannot bring the NPC near it. Both
  // flags are checked before another frame runs, so the call itself has to set them.
  n.ai->GoToPosition({15, 0, -5}, true);
  EXPECT_TRUE(n.ai->orders.orderedMove);
  EXPECT_TRUE(n.ai->movement.cancelRotate);
  tw.run_for(0.4);
  EXPECT_EQ(n.ai->movement.speedAmt, 4.0f) << "it runs to the point";
  tw.run_for(8.0);
  EXPECT_FALSE(n.ai->routine_running("Patrol"));
  EXPECT_TRUE(n.ai->routine_running("StandWatch"));
  EXPECT_EQ(n.ai->movement.startPosition, Vec3(15, 0, -5));
  EXPECT_LT(flat_distance(n.position(), {15, 0, -5}), 2.5f);
  // A second look tells waiting from passing through: a resumed patrol would have taken it back
  // towards x = 0.
  tw.run_for(2.0);
  EXPECT_LT(flat_distance(n.position(), {15, 0, -5}), 2.5f) << "and waits there";
}

TEST(AiPatrol, WhileAnAttackIsUnderWayNeitherRoutineMovesTheNpc) {
  for (bool patrolling : {false, true}) {
    SCOPED_TRACE(patrolling ? "patrol" : "watch");
    TestWorld tw;
    auto level = make_level(tw);
    game::WaypointGroup& route = level->route("Route", {{10, 0, 0}, {10, 0, 10}});
    Npc n = level->npc("Guard", {0, 0, 0}, [&](AI& ai) {
      if (patrolling) ai.patrol.waypointGroup = &route;
    });
    tw.run_for(0.2);
    // A guard already at home would stand still anyway and prove nothing. About 11 m away it has a
    // reason to walk, and only the attack holds it back.
    if (!patrolling) n.agent->warp({8, 0, 8});  // away from home
    // The patroller may already be walking. With the agent stopped first, movement after this
    // point has to come from the routine.
    n.agent->set_stopped(true);
    n.ai->combat.attackTime = level->now() + 3;
    const Vec3 held = n.position();
    // Ends 0.2 s before the attack time. The next run goes on to 4.3 s, which leaves 1.3 s to
    // cover the half metre.
    tw.run_for(2.8);
    EXPECT_LT(flat_distance(n.position(), held), 0.01f);
    tw.run_for(1.5);
    EXPECT_GT(flat_distance(n.position(), held), 0.5f) << "it moves again once the attack time is past";
  }
}

TEST(AiPatrol, RandomWaypointsAreGeneratedAroundTheSpawnPointAndPatrolled) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Wanderer", {0, 0, 0}, [](AI& ai) {
    ai.patrol.RandomPatrol = true;
    ai.patrol.numberOfChildren = 4;
    ai.patrol.radius = 6;
  });
  tw.run_for(0.7);  // spawn at 0.1 s, generation 0.5 s later
  AI& ai = *n.ai;
  ASSERT_TRUE(ai.patrol.NewWayPointGroup);
  EXPECT_TRUE(ai.patrol.BlockRandomPatrol);
  game::WaypointGroup* group = ai.patrol.waypointGroup.get();
  ASSERT_NE(group, nullptr);
  // The group in use has to be the one on the generated object, not some other route.
  EXPECT_EQ(&group->object(), ai.patrol.NewWayPointGroup.get());
  EXPECT_EQ(group->count(), 4) << "every attempt on an open floor finds the mesh";
  // The limit is twice the radius: this checks that the points lie around the spawn point, not
  // exactly how the radius is applied.
  for (const auto& w : group->waypoints()) EXPECT_LE(flat_distance(w->position(), {0, 0, 0}), 12.0f);
  tw.frame();
  EXPECT_FALSE(ai.patrol.ChildNewWayPointGroup) << "the template goes at the end of the frame";
  EXPECT_EQ(n.object->get_components<engine::AudioSource>().size(), 25u) << "one set-up per waypoint";
  tw.run_for(0.5);
  EXPECT_TRUE(ai.routine_running("Patrol")) << "the re-run set-up spawns it again onto the new route";
  EXPECT_EQ(index_in(*group, ai.patrol.curWayPoint.get()), 0);
  // If the second set-up generated waypoints again, the route just made would be replaced in its
  // turn.
  EXPECT_FALSE(ai.routine_running("GenerateWaypoints"));
}

TEST(AiPatrol, AnEmptyGeneratedRouteCountsAsGoneAndThePatrollerStandsWatch) {
  TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{0, 0, 0}, {0, 0, 6}});
  Npc n = level->npc("Walker", {0, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.patrol.RandomPatrol = true;
    ai.patrol.numberOfChildren = 0;  // no point is ever found
  });
  // Falls between the spawn at about 0.1 s and the generation 0.5 s later, so the patrol is still
  // on the fixed route.
  tw.run_for(0.4);
  ASSERT_TRUE(n.ai->routine_running("Patrol"));
  tw.run_for(1.0);
  // The patroller does hold a group, one without waypoints, so the routine has to go by the count
  // and not by whether a group is set.
  ASSERT_NE(n.ai->patrol.waypointGroup.get(), &route);
  EXPECT_EQ(n.ai->patrol.waypointGroup->count(), 0);
  EXPECT_FALSE(n.ai->routine_running("Patrol"));
  EXPECT_TRUE(n.ai->routine_running("StandWatch"));
}

TEST(AiPatrol, PickNextWaypointNeverLeavesTheRoute) {
  TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{0, 0, 0}, {0, 0, 6}, {6, 0, 6}});
  Npc n = level->npc("Walker", {0, 0, 0}, [&](AI& ai) { ai.patrol.waypointGroup = &route; });
  const auto list = route.waypoints();
  struct Case {
    bool backwards;
    int32_t from;
    int expected;  // -1: none
    bool backwards_after;
  };
  // With waypoints 0 to 2, forwards from 2 turns round and gives 1, and backwards from 0 turns
  // round and gives 1. Forwards from 7 turns round too but still gives none.
  const Case cases[] = {
      {false, 0, 1, false}, {false, 2, 1, true},  {true, 2, 1, true},  {true, 0, 1, false},
      {false, -1, 0, false},  // not in the group: going forwards gives waypoint 0
      {true, -1, -1, true},   // backwards from -1 would be -2: none
      {false, 7, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.backwards ? "backwards from " : "forwards from ") << c.from);
    // The direction is both input and result of the call, so each case sets it afresh; otherwise a
    // turn in one case would carry over into the next.
    n.ai->patrol.countBackwards = c.backwards;
    const engine::Ref<engine::Transform> next = n.ai->PickNextWaypoint(c.from);
    EXPECT_EQ(next.get(), c.expected < 0 ? nullptr : list[size_t(c.expected)].get());
    EXPECT_EQ(n.ai->patrol.countBackwards, c.backwards_after);
  }
  // Two of the cases find no waypoint, backwards from -1 and forwards from 7, yet they add up to
  // one error.
  EXPECT_EQ(tw.log.count_level(engine::LogLevel::Error), 1) << "logged once";
}

TEST(AiPatrol, NpcsThatStartTogetherSpreadTheirStepsOverTheStep) {
  // Each step of a patrol ends in its patrol line; with no delay and a sure chance, the time of
  // the last line is the time of the last step.
  TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{-30, 0, 20}, {30, 0, 20}});
  constexpr int kNpcs = 36;
  std::vector<Npc> npcs;
  for (int i = 0; i < kNpcs; ++i) {
    // Places them 2 m apart in a six by six grid; i / 6 is a whole-number division. NPC 8 stands
    // at x = 2 * 2 - 5 = -1, z = 1 * 2 = 2.
    npcs.push_back(level->npc("Walker" + std::to_string(i), {float(i % 6) * 2 - 5, 0, float(i / 6) * 2}, [&](AI& ai) {
      ai.patrol.waypointGroup = &route;
      ai.voice.patrolSnds = {clip("line")};
      ai.voice.patrolDelay = 0;
      ai.voice.patrolChance = 1;
    }));
  }
  while (!npcs[0].ai->routine_running("Patrol") && tw->time().time < 1) tw.frame();
  for (const Npc& n : npcs) ASSERT_TRUE(n.ai->routine_running("Patrol")) << "they start in the same frame";
  const double start = tw->time().time;

  std::vector<std::vector<double>> steps(kNpcs);
  std::vector<float> last(kNpcs, 0);
  int busiest = 0;
  // Three seconds hold ten steps of 0.3 s. As the first may take up to 0.3 s to come, nine are
  // expected of each NPC below.
  while (tw->time().time < start + 3) {
    tw.frame();
    int in_frame = 0;
    for (int i = 0; i < kNpcs; ++i) {
      // An exact comparison is right here: the value is a time stamp watched for change, and an
      // unchanged one means that no step ended in this frame.
      if (npcs[size_t(i)].ai->voice.lastPatrolTime == last[size_t(i)]) continue;
      last[size_t(i)] = npcs[size_t(i)].ai->voice.lastPatrolTime;
      steps[size_t(i)].push_back(tw->time().time);
      ++in_frame;
    }
    busiest = std::max(busiest, in_frame);
  }
  // 36 NPCs over the six phases of a step: about six a frame.
  EXPECT_LE(busiest, 9) << "no frame carries every patrol";
  const double frame = tw.frame_time();
  for (int i = 0; i < kNpcs; ++i) {
    SCOPED_TRACE(testing::Message() << "NPC " << i);
    ASSERT_GE(steps[size_t(i)].size(), 9u);
    EXPECT_LE(steps[size_t(i)][0] - start, 0.3 + frame) << "the first step comes within one step's time";
    for (size_t k = 1; k < steps[size_t(i)].size(); ++k) {
      // Times are taken once a frame, so a gap may be off by a frame; the 1e-6 absorbs rounding.
      EXPECT_NEAR(steps[size_t(i)][k] - steps[size_t(i)][k - 1], 0.3, frame + 1e-6) << "then every 0.3 s";
    }
  }
}

TEST(WaypointGroup, TheRouteIsReadInPlaceAndAfreshAtEveryCall) {
  TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& children = level->route("Children", {{0, 0, 0}, {0, 0, 6}, {6, 0, 6}});
  // Both the list's address and its storage are kept: the first shows that the same list is
  // returned, the second that it was not reallocated.
  const auto* list = &children.waypoints();
  const auto* entries = list->data();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(&children.waypoints(), list);
    EXPECT_EQ(children.waypoints().data(), entries) << "no new list at a call";
  }
  // No frame runs between this and the count, so the waypoint has to be left out while its object
  // is still waiting to be removed.
  tw->destroy(children.transform().children()[1]->object());
  EXPECT_EQ(children.count(), 2) << "a waypoint on its way out is left out at once";

  SceneObject& listed_object = tw.make("Listed");
  auto& listed = listed_object.add_component<game::WaypointGroup>();
  // Index 1 was the one destroyed, so the front and the back are waypoints that still exist.
  listed.wayPoints = {list->front(), list->back()};
  EXPECT_EQ(&listed.waypoints(), &listed.wayPoints) << "a listed route is the list itself";
}
