// The character mover on small courses: steps, ramps, walls, falls, slopes, ignored pairs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_test_world.h"

namespace physics_test {
namespace {

// Walks its mover like a player controller does: a horizontal velocity each frame, gravity
// while airborne, a small push down while grounded.
class Walker : public Component {
  GAME_COMPONENT(Walker)

 public:
  glm::vec3 velocity{0, 0, 0};
  float vertical = 0;
  std::vector<bool> grounded_log;

 protected:
  void on_frame() override {
    auto* m = get_component<CharacterMover>();
    if (!m) return;
    const float dt = world().time().delta;
    vertical = m->grounded() ? -1.0f : vertical - 9.81f * dt;
    m->move((velocity + glm::vec3(0, vertical, 0)) * dt);
    grounded_log.push_back(m->grounded());
  }
};

constexpr float kSkin = 0.02f;

// A 2 m tall, 0.5 m radius mover whose object stands at its feet.
struct Course {
  Course() { pw.floor(); }
  CharacterMover& mover(const glm::vec3& feet, const glm::vec3& velocity = {0, 0, 0}) {
    SceneObject& o = pw.object("mover", feet);
    auto& m = o.add_component<CharacterMover>();
    m.set_center({0, 1, 0});
    walker = &o.add_component<Walker>();
    walker->velocity = velocity;
    return m;
  }
  glm::vec3 feet(const CharacterMover& m) const { return m.transform().position(); }
  PhysicsWorld pw;
  Walker* walker = nullptr;
};

// ---------------------------------------------------------------- steps and ramps

struct StepCase {
  float height;
  bool climbs;
};

TEST(CharacterMover, ClimbsStepsUpToTheStepOffset) {
  for (const StepCase c : {StepCase{0.2f, true}, StepCase{0.3f, true}, StepCase{0.5f, false}}) {
    SCOPED_TRACE(::testing::Message() << "step " << c.height);
    Course course;
    course.pw.box("step", {5, c.height / 2, 0}, {6, c.height, 10});  // its face at x = 2
    CharacterMover& m = course.mover({0, 0.05f, 0}, {3, 0, 0});
    course.pw.tw.run_for(2);
    const glm::vec3 p = course.feet(m);
    EXPECT_TRUE(m.grounded());
    if (c.climbs) {
      EXPECT_GT(p.x, 4.0f);
      EXPECT_NEAR(p.y, c.height + kSkin, 0.01f);
    } else {
      EXPECT_NEAR(p.x, 2.0f - 0.5f - kSkin, 0.01f);
      EXPECT_NEAR(p.y, kSkin, 0.01f);
      EXPECT_TRUE(m.collision_flags() & CharacterMover::kSides);
    }
  }
}

TEST(CharacterMover, WalksUpGentleRampsAndIsStoppedBySteepOnes) {
  for (const auto& [degrees, climbs] : {std::pair{30.0f, true}, std::pair{60.0f, false}}) {
    SCOPED_TRACE(::testing::Message() << "ramp " << degrees);
    Course course;
    course.pw.ramp("ramp", 2, degrees);
    CharacterMover& m = course.mover({0, 0.05f, 0}, {3, 0, 0});
    course.pw.tw.run_for(2);
    const glm::vec3 p = course.feet(m);
    if (climbs) {
      EXPECT_GT(p.x, 4.0f);
      // On the slope: its feet rest on the ramp's surface below the capsule's centre line.
      EXPECT_GT(p.y, 1.0f);
      EXPECT_TRUE(m.grounded());
    } else {
      EXPECT_LT(p.x, 2.0f);
      EXPECT_LT(p.y, 0.05f);
    }
  }
}

// Airborne there is no step to undo: a steep face must still act as a wall, or pushing into
// it would carry the mover up.
TEST(CharacterMover, PushingIntoASteepSlopeNeverLiftsIt) {
  Course course;
  course.pw.ramp("ramp", 2, 60);
  CharacterMover& m = course.mover({1, 1, 0});
  course.walker->set_enabled(false);
  for (int i = 0; i < 20; ++i) m.move({0.1f, 0, 0});
  EXPECT_NEAR(course.feet(m).y, 1.0f, 1e-4f);
  EXPECT_LT(course.feet(m).x, 2.5f);
  EXPECT_TRUE(m.collision_flags() & CharacterMover::kSides);
}

TEST(CharacterMover, SlidesAlongAWall) {
  Course course;
  course.pw.box("wall", {3, 1.5f, 0}, {1, 3, 40});  // face at x = 2.5
  CharacterMover& m = course.mover({0, 0.05f, 0}, glm::vec3(1, 0, 1) * (4.0f / std::sqrt(2.0f)));
  course.pw.tw.run_for(2);
  const glm::vec3 p = course.feet(m);
  EXPECT_NEAR(p.x, 2.5f - 0.5f - kSkin, 0.01f);
  EXPECT_GT(p.z, 5.0f);  // the full sideways share of 2 s at 2.83 m/s is 5.66 m
  EXPECT_TRUE(m.collision_flags() & CharacterMover::kSides);
  EXPECT_NEAR(m.velocity().z, 4.0f / std::sqrt(2.0f), 0.05f);
  EXPECT_NEAR(m.velocity().x, 0.0f, 0.05f);
}

TEST(CharacterMover, LandsAfterAFall) {
  Course course;
  CharacterMover& m = course.mover({0, 5, 0});
  course.pw.tw.run_for(0.5);
  EXPECT_FALSE(m.grounded());
  EXPECT_LT(m.velocity().y, -3.0f);
  course.pw.tw.run_for(1.0);  // 5 m take about a second
  EXPECT_TRUE(m.grounded());
  EXPECT_NEAR(course.feet(m).y, kSkin, 0.01f);
  EXPECT_NEAR(m.velocity().y, 0.0f, 0.01f);
  EXPECT_EQ(m.collision_flags(), uint32_t(CharacterMover::kBelow));
}

// Down a 30 degree slope at 5 m/s the ground falls away faster than the push down: only the
// step offset keeps the mover on it.
TEST(CharacterMover, StaysGroundedWalkingDownASlope) {
  for (float step_offset : {0.3f, 0.0f}) {
    SCOPED_TRACE(::testing::Message() << "step offset " << step_offset);
    Course course;
    // Falls along +x from 5.77 m at x = 0 to the floor at x = 10.
    SceneObject& slope = course.pw.object("slope", {0, 0, 0});
    const float top = 10 * std::tan(glm::radians(30.0f));
    slope.add_component<MeshCollider>().set_mesh({{0, top, -10}, {0, top, 10}, {10, 0, 10}, {10, 0, -10}},
                                                 {0, 1, 2, 0, 2, 3});
    CharacterMover& m = course.mover({1, top * 0.9f + 0.05f, 0});
    m.step_offset = step_offset;
    course.pw.tw.run_for(0.2);
    ASSERT_TRUE(m.grounded());
    Walker& walker = *course.walker;
    walker.velocity = {5, 0, 0};
    walker.grounded_log.clear();
    course.pw.tw.run_for(1.4);  // to about x = 8
    EXPECT_GT(course.feet(m).x, 7.0f);
    const bool always = std::all_of(walker.grounded_log.begin(), walker.grounded_log.end(), [](bool g) { return g; });
    EXPECT_EQ(always, step_offset > 0);
  }
}

// ---------------------------------------------------------------- what the mover passes through

TEST(CharacterMover, AnIgnoredPairPassesThrough) {
  for (bool ignored : {false, true}) {
    SCOPED_TRACE(ignored);
    Course course;
    BoxCollider& wall = course.pw.box("wall", {3, 1.5f, 0}, {1, 3, 40});
    CharacterMover& m = course.mover({0, 0.05f, 0}, {3, 0, 0});
    course.pw.physics->ignore_collision(m, wall, ignored);
    EXPECT_EQ(course.pw.physics->collision_ignored(wall, m), ignored);
    course.pw.tw.run_for(2);
    if (ignored) {
      EXPECT_GT(course.feet(m).x, 5.0f);
    } else {
      EXPECT_LT(course.feet(m).x, 2.0f);
    }
  }
}

TEST(CharacterMover, PassesThroughTriggersAndItsOwnCollidersAndEntersTheTriggers) {
  Course course;
  BoxCollider& gate = course.pw.box("gate", {3, 1.5f, 0}, {1, 3, 40});
  gate.set_trigger(true);
  course.pw.log_on(gate.object());
  CharacterMover& m = course.mover({0, 0.05f, 0}, {3, 0, 0});
  // A part of the mover's own body just in front of it.
  SceneObject& hand = course.pw.object("hand", {0.9f, 1, 0}, 0, &m.object());
  hand.add_component<BoxCollider>().set_size({0.3f, 0.3f, 0.3f});
  course.pw.tw.run_for(2);
  EXPECT_GT(course.feet(m).x, 5.0f);
  std::vector<std::string> gate_events;
  for (const std::string& e : course.pw.events) {
    if (e.find(" gate ") != std::string::npos) gate_events.push_back(e.substr(e.find(' ') + 1));
  }
  EXPECT_THAT(gate_events, ::testing::ElementsAre("gate enter hand", "gate enter mover", "gate exit hand",
                                                  "gate exit mover"));
}

// ---------------------------------------------------------------- the move itself

TEST(CharacterMover, ACeilingStopsAJump) {
  Course course;
  course.pw.box("ceiling", {0, 3, 0}, {10, 1, 10});  // underside at 2.5
  CharacterMover& m = course.mover({0, kSkin, 0});
  course.walker->set_enabled(false);
  const uint32_t flags = m.move({0, 1, 0});
  EXPECT_TRUE(flags & CharacterMover::kAbove);
  EXPECT_FALSE(m.grounded());
  EXPECT_NEAR(course.feet(m).y, 0.5f - kSkin, 0.01f);  // the capsule's top stops short of 2.5
}

TEST(CharacterMover, IsPushedOutOfWhatMovedIntoIt) {
  Course course;
  CharacterMover& m = course.mover({0, kSkin, 0});
  course.walker->set_enabled(false);
  course.pw.box("crate", {0.9f, 1, 0}, {1, 1, 1});  // 0.1 m into the capsule's side
  m.move({0, 0, 0});
  EXPECT_NEAR(course.feet(m).x, -0.1f, 0.01f);
}

TEST(CharacterMover, ADisabledMoverStaysAndSaysSoOnce) {
  Course course;
  CharacterMover& m = course.mover({0, 1, 0});
  course.walker->set_enabled(false);
  m.set_enabled(false);
  EXPECT_EQ(m.move({1, 0, 0}), uint32_t(CharacterMover::kNone));
  EXPECT_EQ(m.move({1, 0, 0}), uint32_t(CharacterMover::kNone));
  EXPECT_EQ(course.feet(m), glm::vec3(0, 1, 0));
  EXPECT_EQ(course.pw.tw.log.count("CharacterMover on 'mover' is disabled; it does not move"), 1);
}

}  // namespace
}  // namespace physics_test
