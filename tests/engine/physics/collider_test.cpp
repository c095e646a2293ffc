// Collider surfaces for the navmesh bake, bad shape data, and the registered types.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "physics_test_world.h"

namespace physics_test {
namespace {

// World-space vertices, with three indices per triangle.
struct Surface {
  std::vector<glm::vec3> vertices;
  std::vector<int32_t> indices;
};

Surface surface_of(const Collider& c) {
  Surface s;
  // Because of this extra vertex the collider's own vertices begin at index 1, which is where the
  // loops in the tests start.
  s.vertices.push_back({99, 99, 99});  // appending keeps what was there and offsets the indices
  c.append_world_triangles(s.vertices, s.indices);
  return s;
}

// Every triangle's cross(b - a, c - a) points away from `inside`.
void expect_outward(const Surface& s, const glm::vec3& inside) {
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(s.indices.size() % 3, 0u);
  for (size_t i = 0; i < s.indices.size(); i += 3) {
    ASSERT_GE(s.indices[i], 1);  // never the vertex that was already there
    const glm::vec3 a = s.vertices[size_t(s.indices[i])], b = s.vertices[size_t(s.indices[i + 1])],
                    c = s.vertices[size_t(s.indices[i + 2])];
    // The length is twice the triangle's area, so a near-zero value means a degenerate triangle
    // with no usable direction.
    const glm::vec3 n = glm::cross(b - a, c - a);
    EXPECT_GT(glm::length(n), 1e-6f) << "flat triangle " << i / 3;
    // Compares the normal with the direction from `inside` to the triangle's centroid. This holds
    // for convex shapes with `inside` in their interior, so an open mesh needs a different check.
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), 0.0f) << "triangle " << i / 3;
  }
}

TEST(ColliderSurface, ABoxFollowsItsObjectAndFacesOutwards) {
  PhysicsWorld pw;
  SceneObject& o = pw.object("crate", {3, 1, 0});
  o.transform().set_rotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
  // The scale differs per axis and is combined with a turn and an offset centre, so a mistake in
  // how these are combined moves the corners.
  o.transform().set_local_scale({2, 1, 1});
  auto& box = o.add_component<BoxCollider>();
  box.set_size({1, 2, 3});
  box.set_center({0, 0.5f, 0});
  const Surface s = surface_of(box);
  // Six faces of two triangles, with three indices each.
  EXPECT_EQ(s.indices.size(), 36u);
  const glm::vec3 middle = o.transform().transform_point({0, 0.5f, 0});
  expect_outward(s, middle);
  for (size_t i = 1; i < s.vertices.size(); ++i) {
    // Going back to the object's space undoes the scale as well, so the corners are compared with
    // half of the size as set, (0.5, 1, 1.5), not with the scaled world size.
    const glm::vec3 local = o.transform().inverse_transform_point(s.vertices[i]) - glm::vec3(0, 0.5f, 0);
    EXPECT_NEAR(std::abs(local.x), 0.5f, 1e-4f);
    EXPECT_NEAR(std::abs(local.y), 1.0f, 1e-4f);
    EXPECT_NEAR(std::abs(local.z), 1.5f, 1e-4f);
  }
}

TEST(ColliderSurface, RoundShapesFaceOutwardsAtTheirRadius) {
  PhysicsWorld pw;
  SceneObject& o = pw.object("pill", {0, 2, 0});
  o.transform().set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));  // lying along x
  auto& capsule = o.add_component<CapsuleCollider>();
  capsule.set_radius(0.5f);
  // The height includes both round ends: 3 / 2 - 0.5 leaves the half segment of 1 used below.
  capsule.set_height(3);
  auto& sphere = pw.object("ball", {5, 0, 0}).add_component<SphereCollider>();
  sphere.set_radius(0.75f);
  // The casts give the braced list a single element type, which the range loop needs to deduce it.
  for (const Collider* c : {static_cast<const Collider*>(&capsule), static_cast<const Collider*>(&sphere)}) {
    SCOPED_TRACE(c->object().name());
    const Surface s = surface_of(*c);
    const glm::vec3 center = c->world_placement().position;
    expect_outward(s, center);
    const glm::vec3 axis = c->world_placement().rotation * glm::vec3(0, 1, 0);
    const float half_segment = c == &capsule ? 1.0f : 0.0f;
    const float radius = c == &capsule ? 0.5f : 0.75f;
    for (size_t i = 1; i < s.vertices.size(); ++i) {
      // Distance from the capsule's inner segment.
      const glm::vec3 d = s.vertices[i] - center;
      // Clamping finds the nearest point on the inner segment. At the tip of an end cap the
      // projection is 1.5, clamped to 1, which leaves the radius of 0.5. A sphere has a half
      // segment of 0, so this becomes the distance from its centre.
      const float along = std::clamp(glm::dot(d, axis), -half_segment, half_segment);
      EXPECT_NEAR(glm::length(d - along * axis), radius, 1e-4f);
    }
  }
}

