// Thrown bodies: flight under gravity, stopping at contacts, and trigger events on the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_test_world.h"

namespace physics_test {
namespace {

constexpr float kBodySkin = 0.005f;

struct Throw {
  Throw() {
    pw.floor();
    wall = &pw.box("wall", {4, 3, 0}, {1, 6, 10});  // face at x = 3.5
    SceneObject& o = pw.object("stone", {0, 4, 0});
    stone = &o.add_component<SphereCollider>();
    stone->set_radius(0.25f);
    body = &o.add_component<Rigidbody>();
    body->velocity = {5, 0, 0};
  }
  glm::vec3 where() const { return stone->transform().position(); }
  PhysicsWorld pw;
  BoxCollider* wall = nullptr;
  SphereCollider* stone = nullptr;
  Rigidbody* body = nullptr;
};

TEST(Rigidbody, AThrownBodyStopsAtTheWallAndDropsToTheFloor) {
  Throw t;
  t.pw.tw.run_for(0.3);
  EXPECT_NEAR(t.where().x, 1.5f, 0.05f);  // flying: 5 m/s for 0.3 s
  EXPECT_LT(t.where().y, 4.0f);
  t.pw.tw.run_for(2);
  EXPECT_NEAR(t.where().x, 3.5f - 0.25f - kBodySkin, 0.01f);
  EXPECT_NEAR(t.where().y, 0.25f + kBodySkin, 0.01f);
  EXPECT_EQ(t.body->velocity, glm::vec3(0));  // at rest on the floor
}

TEST(Rigidbody, KinematicOrIgnoringBodiesAreNotStopped) {
  {
    Throw t;
    t.body->set_kinematic(true);
    t.pw.tw.run_for(1);
    EXPECT_EQ(t.where(), glm::vec3(0, 4, 0));
  }
  {
    Throw t;
    t.pw.physics->ignore_collision(*t.stone, *t.wall);
    t.pw.tw.run_for(1.2);
    EXPECT_GT(t.where().x, 4.0f);  // into the wall it ignores, down to the floor
    EXPECT_NEAR(t.where().y, 0.25f + kBodySkin, 0.01f);
  }
}

TEST(Rigidbody, ABodyMadeKinematicInFlightHangsUntilReleased) {
  Throw t;
  t.pw.tw.run_for(0.2);
  t.body->set_kinematic(true);
  const glm::vec3 caught = t.where();
  t.pw.tw.run_for(0.5);
  EXPECT_EQ(t.where(), caught);
  // Released while its object is off, it flies on once the object is back.
  t.stone->object().set_active(false);
  t.body->set_kinematic(false);
  t.pw.tw.run_for(0.2);
  EXPECT_EQ(t.where(), caught);
  t.stone->object().set_active(true);
  t.pw.tw.run_for(0.2);
  EXPECT_GT(t.where().x, caught.x + 0.5f);
  EXPECT_LT(t.where().y, caught.y);
}

TEST(Rigidbody, AThrownBodyEntersTriggersOnItsWay) {
  Throw t;
  BoxCollider& zone = t.pw.box("zone", {2, 3, 0}, {1, 4, 4});
  zone.set_trigger(true);
  t.pw.log_on(zone.object());
  t.pw.log_on(t.stone->object());
  t.pw.tw.run_for(2);
  std::vector<std::string> seen;
  for (const std::string& e : t.pw.events) seen.push_back(e.substr(e.find(' ') + 1));
  EXPECT_THAT(seen, ::testing::ElementsAre("zone enter stone", "stone enter zone", "zone exit stone",
                                           "stone exit zone"));
}

}  // namespace
}  // namespace physics_test
