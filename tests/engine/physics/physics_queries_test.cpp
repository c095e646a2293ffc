// Ray casts, overlaps and sphere casts: masks, triggers, order and ties, bad input, and the
// lazy sync of placement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "physics_test_world.h"

namespace physics_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

// A hit's handles are weak; these read them without trusting them.
std::string name_of(const RaycastHit& h) {
  const SceneObject* o = h.object.get();
  return o ? o->name() : "<gone>";
}
float x_of(const RaycastHit& h) {
  const Transform* t = h.transform.get();
  return t ? t->position().x : std::numeric_limits<float>::quiet_NaN();
}

std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  for (const RaycastHit& h : hits) out.push_back(name_of(h));
  return out;
}

std::vector<std::string> names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> out;
  for (const Collider* c : colliders) out.push_back(c->object().name());
  return out;
}

// Unit boxes on the +x axis: "a" at x = 2 (layer 0), "b" at 4 (layer 3), "c" at 6 (layer 5),
// and a trigger "t" at 1 (layer 0).
class Corridor : public ::testing::Test {
 protected:
  Corridor() {
    pw.settings->layers[3] = "Walls";
    pw.box("a", {2, 0, 0}, {1, 1, 1}, 0);
    pw.box("b", {4, 0, 0}, {1, 1, 1}, 3);
    pw.box("c", {6, 0, 0}, {1, 1, 1}, 5);
    pw.box("t", {1, 0, 0}, {0.5f, 1, 1}, 0).set_trigger(true);
  }
  std::optional<RaycastHit> ray(uint32_t mask = kAllLayers, float length = 100) {
    return pw.physics->raycast({0, 0, 0}, {1, 0, 0}, length, mask);
  }
  std::vector<RaycastHit> ray_all(uint32_t mask = kAllLayers, float length = 100) {
    return pw.physics->raycast_all({0, 0, 0}, {1, 0, 0}, length, mask);
  }
  PhysicsWorld pw;
};

struct MaskCase {
  uint32_t mask;
  const char* nearest;  // null: no hit
  std::vector<std::string> all;
};