TEST(ColliderSurface, AMeshPassesItsTrianglesThroughThePlacement) {
  PhysicsWorld pw;
  SceneObject& o = pw.object("ground", {10, 0, 0});
  auto& mesh = o.add_component<MeshCollider>();
  mesh.set_mesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
  const Surface s = surface_of(mesh);
  // The mesh's indices 0, 1, 2 are each shifted by the one vertex already in the list.
  EXPECT_THAT(s.indices, ::testing::ElementsAre(1, 2, 3));
  // The mesh's last vertex, (1, 0, 0), moved by the object's 10 m along x.
  EXPECT_EQ(s.vertices[3], glm::vec3(11, 0, 0));
  // Wound upwards, as a floor for the navmesh bake should be.
  EXPECT_GT(glm::cross(s.vertices[2] - s.vertices[1], s.vertices[3] - s.vertices[1]).y, 0.0f);
}

// ---------------------------------------------------------------- bad data

TEST(ColliderData, ABrokenMeshIsReportedOnceAndTakesNoPartUntilFixed) {
  PhysicsWorld pw;
  SceneObject& o = pw.object("bridge", {0, 0, 0});
  auto& mesh = o.add_component<MeshCollider>();
  // Four corners, so valid indices are 0 to 3.
  const std::vector<glm::vec3> quad{{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
  struct Case {
    std::vector<int32_t> triangles;
    const char* message;
  };
  const std::vector<Case> cases{
      {{0, 1, 2, 0, 2, 7},
       "MeshCollider on 'bridge' (layer Default): triangle index 7 (entry 5) is outside the 4 vertices; the mesh "
       "takes no part in physics until it is fixed"},
      {{0, 1, 2, 0},
       "MeshCollider on 'bridge' (layer Default): 4 triangle indices is not a multiple of three; the mesh takes no "
       "part in physics until it is fixed"},
  };
  for (const Case& c : cases) {
    // Cleared before the broken mesh is set, so that its report is counted whenever it is made.
    pw.tw.log.clear();
    mesh.set_mesh(quad, c.triangles);
    for (int i = 0; i < 3; ++i) {
      // The ray comes down on the half of the quad that the second triangle covers once the mesh
      // is repaired, so a miss here comes from the bad data and not from the aim.
      EXPECT_FALSE(pw.physics->raycast({0.5f, 1, -0.5f}, {0, -1, 0}, 2));
      o.transform().translate_world({0, 0, 0.0f});  // a placement change does not report it again
    }
    EXPECT_EQ(pw.tw.log.count(c.message), 1) << c.message;
    Surface s = surface_of(mesh);
    // The whole mesh is withheld from the navmesh as well: the first triangle is valid in both
    // cases, yet it is not appended.
    EXPECT_TRUE(s.indices.empty());
  }
  // Only the indices are replaced; the vertices from set_mesh stay and the mesh takes part again.
  mesh.set_triangles({0, 1, 2, 0, 2, 3});
  EXPECT_TRUE(pw.physics->raycast({0.5f, 1, -0.5f}, {0, -1, 0}, 2));
}

TEST(ColliderData, ANegativeSizeIsReportedAndReadAsNothing) {
  PhysicsWorld pw;
  BoxCollider& box = pw.box("crate", {0, 0, 0}, {1, -2, 1});
  // The size is reported when the physics world takes in the collider, so it is synced here before
  // the log is read.
  pw.physics->sync();
  EXPECT_TRUE(pw.tw.log.contains(
      "BoxCollider on 'crate' (layer Default): size.y is -2; it must be a finite number >= 0, so 0 is used"));
  auto top = [&] {
    auto hit = pw.physics->raycast({0, 5, 0.3f}, {0, -1, 0}, 10);
    // A miss reads as -1, which neither expected height can be mistaken for.
    return hit ? hit->point.y : -1.0f;
  };
  EXPECT_NEAR(top(), 0.0f, 0.01f);  // a flat box
  box.set_size({1, 2, 1});
  // A valid size takes effect at the next query without an explicit sync; half of the height 2
  // puts the top at 1.
  EXPECT_NEAR(top(), 1.0f, 1e-3f);
}

// ---------------------------------------------------------------- registered types

TEST(PhysicsTypes, AreRegisteredWithTheirFields) {
  register_physics_types();
  register_physics_types();  // once is enough; twice is harmless
  const TypeRegistry& r = TypeRegistry::instance();
  const TypeInfoBase* collider = r.find("Collider");
  ASSERT_TRUE(collider);
  // The base type is registered for the is_a checks and cannot be created by itself.
  EXPECT_FALSE(collider->create);
  // Lists just the fields particular to each type; those shared by all colliders are checked in
  // the loop.
  const std::vector<std::pair<const char*, std::vector<const char*>>> types{
      {"BoxCollider", {"size"}},
      {"SphereCollider", {"radius"}},
      {"CapsuleCollider", {"radius", "height"}},
      {"MeshCollider", {"vertices", "triangles"}},
      {"CharacterMover", {"radius", "height", "step_offset", "slope_limit", "skin_width"}},
  };
  for (const auto& [name, fields] : types) {
    SCOPED_TRACE(name);
    const TypeInfoBase* t = r.find(name);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->is_a(*collider));
    ASSERT_TRUE(t->create);
    for (const char* f : {"enabled", "is_trigger", "navigation_static", "center"}) EXPECT_TRUE(t->find_field(f)) << f;
    for (const char* f : fields) EXPECT_TRUE(t->find_field(f)) << f;
  }
  const TypeInfoBase* rb = r.find("Rigidbody");
  ASSERT_TRUE(rb);
  for (const char* f : {"kinematic", "use_gravity", "velocity"}) EXPECT_TRUE(rb->find_field(f)) << f;
  const FieldInfo* slope = r.find("CharacterMover")->find_field("slope_limit");
  // Must hold before the next line dereferences the pointer.
  ASSERT_TRUE(slope);
  EXPECT_EQ(slope->type.max, 90.0);
}

TEST(PhysicsTypes, FieldsSetThroughTheRegistryReachThePhysicsWorld) {
  PhysicsWorld pw;
  SceneObject& o = pw.object("crate", {0, 0, 0});
  auto& box = o.add_component<BoxCollider>();
  const TypeInfoBase* t = TypeRegistry::instance().of(box);
  ASSERT_TRUE(t);
  // The default box is 1 m high about its centre, so its top is at 0.5. This first query also puts
  // the collider into the physics world, so the writes below have to update an existing shape.
  EXPECT_NEAR(pw.physics->raycast({0, 5, 0}, {0, -1, 0}, 10)->point.y, 0.5f, 1e-3f);
  // A height of 4 moves the top to 2, which shows that the registry's setter reaches the physics
  // shape and not just the stored value.
  ASSERT_TRUE(t->find_field("size")->set(box, FieldValue(glm::vec3(1, 4, 1))));
  EXPECT_NEAR(pw.physics->raycast({0, 5, 0}, {0, -1, 0}, 10)->point.y, 2.0f, 1e-3f);
  ASSERT_TRUE(t->find_field("is_trigger")->set(box, FieldValue(true)));
  // The box is still in the ray's path, but this query does not report triggers.
  EXPECT_FALSE(pw.physics->raycast({0, 5, 0}, {0, -1, 0}, 10));
}

}  // namespace
}  // namespace physics_test
