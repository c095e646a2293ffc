// Agents on the small baked level: walking, stopping, link crossing by area mask, halting at
// links with traversal off, and the calls on agents that are disabled or off the mesh.
#include "engine/nav/nav_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "engine/core/transform.h"
#include "nav_test_level.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Walks agents through a simulated level frame by frame and checks where they stand, how fast they
// go and what they answer on the way. A test, or a single case of a table, builds its own world,
// makes the level and only then adds an agent. The helper positions the object before adding the
// component, because tests expect the agent to be on the mesh at once, without a frame having run.
// Time passes only through the world's frame calls, so the state between two of them can be
// inspected and changed freely.
NavAgent& add_agent(TestWorld& tw, glm::vec3 at, int32_t mask) {
  SceneObject& o = tw.make("Agent");
  o.transform().set_position(at);
  auto& agent = o.add_component<NavAgent>();
  agent.set_area_mask(mask);
  return agent;
}

// Leaves height out, so differences in y between the object and the point it is compared with
// don't count as distance.
float horizontal_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

TEST(NavAgentScene, WalksBrakesAtTheStoppingDistanceFacingItsWayAndHaltsWhenStopped) {
  TestWorld tw;
  nav_test::make_level(tw);
  NavAgent& agent = add_agent(tw, nav_test::kOnFloor, kAllNavAreas);
  agent.stopping_distance = 1.0f;
  agent.transform().set_forward({-1, 0, 0});  // facing away from where it will go
  const glm::vec3 goal{3, 0, 0};
  ASSERT_TRUE(agent.on_navmesh());
  ASSERT_TRUE(agent.set_destination(goal));
  EXPECT_EQ(agent.path_status(), NavPathStatus::Complete);
  EXPECT_NEAR(agent.remaining_distance(), 8.0f, 0.1f);

  tw.run_for(0.5);
  // The angle is measured from the starting direction, -x. acos gives at most 180 degrees, so this
  // works only while the agent is still turning towards +x.
  const float turned = glm::degrees(std::acos(glm::dot(agent.transform().forward(), glm::vec3(-1, 0, 0))));
  EXPECT_NEAR(turned, agent.angular_speed * 0.5f, 3.0f) << "turns at its angular speed";

  float top_speed = 0;
  tw.run_for(1.0);
  top_speed = glm::length(agent.velocity());
  EXPECT_NEAR(top_speed, agent.speed, 0.05f) << "accelerated to its speed";

  agent.set_stopped(true);
  tw.run_for(0.2);
  // At 3.5 m/s and 8 m/s², 0.2 s of braking leaves 3.5 - 1.6 = 1.9 m/s.
  EXPECT_NEAR(glm::length(agent.velocity()), agent.speed - 0.2f * agent.acceleration, 0.2f) << "brakes, not halts";
  tw.run_for(0.4);  // 3.5 m/s at 8 m/s² takes under half a second to brake
  const glm::vec3 halted = agent.transform().position();
  tw.run_for(0.5);
  EXPECT_LT(glm::length(agent.velocity()), 1e-4f);
  EXPECT_LT(glm::length(agent.transform().position() - halted), 1e-4f);
  // Stopping keeps the path, which is why the agent can go on below without a new destination.
  EXPECT_TRUE(agent.has_path());

  agent.set_stopped(false);
  float last_speed = 0;  // the speed just before coming to rest
  // The frame limit turns an agent that never arrives into a failed check instead of an endless
  // loop.
  for (int i = 0; i < 600 && agent.has_path(); ++i) {
    tw.frame();
    const float v = glm::length(agent.velocity());
    top_speed = std::max(top_speed, v);
    // The speed is already zero in the frame where the agent comes to rest, so the last value
    // above zero is kept to show how gently it arrived.
    if (v > 0) last_speed = v;
  }
  EXPECT_LT(last_speed, 1.5f) << "slowed down on the way in";
  EXPECT_FALSE(agent.has_path()) << "came to rest";
  EXPECT_LE(top_speed, agent.speed + 1e-3f);
  EXPECT_NEAR(horizontal_distance(agent.transform().position(), goal), agent.stopping_distance, 0.05f);
  // Exact zero is expected: at rest the velocity is cleared, not merely small.
  EXPECT_EQ(glm::length(agent.velocity()), 0.0f);
  EXPECT_GT(agent.transform().forward().x, 0.99f) << "turned to face +x, where it went";
}

