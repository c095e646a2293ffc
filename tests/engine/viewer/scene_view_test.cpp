// What the viewer draws and from where: the shapes of renderers and solid colliders, the
// lights it shades with, and the view it picks.
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/model/model.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/viewer/camera_view.h"
#include "engine/viewer/scene_drawables.h"
#include "engine/viewer/scene_lights.h"
#include "engine/viewer/viewer_hooks.h"
#include "support/test_world.h"

using namespace engine;

TEST(SceneDrawables, RenderersAndSolidCollidersEachOnce) {
  testing_support::TestWorld tw;
  tw.settings();
  SceneObject& crate = tw.make("crate");
  crate.transform().set_local_scale({2, 4, 6});
  crate.add_component<Renderer>().color = {1, 0, 0, 1};
  crate.add_component<BoxCollider>();  // drawn as its renderer, not twice
  SceneObject& wall = tw.make("wall");
  wall.transform().set_local_position({0, 0, 5});
  wall.add_component<BoxCollider>().set_size({4, 2, 0.5f});
  SceneObject& zone = tw.make("zone");
  zone.add_component<BoxCollider>().set_trigger(true);  // invisible in play
  SceneObject& guard = tw.make("guard");
  guard.set_layer(12);
  guard.transform().set_local_scale({2, 1.5f, 1});
  CapsuleCollider& body = guard.add_component<CapsuleCollider>();
  body.set_radius(0.5f);
  body.set_height(4);
  SceneObject& off = tw.make("off");
  off.add_component<SphereCollider>().set_enabled(false);

  const std::vector<Drawable> d = gather_drawables(tw.world());
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].shape, Drawable::Shape::Box);  // the crate's renderer: half its scale
  EXPECT_EQ(d[0].scale, glm::vec3(1, 2, 3));
  EXPECT_EQ(d[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(d[1].shape, Drawable::Shape::Box);
  EXPECT_EQ(d[1].scale, glm::vec3(2, 1, 0.25f));
  EXPECT_EQ(d[1].position, glm::vec3(0, 0, 5));
  EXPECT_EQ(d[2].shape, Drawable::Shape::Capsule);
  // Radius 0.5 x 2 (the larger of x and z), height 4 x 1.5: the cylinder is 6 - 2 long.
  EXPECT_FLOAT_EQ(d[2].scale.x, 1.0f);
  EXPECT_FLOAT_EQ(d[2].cap, 2.0f);
  EXPECT_EQ(d[2].color, glm::vec4(0.68f, 0.68f, 0.66f, 1));  // no colour given for its layer
  // The game colours its layers by name (the test world calls layer 12 "NPC").
  ViewerHooks::install(tw.world()).set_layer_color("NPC", {1, 0.5f, 0, 1});
  EXPECT_EQ(gather_drawables(tw.world())[2].color, glm::vec4(1, 0.5f, 0, 1));
  EXPECT_EQ(collider_color(tw.world(), 0), glm::vec4(0.68f, 0.68f, 0.66f, 1));
  EXPECT_EQ(collider_color(tw.world(), 40), glm::vec4(0.68f, 0.68f, 0.66f, 1));

  // Without its renderer, the crate shows its collider.
  crate.get_component<Renderer>()->set_enabled(false);
  EXPECT_EQ(gather_drawables(tw.world()).size(), 3u);
  EXPECT_EQ(gather_drawables(tw.world())[0].scale, glm::vec3(1, 2, 3));
}

TEST(SceneDrawables, ARenderersCapsuleAndPlaneFollowTheTransformsScale) {
  testing_support::TestWorld tw;
  SceneObject& pill = tw.make("pill");
  pill.transform().set_local_scale({1, 3, 1});
  pill.add_component<Renderer>().mesh = MeshKind::Capsule;
  SceneObject& ground = tw.make("ground");
  ground.transform().set_local_scale({10, 1, 20});
  ground.add_component<Renderer>().mesh = MeshKind::Plane;
  const std::vector<Drawable> d = gather_drawables(tw.world());
  ASSERT_EQ(d.size(), 2u);
  EXPECT_FLOAT_EQ(d[0].scale.x, 0.5f);
  // The cylinder is 6 - 2 x 0.5 = 5 long, and cap holds half of that.
  EXPECT_FLOAT_EQ(d[0].cap, 2.5f);  // height 6, radius 0.5
  EXPECT_EQ(d[1].shape, Drawable::Shape::Plane);
  // A plane keeps the transform's scale as it is, where a box would halve it.
  EXPECT_EQ(d[1].scale, glm::vec3(10, 1, 20));
}

// A material's pictures reach the drawable with their repeat in metres and the corner they
// start from, so a 48 m wall repeats its planks 24 times instead of stretching one picture.
TEST(SceneDrawables, AMaterialsPicturesRepeatByMetresFromTheShapesCorner) {
  testing_support::TestWorld tw;
  auto planks = std::make_shared<Material>();
  planks->set_texture("_MainTex", "textures/surfaces/planks.png");
  planks->set_texture("_BumpMap", "textures/surfaces/planks_normal.png");
  planks->set_float("_TileSize", 2.0f);
  SceneObject& wall = tw.make("wall");
  wall.transform().set_local_scale({48, 4, 0.5f});
  wall.add_component<Renderer>().set_shared_material(planks);
  SceneObject& floor = tw.make("floor");
  floor.transform().set_local_scale({10, 1, 20});
  Renderer& floor_r = floor.add_component<Renderer>();
  floor_r.mesh = MeshKind::Plane;
  floor_r.set_shared_material(planks);
  floor_r.material()->set_float("_TileSize", 0);  // no repeat at all is no size: a metre
  tw.make("plain").add_component<Renderer>();
  const std::vector<Drawable> d = gather_drawables(tw.world());
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].base_texture, "textures/surfaces/planks.png");
  EXPECT_EQ(d[0].normal_texture, "textures/surfaces/planks_normal.png");
  EXPECT_FLOAT_EQ(d[0].tile_size, 2.0f);
  EXPECT_EQ(d[0].uv_corner, glm::vec3(-24, -2, -0.25f));
  EXPECT_EQ(d[1].base_texture, "textures/surfaces/planks.png") << "the own copy keeps the shared one's pictures";
  EXPECT_FLOAT_EQ(d[1].tile_size, 1.0f);
  EXPECT_EQ(d[1].uv_corner, glm::vec3(-5, 0, -10));
  EXPECT_TRUE(d[2].base_texture.empty());
  EXPECT_TRUE(d[2].normal_texture.empty());
}