TEST_F(Corridor, LayerMasksChooseWhatRaysHit) {
  const std::vector<MaskCase> cases{
      {kAllLayers, "a", {"a", "b", "c"}},
      {1u << 0, "a", {"a"}},
      {1u << 3, "b", {"b"}},
      {(1u << 3) | (1u << 5), "b", {"b", "c"}},
      {1u << 5, "c", {"c"}},
      {1u << 7, nullptr, {}},
      {0, nullptr, {}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mask " << std::hex << c.mask);
    auto hit = ray(c.mask);
    ASSERT_EQ(hit.has_value(), c.nearest != nullptr);
    if (hit) {
      EXPECT_EQ(name_of(*hit), c.nearest);
    }
    EXPECT_THAT(names(ray_all(c.mask)), UnorderedElementsAreArray(c.all));
  }
}

TEST_F(Corridor, AHitSaysWhatWasHitWhereAndHowFar) {
  auto hit = ray();
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 1.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  SceneObject* a = pw.world().find("a");
  ASSERT_TRUE(a);
  EXPECT_EQ(hit->object.get(), a);
  EXPECT_EQ(hit->collider.get(), a->get_component<Collider>());
  EXPECT_EQ(hit->transform.get(), &a->transform());
  EXPECT_EQ(pw.physics->layer_name(a->layer()), "Default");
  EXPECT_EQ(pw.physics->layer_name(3), "Walls");
  EXPECT_EQ(pw.physics->layer_name(5), "layer 5");
  // The length ends the ray.
  EXPECT_FALSE(ray(kAllLayers, 1.4f));
  EXPECT_THAT(names(ray_all(kAllLayers, 3.6f)), UnorderedElementsAreArray({"a", "b"}));
}

TEST_F(Corridor, TriggersAreHitOnlyWhenTheProjectSaysSo) {
  for (bool setting : {false, true}) {
    SCOPED_TRACE(setting);
    pw.settings->queries_hit_triggers = setting;
    auto hit = ray();
    ASSERT_TRUE(hit);
    EXPECT_EQ(name_of(*hit), setting ? "t" : "a");
    const auto all = names(ray_all());
    EXPECT_EQ(std::count(all.begin(), all.end(), "t"), setting ? 1 : 0);
    const auto around = names(pw.physics->overlap_sphere({1, 0, 0}, 0.2f));
    EXPECT_EQ(around.size(), setting ? 1u : 0u);
  }
}

TEST_F(Corridor, DegenerateRaysFindNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    glm::vec3 origin, direction;
    float length;
    bool warns;
  };
  const std::vector<Case> cases{
      {"zero direction", {0, 0, 0}, {0, 0, 0}, 10, false},
      {"zero length", {0, 0, 0}, {1, 0, 0}, 0, false},
      {"negative length", {0, 0, 0}, {1, 0, 0}, -5, false},
      {"NaN origin", {nan, 0, 0}, {1, 0, 0}, 10, true},
      {"NaN length", {0, 0, 0}, {1, 0, 0}, nan, true},
      {"infinite direction", {0, 0, 0}, {inf, 0, 0}, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(pw.physics->raycast(c.origin, c.direction, c.length));
    EXPECT_THAT(pw.physics->raycast_all(c.origin, c.direction, c.length), IsEmpty());
    EXPECT_FALSE(pw.physics->sphere_cast(c.origin, 0.1f, c.direction, c.length));
  }
  EXPECT_EQ(pw.tw.log.count("Physics query with a non-finite origin, direction or length: it finds nothing"), 1);
  // An infinite length is fine, and a direction need not be a unit vector.
  auto far = pw.physics->raycast({0, 0, 0}, {3, 0, 0}, inf);
  ASSERT_TRUE(far);
  EXPECT_NEAR(far->distance, 1.5f, 1e-3f);
}

// Many boxes on one ray, made in a shuffled order: every one is hit once, at its own
// distance, and the all-hits list comes back nearest first, however the colliders moved before.
TEST(RaycastAll, EveryHitOnceNearestFirstAndTheNearestIsTheFirst) {
  PhysicsWorld pw;
  const std::vector<int> order{7, 2, 11, 0, 5, 9, 3, 10, 1, 6, 8, 4};
  std::vector<BoxCollider*> boxes;
  for (int i : order) boxes.push_back(&pw.box(fmt::format("box{}", i), {2.0f + 2.0f * float(i), 0, 0}, {1, 1, 1}));
  std::vector<std::string> expected;
  for (int i = 0; i < int(order.size()); ++i) expected.push_back(fmt::format("box{}", i));
  for (int round = 0; round < 2; ++round) {
    const auto hits = pw.physics->raycast_all({0, 0, 0}, {1, 0, 0}, 100);
    EXPECT_EQ(names(hits), expected) << "round " << round;
    for (const RaycastHit& h : hits) EXPECT_NEAR(h.distance, x_of(h) - 0.5f, 1e-3f) << name_of(h);
    auto nearest = pw.physics->raycast({0, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(name_of(*nearest), "box0");
    // Send every box away and back, which reshapes the broadphase's trees.
    for (BoxCollider* b : boxes) {
      Transform& t = b->transform();
      const glm::vec3 at = t.position();
      t.set_position(at + glm::vec3(0, 50, 0));
      pw.physics->sync();
      t.set_position(at);
    }
  }
}

// Colliders met at the same distance (or as deep) answer by serial, the earlier made first,
// whichever of them moved last or where they sit in the broadphase's trees.
TEST(PhysicsQueries, TiesGoToTheEarlierMadeCollider) {
  for (bool move_first : {false, true}) {
    PhysicsWorld pw;
    BoxCollider& first = pw.box("first", {3, 0, 0}, {1, 1, 1});
    BoxCollider& second = pw.box("second", {3, 0, 0}, {1, 1, 1});
    BoxCollider& moved = move_first ? first : second;
    moved.transform().set_position({3, 40, 0});
    pw.physics->sync();
    moved.transform().set_position({3, 0, 0});
    const std::string when = move_first ? "the first moved" : "the second moved";
    const auto ray = pw.physics->raycast({0, 0, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(ray) << when;
    EXPECT_EQ(name_of(*ray), "first") << when;
    EXPECT_THAT(names(pw.physics->raycast_all({0, 0, 0}, {1, 0, 0}, 10)), ElementsAre("first", "second")) << when;
    const auto cast = pw.physics->sphere_cast({0, 0, 0}, 0.5f, {1, 0, 0}, 10);
    ASSERT_TRUE(cast) << when;
    EXPECT_EQ(name_of(*cast), "first") << when;
    // Starting in both: met at distance 0.
    const auto inside = pw.physics->sphere_cast({2.45f, 0, 0}, 0.1f, {1, 0, 0}, 10);
    ASSERT_TRUE(inside) << when;
    EXPECT_EQ(name_of(*inside), "first") << when;
  }
}

// A collider that moves by less than its broadphase box's slack, a little at a time, is met
// where it is and never where it was.
TEST(PhysicsSync, SmallMovesAreSeenExactly) {
  PhysicsWorld pw;
  BoxCollider& b = pw.box("b", {0, 0, 0}, {1, 1, 1});
  for (int step = 1; step <= 40; ++step) {
    b.transform().set_position({0.01f * float(step), 0, 0});
    const float front = 0.01f * float(step) - 0.5f;  // the face the ray from -x meets
    const auto hit = pw.physics->raycast({-5, 0, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(hit) << step;
    EXPECT_NEAR(hit->distance, 5 + front, 1e-4f) << step;
    // Just past the back face: nothing; just inside it: the box.
    const float back = 0.01f * float(step) + 0.5f;
    EXPECT_THAT(pw.physics->overlap_sphere({back + 0.06f, 0, 0}, 0.05f), IsEmpty()) << step;
    EXPECT_THAT(names(pw.physics->overlap_sphere({back - 0.02f, 0, 0}, 0.05f)), ElementsAre("b")) << step;
    EXPECT_FALSE(pw.physics->raycast({back + 0.06f, 3, 0}, {0, -1, 0}, 10)) << step;
  }
}

TEST(PhysicsQueries, OverlapSphereListsEachColliderOnceInSerialOrder) {
  PhysicsWorld pw;
  pw.box("late", {0.5f, 0, 0}, {1, 1, 1}, 2);
  pw.sphere("early", {-0.5f, 0, 0}, 0.5f, 1);
  pw.box("far", {5, 0, 0}, {1, 1, 1}, 1);
  // Created later, so listed after "late" and "early" (serial order, not distance).
  pw.box("wide", {0, 0, 0}, {4, 0.2f, 4}, 1);
  EXPECT_THAT(names(pw.physics->overlap_sphere({0, 0, 0}, 0.8f)), ElementsAre("late", "early", "wide"));
  EXPECT_THAT(names(pw.physics->overlap_sphere({0, 0, 0}, 0.8f, 1u << 1)), ElementsAre("early", "wide"));
  EXPECT_THAT(pw.physics->overlap_sphere({0, 0, 0}, 0), IsEmpty());
}

TEST(PhysicsQueries, SphereCastStopsAtTheFirstSurface) {
  PhysicsWorld pw;
  pw.box("wall", {5, 0, 0}, {1, 4, 4});
  auto hit = pw.physics->sphere_cast({0, 0, 0}, 0.5f, {1, 0, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(name_of(*hit), "wall");
  EXPECT_NEAR(hit->distance, 4.0f, 0.01f);  // the sphere's front reaches the face at x = 4.5
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  EXPECT_FALSE(pw.physics->sphere_cast({0, 0, 0}, 0.5f, {1, 0, 0}, 3.9f));
}

// ---------------------------------------------------------------- placement reaches the queries

TEST(PhysicsSync, QueriesSeeMovesScaleChangesAndEnabling) {
  PhysicsWorld pw;
  SceneObject& parent = pw.object("parent", {0, 0, 0});
  SceneObject& child = pw.object("child", {2, 0, 0}, 0, &parent);
  auto& box = child.add_component<BoxCollider>();
  auto down_at = [&](float x) { return pw.physics->raycast({x, 10, 0}, {0, -1, 0}, 20); };
  ASSERT_TRUE(down_at(2));
  EXPECT_NEAR(down_at(2)->point.y, 0.5f, 1e-3f);
  EXPECT_EQ(pw.physics->collider_count(), 1);

  parent.transform().set_position({10, 0, 0});  // an ancestor moves the collider
  EXPECT_FALSE(down_at(2));
  ASSERT_TRUE(down_at(12));

  box.set_size({1, 3, 1});  // a field change
  EXPECT_NEAR(down_at(12)->point.y, 1.5f, 1e-3f);
  parent.transform().set_local_scale({1, 2, 1});  // an ancestor's scale
  EXPECT_NEAR(down_at(12)->point.y, 3.0f, 1e-3f);
  box.set_center({0, 1, 0});
  EXPECT_NEAR(down_at(12)->point.y, 5.0f, 1e-3f);

  box.set_enabled(false);
  EXPECT_FALSE(down_at(12));
  EXPECT_EQ(pw.physics->collider_count(), 0);
  box.set_enabled(true);
  EXPECT_TRUE(down_at(12));
  pw.world().destroy(child);
  pw.world().process_destroys();
  EXPECT_FALSE(down_at(12));
  EXPECT_EQ(pw.physics->collider_count(), 0);
}

// The sync follows the move notes (rather than reading every collider) also across the start
// of a frame, where the notes are cleared: moves made after a frame's last query, and in the
// next frame before its first, reach that first query.
TEST(PhysicsSync, MovesOnEitherSideOfAFrameStartReachTheNextQuery) {
  PhysicsWorld pw;
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 40; ++i) boxes.push_back(&pw.box(fmt::format("b{}", i), {float(3 * i), 0, 0}, {1, 1, 1}));
  auto hit_at = [&](float x) -> std::string {
    auto h = pw.physics->raycast({x, 10, 0}, {0, -1, 0}, 20);
    return h ? h->collider->object().name() : "";
  };
  pw.tw.frame();
  EXPECT_EQ(hit_at(3), "b1");

  boxes[1]->transform().set_position({3, 0, 50});  // after this frame's last query
  pw.tw.frame();
  boxes[2]->transform().set_position({6, 0, 60});  // before the next frame's first
  EXPECT_EQ(hit_at(3), "");
  EXPECT_EQ(hit_at(6), "");
  EXPECT_EQ(pw.physics->raycast({3, 10, 50}, {0, -1, 0}, 20)->collider.get(), boxes[1]);
  EXPECT_EQ(pw.physics->raycast({6, 10, 60}, {0, -1, 0}, 20)->collider.get(), boxes[2]);

  boxes[3]->transform().set_position({9, 0, 70});
  for (int i = 0; i < 3; ++i) pw.tw.frame();  // frames with no query between
  EXPECT_EQ(hit_at(9), "");
  EXPECT_EQ(hit_at(12), "b4");
  EXPECT_EQ(pw.physics->raycast({9, 10, 70}, {0, -1, 0}, 20)->collider.get(), boxes[3]);
}

TEST(PhysicsSync, CollidersMadeBeforeTheServiceJoinWhenItIsInstalled) {
  testing_support::TestWorld tw;
  SceneObject& o = tw.make("early");
  o.add_component<SphereCollider>();
  Physics& physics = Physics::install(tw.world());
  EXPECT_EQ(&Physics::install(tw.world()), &physics);
  EXPECT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10));
}

}  // namespace
}  // namespace physics_test