// A walking agent keeps its corners and moves its point ahead of its corridor's between polygon
// crossings: what it is asked mid-walk must still be measured from where it is, and a new
// destination must turn it at once.
TEST(NavAgentScene, AWalkingAgentAnswersFromWhereItIsAndTurnsForANewDestination) {
  TestWorld tw;
  nav_test::make_level(tw);
  NavAgent& agent = add_agent(tw, {-8, 0, -6}, kAllNavAreas);
  const glm::vec3 goal{8, 0, -6};  // straight along the floor, past the platform's side
  ASSERT_TRUE(agent.set_destination(goal));
  for (int i = 0; i < 120; ++i) {
    tw.frame();
    const glm::vec3 at = agent.transform().position();
    // The straight-line distance is the right answer only because this route has no corners; a
    // path around something would be longer. Checking in every frame covers the stretches between
    // polygon crossings too.
    ASSERT_NEAR(agent.remaining_distance(), horizontal_distance(at, goal), 1e-3f) << "frame " << i;
  }
  const glm::vec3 back{-8, 0, -6};
  ASSERT_TRUE(agent.set_destination(back));
  tw.run_for(1.0);
  // One second is enough to turn round: about 0.44 s to brake from 3.5 m/s at 8 m/s², and the rest
  // to pick up speed the other way.
  EXPECT_LT(agent.velocity().x, -1.0f) << "heads back towards -x";
  EXPECT_NEAR(agent.remaining_distance(), horizontal_distance(agent.transform().position(), back), 1e-3f);
  agent.reset_path();
  // Taken right after the reset, with no frame between. Dropping the path halts the agent on the
  // spot, unlike set_stopped, which lets it brake over some distance.
  const glm::vec3 stood = agent.transform().position();
  tw.run_for(0.5);
  EXPECT_LT(horizontal_distance(agent.transform().position(), stood), 1e-4f) << "stands where it was";
  ASSERT_TRUE(agent.set_destination(goal));
  tw.run_for(1.0);
  EXPECT_GT(agent.velocity().x, 1.0f);
}

