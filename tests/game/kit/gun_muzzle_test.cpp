// A shot's tracer leaves from the held gun's muzzle: the gun model's "muzzle" node when the
// model has one; a gun whose model marks none gives nothing, and the shooter's offset stands.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/quat.h"
#include "engine/render/joint_attachment.h"
#include "engine/render/renderer.h"
#include "game/kit/gun_muzzle.h"
#include "support/test_world.h"

namespace game {
namespace {

std::shared_ptr<engine::Model> gun_model(bool with_muzzle) {
  auto m = std::make_shared<engine::Model>();
  engine::ModelNode body;
  body.name = "pistol";
  body.translation = {0, 0.1f, 0};
  m->nodes.push_back(body);
  if (with_muzzle) {
    engine::ModelNode muzzle;
    muzzle.name = "muzzle";
    muzzle.parent = 0;
    muzzle.translation = {0, 0, 0.2f};
    m->nodes[0].children.push_back(1);
    m->nodes.push_back(muzzle);
  }
  m->roots = {0};
  return m;
}

TEST(GunMuzzle, TheHeldGunsMuzzleNodeIsWhereTheShotLeaves) {
  testing_support::TestWorld tw;
  engine::SceneObject& shooter = tw.make("shooter");
  engine::SceneObject& hands = tw.make("hands", &shooter);
  EXPECT_EQ(held_gun(shooter), nullptr);
  engine::SceneObject& gun = tw.make("gun", &hands);
  gun.add_component<engine::JointAttachment>();
  EXPECT_EQ(held_gun(shooter), nullptr);  // held, but it shows no model
  auto& shown = gun.add_component<engine::Renderer>();
  shown.model = gun_model(false);
  ASSERT_EQ(held_gun(shooter), &gun);
  EXPECT_FALSE(model_muzzle(gun).has_value());

  shown.model = gun_model(true);
  gun.transform().set_position({1, 2, 3});
  gun.transform().set_rotation(engine::euler({0, 90, 0}));  // +z turns to +x
  gun.transform().set_local_scale({2, 2, 2});
  const std::optional<engine::Vec3> muzzle = model_muzzle(gun);
  ASSERT_TRUE(muzzle.has_value());
  // (0, 0.1, 0.2) in the model, scaled by 2 and turned: 0.4 along +x, 0.2 up.
  EXPECT_NEAR(muzzle->x, 1.4f, 1e-5f);
  EXPECT_NEAR(muzzle->y, 2.2f, 1e-5f);
  EXPECT_NEAR(muzzle->z, 3.0f, 1e-5f);
}

}  // namespace
}  // namespace game