TEST(SceneLights, DirectionalFirstThenTheNearestReachAndNoMoreThanEight) {
  testing_support::TestWorld tw;
  // Lamps stand at z = 10, 20, up to 100, all with the same range, so ordering by reach is the
  // same as ordering by distance from the eye at the origin.
  for (int i = 0; i < 10; ++i) {
    SceneObject& o = tw.make("lamp");
    o.transform().set_local_position({0, 0, float(10 * (i + 1))});
    o.add_component<Light>().range = 5;
  }
  // Created after the lamps, so its first place in the result cannot come from creation order.
  SceneObject& sun = tw.make("sun");
  Light& s = sun.add_component<Light>();
  s.type = LightType::Directional;
  s.intensity = 2;
  s.color = {1, 0.5f, 0, 1};
  // Stands at the origin, nearer than any lamp; it would take a place ahead of them if lights of
  // zero intensity were not skipped.
  tw.make("dark").add_component<Light>().intensity = 0;

  const SceneLighting l = gather_lights(tw.world(), {0, 0, 0});
  EXPECT_FALSE(l.defaulted);
  ASSERT_EQ(l.lights.size(), size_t(kMaxViewerLights));
  EXPECT_EQ(l.lights[0].type, LightType::Directional);
  // The colour arrives already multiplied by the intensity: 1 x 2, 0.5 x 2, 0 x 2.
  EXPECT_EQ(l.lights[0].color, glm::vec3(2, 1, 0));
  EXPECT_FLOAT_EQ(l.lights[1].position.z, 10.0f);
  // The sun takes one of the eight places, leaving seven for the lamps at 10 to 70; those at 80,
  // 90 and 100 are dropped.
  EXPECT_FLOAT_EQ(l.lights[7].position.z, 70.0f);
  EXPECT_GT(l.lights[1].cos_half_angle, 0.0f);
}