// A stopped agent that has come to rest skips its steps until something they read changes;
// each change must be answered as a step would have answered it.
TEST(NavAgentScene, AStoppedAgentAtRestAnswersEachChange) {
  // "apply" makes one change to an agent at rest, and "check" looks at it some frames later, given
  // the position it had been resting at.
  struct Case {
    const char* change;
    std::function<void(NavAgent&)> apply;
    std::function<void(NavAgent&, glm::vec3 rested)> check;
  };
  const std::vector<Case> cases = {
      {"a nudge smaller than the agent tells from its own moves is put back",
       [](NavAgent& a) { a.transform().set_position(a.transform().position() + glm::vec3(5e-4f, 0, 0)); },
       [](NavAgent& a, glm::vec3 rested) { EXPECT_EQ(a.transform().position(), rested); }},
      {"a push further is taken as where it stands now",
       [](NavAgent& a) { a.transform().set_position(a.transform().position() + glm::vec3(0.5f, 0, 0)); },
       [](NavAgent& a, glm::vec3 rested) {
         EXPECT_NEAR(a.transform().position().x, rested.x + 0.5f, 1e-4f);
         EXPECT_TRUE(a.has_path());
       }},
      {"a stopping distance that reaches the destination ends the path",
       [](NavAgent& a) { a.stopping_distance = 20; },
       [](NavAgent& a, glm::vec3) { EXPECT_FALSE(a.has_path()); }},
      {"a mask that admits none of the mesh ends the path",
       [](NavAgent& a) { a.set_area_mask(0); },
       [](NavAgent& a, glm::vec3) { EXPECT_FALSE(a.has_path()); }},
      {"a path reset is kept",
       [](NavAgent& a) { a.reset_path(); },
       [](NavAgent& a, glm::vec3 rested) {
         EXPECT_FALSE(a.has_path());
         EXPECT_EQ(a.transform().position(), rested);
       }},
      {"resumed, it walks on",
       [](NavAgent& a) { a.set_stopped(false); },
       [](NavAgent& a, glm::vec3 rested) { EXPECT_GT(horizontal_distance(a.transform().position(), rested), 0.05f); }},
      {"a new destination is planned and walked to once resumed",
       [](NavAgent& a) {
         // The destination is set while the agent is still stopped, so planning must work at rest
         // and the walk must wait for the second call.
         a.set_destination({-8, 0, 2});
         a.set_stopped(false);
       },
       [](NavAgent& a, glm::vec3 rested) {
         EXPECT_LT(a.transform().position().x, rested.x - 0.05f);
         // The remaining distance must belong to the new destination; a leftover from the old path
         // would be measured to (3, 0, 0).
         EXPECT_NEAR(a.remaining_distance(), horizontal_distance(a.transform().position(), {-8, 0, 2}), 0.1f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TestWorld tw;
    nav_test::make_level(tw);
    NavAgent& agent = add_agent(tw, nav_test::kOnFloor, kAllNavAreas);
    ASSERT_TRUE(agent.set_destination({3, 0, 0}));
    tw.run_for(0.5);
    agent.set_stopped(true);
    // Far longer than the agent needs to brake, so it is truly at rest.
    tw.run_for(1.5);
    const glm::vec3 rested = agent.transform().position();
    // Steps are skipped only at rest, so a case that began while the agent was still moving would
    // prove nothing.
    ASSERT_EQ(agent.velocity(), glm::vec3(0));
    c.apply(agent);
    tw.frames(20);
    c.check(agent, rested);
  }
}

// One agent per mask sent from the floor to the platform: which link, if any, it crosses.
TEST(NavAgentScene, CrossesOnlyTheLinksItsMaskAdmits) {
  // An empty crossed_area means that no link is open to this mask, and the path is then expected
  // to be partial.
  struct Case {
    const char* what;
    int32_t mask;
    std::optional<int> crossed_area;
  };
  // Bit n of a mask admits area n. -1021 is -1024 + 3: bits 0 and 1, plus every bit from 10 up.
  // -1017 is -1024 + 7 and so adds bit 2, while the climber adds bit 4 by hand.
  const Case cases[] = {
      {"jumper", -1017, nav_test::kJump},        // admits 2
      {"climber", -1021 | (1 << 4), nav_test::kClimb},
      {"walker", -1021, std::nullopt},           // admits neither
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    nav_test::Level level = nav_test::make_level(tw);
    NavAgent& agent = add_agent(tw, nav_test::kOnFloor, c.mask);
    // A destination that can't be reached in full is still accepted: the walker gets true here and
    // a partial path.
    ASSERT_TRUE(agent.set_destination(nav_test::kOnPlatform));
    EXPECT_EQ(agent.path_status(), c.crossed_area ? NavPathStatus::Complete : NavPathStatus::Partial);

    std::set<int> areas_seen;
    const NavLink* owner_seen = nullptr;
    float highest = -1;
    for (int i = 0; i < 900; ++i) {
      tw.frame();
      if (auto link = agent.current_link()) {
        // A set collects areas over the whole walk, so crossing a second kind of link would show
        // up even if the agent still arrived.
        areas_seen.insert(link->area);
        owner_seen = link->owner.get();
      }
      // The peak height is tracked because the final position alone would miss an agent that went
      // up and came down again.
      highest = std::max(highest, agent.transform().position().y);
    }
    const glm::vec3 at = agent.transform().position();
    if (c.crossed_area) {
      EXPECT_EQ(areas_seen, std::set<int>{*c.crossed_area});
      EXPECT_EQ(owner_seen, *c.crossed_area == nav_test::kJump ? level.jump : level.climb);
      EXPECT_LT(glm::length(at - nav_test::kOnPlatform), 0.1f) << at.x << " " << at.y << " " << at.z;
    } else {
      EXPECT_TRUE(areas_seen.empty());
      EXPECT_LT(highest, 0.05f) << "never left the floor";
      EXPECT_TRUE(at.x < 4.0f || std::abs(at.z) > 3.0f) << "waits beside the platform: " << at.x << " " << at.z;
    }
    // Holds for the walker too: reaching the end of a partial path ends it just as arriving does.
    EXPECT_FALSE(agent.has_path()) << "at the end of its path";
  }
}

// With traversal off the agent halts on the link with its data readable; it goes on when
// traversal is turned on, or when code moves it across and completes the link.
TEST(NavAgentScene, HaltsOnALinkUntilLetGo) {
  enum class LetGo { TraversalOn, CompleteLink };
  for (LetGo let_go : {LetGo::TraversalOn, LetGo::CompleteLink}) {
    SCOPED_TRACE(let_go == LetGo::TraversalOn ? "traversal turned on" : "link completed by code");
    TestWorld tw;
    nav_test::Level level = nav_test::make_level(tw);
    NavAgent& agent = add_agent(tw, nav_test::kOnFloor, -1017);
    agent.auto_traverse_links = false;
    // The higher speed and acceleration shorten the approach and let the agent stop close to the
    // link's start.
    agent.speed = 6;
    agent.acceleration = 60;
    ASSERT_TRUE(agent.set_destination(nav_test::kOnPlatform));
    for (int i = 0; i < 600 && !agent.on_link(); ++i) tw.frame();
    ASSERT_TRUE(agent.on_link());

    // Holds its own copy of the link data, so the ends stay readable while the agent's state
    // changes below.
    const std::optional<NavLinkData> link = agent.current_link();
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->owner.get(), level.jump);
    EXPECT_EQ(link->area, nav_test::kJump);
    EXPECT_LT(glm::length(link->start - level.jump->world_start()), 0.5f);
    EXPECT_LT(glm::length(link->end - level.jump->world_end()), 0.5f);
    EXPECT_LT(horizontal_distance(agent.transform().position(), link->start), 0.15f) << "halted at the start";

    const glm::vec3 waiting = agent.transform().position();
    tw.run_for(1.0);
    EXPECT_TRUE(agent.on_link());
    EXPECT_EQ(agent.transform().position(), waiting);
    EXPECT_EQ(glm::length(agent.velocity()), 0.0f);
    // Asking again for the same destination must not replan, or the agent would lose the link it
    // is waiting on.
    EXPECT_TRUE(agent.set_destination(nav_test::kOnPlatform)) << "the same destination again changes nothing";
    EXPECT_TRUE(agent.on_link());

    if (let_go == LetGo::TraversalOn) {
      agent.auto_traverse_links = true;
      tw.frames(3);
      EXPECT_TRUE(agent.on_link()) << "crossing takes a while";
      EXPECT_NEAR(glm::length(agent.velocity()), agent.speed, 1e-3f);
    } else {
      // With traversal off, the caller does the crossing: first put the object at the far end,
      // then tell the agent that the link is done.
      agent.transform().set_position(link->end);
      agent.complete_link();
      EXPECT_FALSE(agent.on_link());
      EXPECT_FALSE(agent.current_link().has_value());
    }
    tw.run_for(3.0);
    EXPECT_FALSE(agent.on_link());
    EXPECT_LT(glm::length(agent.transform().position() - nav_test::kOnPlatform), 0.1f);
  }
}

TEST(NavAgentScene, DisabledOrOffMeshAgentsIgnoreMovementCallsAndLogOnce) {
  TestWorld tw;
  nav_test::make_level(tw);
  NavAgent& agent = add_agent(tw, {0, 0.7f, 0}, kAllNavAreas);
  agent.base_offset = 0.5f;
  ASSERT_TRUE(agent.on_navmesh());
  // The starting height of 0.7 is gone because adding the component already placed the agent,
  // before base_offset was changed. The new offset shows only after the agent is enabled again.
  EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.05f) << "snapped onto the mesh (offset set later)";

  agent.set_enabled(false);
  EXPECT_FALSE(agent.on_navmesh());
  EXPECT_FALSE(agent.set_destination({3, 0, 3}));
  agent.set_stopped(true);
  agent.set_stopped(false);
  EXPECT_FALSE(agent.stopped());
  EXPECT_EQ(tw.log.count("NavAgent on 'Agent': set_destination ignored, the agent is disabled"), 1);
  // Three calls were ignored, set_destination once and set_stopped twice, but just one warning is
  // expected.
  EXPECT_EQ(tw.log.count_level(LogLevel::Warning), 1) << "logged once";
  // These are stored and apply later.
  agent.speed = 1.5f;
  agent.acceleration = 60;
  // 256 is 1 << 8, so only area 8 is admitted.
  agent.set_area_mask(256);
  agent.auto_traverse_links = false;
  EXPECT_EQ(agent.area_mask(), 256);

  agent.set_enabled(true);
  // The agent is placed even though its mask admits none of this mesh: the mask limits planning,
  // not where the agent may stand.
  ASSERT_TRUE(agent.on_navmesh()) << "enabling puts it back on the nearest polygon";
  EXPECT_NEAR(agent.transform().position().y, 0.5f, 0.05f) << "the object stands base_offset above the mesh";
  EXPECT_FALSE(agent.set_destination({3, 0, 3})) << "mask 256 admits only water, and there is none";

  SceneObject& far = tw.make("FarAway");
  far.transform().set_position({50, 0, 50});
  NavAgent& lost = far.add_component<NavAgent>();
  EXPECT_FALSE(lost.on_navmesh());
  EXPECT_FALSE(lost.set_destination({0, 0, 0}));
  lost.set_stopped(true);
  EXPECT_EQ(tw.log.count("NavAgent on 'FarAway': set_destination ignored, the agent is not on the navmesh"), 1);
  // One warning for each of the two agents. The destination refused because of the mask added
  // none.
  EXPECT_EQ(tw.log.count_level(LogLevel::Warning), 2);
  EXPECT_FALSE(lost.warp({40, 0, 40}));
  // A warp to a point on the mesh attaches an agent that never had a place on it, while the failed
  // warp before leaves it able to try again.
  EXPECT_TRUE(lost.warp({1, 0, 1}));
  EXPECT_TRUE(lost.on_navmesh());
  EXPECT_TRUE(lost.set_destination({2, 0, 2}));
}

}  // namespace
