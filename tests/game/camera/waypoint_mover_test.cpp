// Waypoint movers: travel, the advance radius, swinging across a waypoint at large steps,
// looking at a target (level with IgnoreY), retargeting, and both component names.
#include <gtest/gtest.h>

#include "engine/math/quat.h"
#include "game/camera/waypoint_mover.h"
#include "support/test_world.h"

using namespace engine;
using game::CamSystem;
using game::WaypointMover;
using game::WaypointSystem;

namespace {

// Steps a mover through fixed frames in a small test world and checks its index, position and
// heading. Rig owns the world and keeps plain pointers to the body and its mover, so both are
// usable only while the Rig lives. point() creates an object and appends a reference to it, which
// makes the order of the calls the order of travel. Being a template, Rig lets the same checks run
// on either component type.
template <typename Mover>
struct Rig {
  testing_support::TestWorld tw;
  SceneObject* body = nullptr;
  Mover* mover = nullptr;
  explicit Rig(float frame_time = 0.1f) : tw(frame_time) {
    body = &tw.make("Body");
    mover = &body->template add_component<Mover>();
  }
  SceneObject& point(Vec3 p) {
    SceneObject& w = tw.make("wp");
    w.transform().set_position(p);
    mover->waypoints.emplace_back(&w);
    return w;
  }
};

template <typename Mover>
void travels_the_loop_in_order() {
  Rig<Mover> r;
  r.point({0, 0, 1});
  r.point({1, 0, 1});
  r.mover->speed = 1;
  r.tw.frames(9);
  EXPECT_EQ(r.mover->currentWaypointIndex, 0);  // 0.9 m travelled; 0.1 m left is not "less than 0.1"
  // The tenth frame brings the body to the first point and the index moves on. The second leg runs
  // along x alone, so z still reads 1 afterwards.
  r.tw.frames(2);
  EXPECT_EQ(r.mover->currentWaypointIndex, 1);
  EXPECT_NEAR(r.body->transform().position().z, 1.0, 1e-4);
}

}  // namespace

TEST(WaypointMover, BothNamesTravelTheLoopInOrder) {
  travels_the_loop_in_order<WaypointSystem>();
  travels_the_loop_in_order<CamSystem>();
  EXPECT_EQ(TypeRegistry::instance().find("WaypointSystem")->all_fields().size(),
            TypeRegistry::instance().find("CamSystem")->all_fields().size());
}

TEST(WaypointMover, SpeedZeroStillTurnsToTheTarget) {
  Rig<WaypointSystem> r;
  r.point({0, 0, 5});
  r.mover->speed = 0;
  SceneObject& target = r.tw.make("Target");
  // The waypoint lies along +z and the target along +x, so a forward x near 1 shows that the
  // target, not the waypoint, sets the heading.
  target.transform().set_position({10, 0, 0});
  r.mover->targetObject = &target;
  r.tw.frames(60);
  EXPECT_EQ(r.body->transform().position(), Vec3(0, 0, 0));
  EXPECT_NEAR(r.body->transform().forward().x, 1, 1e-3);
}

TEST(WaypointMover, LargeStepsSwingAcrossASingleWaypointWithoutAdvancing) {
  Rig<WaypointSystem> r(0.1f);
  r.point({0, 0, 1.05f});
  // From 0.9 the point is 0.15 m ahead and from 1.2 it is 0.15 m behind, so both ends of the swing
  // stay outside the 0.1 m radius.
  r.mover->speed = 3;  // 0.3 m a frame: never within 0.1 m of the point
  std::vector<float> zs;
  for (int i = 0; i < 8; ++i) {
    r.tw.frame();
    zs.push_back(r.body->transform().position().z);
  }
  EXPECT_EQ(r.mover->currentWaypointIndex, 0);
  // 0.3, 0.6, 0.9, 1.2, then back and forth across 1.05.
  EXPECT_NEAR(zs[3], 1.2f, 1e-4);
  EXPECT_NEAR(zs[4], 0.9f, 1e-4);
  EXPECT_NEAR(zs[5], 1.2f, 1e-4);
}

TEST(WaypointMover, IgnoreYSettlesLevelFacingTheTargetsDirection) {
  Rig<WaypointSystem> r;
  SceneObject& target = r.tw.make("Target");
  // From the origin the level direction is (0, 0, 1). With height included it is (0, 20, 10) /
  // 22.36, whose y is about 0.89, hence the 0.8 bound below.
  target.transform().set_position({0, 20, 10});
  r.mover->targetObject = &target;
  r.tw.frames(100);
  const Vec3 f = r.body->transform().forward();
  EXPECT_NEAR(f.y, 0, 1e-4);
  EXPECT_NEAR(f.z, 1, 1e-4);
  r.mover->IgnoreY = false;
  r.tw.frames(100);
  EXPECT_GT(r.body->transform().forward().y, 0.8f);
}

TEST(WaypointMover, NewtargetWayPointReplacesTheCurrentEntryForLaterRounds) {
  Rig<WaypointSystem> r;
  r.point({0, 0, 1});
  r.point({0, 0, 2});
  SceneObject& detour = r.tw.make("Detour");
  detour.transform().set_position({3, 0, 0});
  r.mover->currentWaypointIndex = 1;
  r.mover->NewtargetWayPoint(Ref<SceneObject>(detour));
  EXPECT_EQ(r.mover->waypoints[1].get(), &detour);
  EXPECT_EQ(r.mover->waypoints.size(), 2u);
  WaypointSystem& empty = r.tw.make("Empty").add_component<WaypointSystem>();
  empty.NewtargetWayPoint(Ref<SceneObject>(detour));  // an empty list: ignored, logged once
  empty.NewtargetWayPoint(Ref<SceneObject>(detour));
  EXPECT_EQ(r.tw.log.count_level(LogLevel::Error), 1);
}

TEST(WaypointMover, AnIndexOutsideTheListIsWrappedAndAMissingWaypointSkipsTravel) {
  Rig<WaypointSystem> r;
  r.point({0, 0, 1});
  SceneObject& gone = r.point({0, 0, 2});
  // With two waypoints, 5 wraps to 5 % 2 = 1.
  r.mover->currentWaypointIndex = 5;
  r.tw.frame();
  EXPECT_EQ(r.mover->currentWaypointIndex, 1);
  r.tw->destroy(gone);
  // One frame passes after the destroy before the reference position is taken; from then on the
  // body must hold still.
  r.tw.frame();
  const Vec3 before = r.body->transform().position();
  r.tw.frames(3);
  EXPECT_EQ(r.body->transform().position(), before);
  EXPECT_TRUE(r.tw.log.contains_substring("waypoint 1 is missing"));
}