TEST(SceneLights, AnUnlitSceneGetsOneSoftLight) {
  testing_support::TestWorld tw;
  const SceneLighting l = gather_lights(tw.world(), {0, 0, 0});
  EXPECT_TRUE(l.defaulted);
  ASSERT_EQ(l.lights.size(), 1u);
  // direction is the way the light travels, so a negative y means it shines downwards.
  EXPECT_LT(l.lights[0].direction.y, 0.0f);  // from above
}

// Candidates are added from the weakest to the strongest and stay in the world, so each check
// shows the new one beating those before it.
TEST(CameraView, TheMainCameraElseAnyCameraElseTheTaggedObjectElseADefault) {
  testing_support::TestWorld tw;
  EXPECT_EQ(choose_view(tw.world()).source, "no camera: default view");
  SceneObject& tagged = tw.make("eye");
  tagged.set_tag("MainCamera");
  tagged.transform().set_local_position({1, 2, 3});
  EXPECT_EQ(choose_view(tw.world()).position, glm::vec3(1, 2, 3));
  SceneObject& side = tw.make("side");
  // Not marked as main, yet it wins over the tagged object, which has no Camera component.
  side.add_component<Camera>().set_field_of_view(40);
  EXPECT_FLOAT_EQ(choose_view(tw.world()).field_of_view, 40.0f);
  SceneObject& main = tw.make("main");
  main.transform().set_local_position({0, 5, 0});
  Camera& c = main.add_component<Camera>();
  c.main = true;
  c.set_field_of_view(75);
  const CameraView v = choose_view(tw.world());
  EXPECT_EQ(v.position, glm::vec3(0, 5, 0));
  EXPECT_FLOAT_EQ(v.field_of_view, 75.0f);
  EXPECT_EQ(v.source, "main camera 'main'");
}

TEST(CameraView, LeftHandedProjectionPutsForwardInTheMiddleAndRightOnTheRight) {
  CameraView v;
  v.position = {0, 0, 0};
  // The aspect ratio of 2 matches the 200 x 100 window used below. The view matrix applies first,
  // then the projection.
  const glm::mat4 vp = v.projection(2.0f) * v.view();
  glm::vec2 p;
  ASSERT_TRUE(project_to_screen(vp, {0, 0, 10}, 200, 100, p));
  EXPECT_NEAR(p.x, 100, 1e-3f);
  EXPECT_NEAR(p.y, 50, 1e-3f);
  ASSERT_TRUE(project_to_screen(vp, {1, 1, 10}, 200, 100, p));
  EXPECT_GT(p.x, 100);
  EXPECT_LT(p.y, 50);  // up is towards the top of the window
  // A point behind the camera is reported as not projectable, so the caller must check the result
  // before using p.
  EXPECT_FALSE(project_to_screen(vp, {0, 0, -10}, 200, 100, p));
  // A nonsense lens still projects.
  v.field_of_view = 0;
  v.near_clip = -1;
  v.far_clip = -5;
  // The aspect ratio is 0 here as well, on top of the zero field of view and the negative clip
  // distances.
  EXPECT_TRUE(project_to_screen(v.projection(0) * v.view(), {0, 0, 10}, 200, 100, p));
}

TEST(SceneDrawables, AColliderWithAModelBelowItIsDrawnAsTheModel) {
  testing_support::TestWorld tw;
  auto model = std::make_shared<Model>();
  SceneObject& npc = tw.make("npc");
  npc.add_component<CapsuleCollider>();
  SceneObject& pivot = tw.make("pivot", &npc);
  SceneObject& body = tw.make("body", &pivot);
  body.add_component<SkinnedMesh>().set_model(model);
  SceneObject& door = tw.make("door");
  door.add_component<BoxCollider>();
  SceneObject& leaf = tw.make("leaf", &door);
  leaf.add_component<Renderer>().model = model;
  SceneObject& crate = tw.make("crate");
  crate.add_component<BoxCollider>();
  tw.make("lid", &crate).add_component<Renderer>();  // a plain shape hides nothing
  // The model drawer draws both models; the shapes are the crate's lid and its collider.
  EXPECT_EQ(gather_drawables(tw.world()).size(), 2u);
  // A hidden body shows its capsule again, and so does a disabled leaf its box.
  pivot.set_active(false);
  leaf.get_component<Renderer>()->set_enabled(false);
  EXPECT_EQ(gather_drawables(tw.world()).size(), 4u);
}
