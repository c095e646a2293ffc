// An object held at a joint is placed only when someone reads it, and must then be exactly
// where placing it at once, every frame, would have left it: the holder may have moved and
// the animation moved on since.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/quat.h"
#include "engine/model/gltf_reader.h"
#include "engine/render/joint_attachment.h"
#include "engine/render/skinned_mesh.h"
#include "support/test_world.h"

namespace engine {
namespace {

struct Holder {
  SceneObject* root = nullptr;
  SkinnedMesh* mesh = nullptr;
  JointAttachment* hold = nullptr;
  SceneObject* muzzle = nullptr;  // a child of the held object
};

Holder make_holder(testing_support::TestWorld& tw, const std::shared_ptr<Model>& model, const char* name) {
  Holder h;
  h.root = &tw.make(name);
  h.root->transform().set_position({3, 0, -2});
  SceneObject& figure = tw.make("model", h.root);
  figure.transform().set_local_position({0, 1, 0});
  SceneObject& body = tw.make("body", &figure);
  body.transform().set_local_position({0, -1, 0});
  h.mesh = &body.add_component<SkinnedMesh>();
  h.mesh->set_model(model);
  h.mesh->set_mesh_name("Body");
  SceneObject& gun = tw.make("gun", &figure);
  h.hold = &gun.add_component<JointAttachment>();
  h.hold->skinnedMesh = h.mesh;
  h.hold->joint = "hand_R";
  h.muzzle = &tw.make("muzzle", &gun);
  h.muzzle->transform().set_local_position({0, 0.05f, 0.2f});
  return h;
}

bool same_bits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(JointAttachment, AHeldObjectReadLateIsWhereAnAtOncePlacementLeftIt) {
  std::string error;
  auto model = read_model_file(GAME_SOURCE_DIR "/content/models/watchman.glb", "models/watchman.glb", error);
  ASSERT_TRUE(model) << error;
  const int walk = model->find_clip("walk"), run = model->find_clip("run");
  ASSERT_TRUE(walk >= 0 && run >= 0);
  testing_support::TestWorld tw;
  Holder now = make_holder(tw, model, "read at once");
  Holder late = make_holder(tw, model, "read late");
  for (int frame = 0; frame < 3; ++frame) {
    const float t = 0.1f + 0.2f * float(frame);
    const std::vector<SkinnedMesh::ClipPlayback> blend{{walk, t, 1.0f}, {run, t * 0.7f, 0.4f}};
    now.mesh->set_playback(blend);
    late.mesh->set_playback(blend);
    tw.frame();
    ASSERT_TRUE(late.hold->transform().placement_deferred());
    now.hold->transform().position();  // placed here, as every frame used to
    EXPECT_FALSE(now.hold->transform().placement_deferred());
    // After the frame the holder turns and walks on, and its animation moves on.
    for (Holder* h : {&now, &late}) {
      h->root->transform().translate_world({0.5f, 0, 0.25f});
      h->root->transform().rotate_world({0, 1, 0}, 20.0f);
    }
    late.mesh->set_playback({{run, 0.9f, 1.0f}});
    now.mesh->set_playback({{run, 0.9f, 1.0f}});
  }
  // The child's world placement is what asks here: it has its parent settled first.
  EXPECT_TRUE(same_bits(late.muzzle->transform().position(), now.muzzle->transform().position()));
  EXPECT_FALSE(late.hold->transform().placement_deferred());
  EXPECT_TRUE(same_bits(late.hold->transform().local_position(), now.hold->transform().local_position()));
  EXPECT_TRUE(same_bits(late.hold->transform().rotation(), now.hold->transform().rotation()));
  // The hand is somewhere along the figure's right side, not at the figure's feet.
  EXPECT_GT(glm::length(now.hold->transform().position() - now.root->transform().position()), 0.5f);
}

TEST(JointAttachment, TurningOffOrWritingTheHeldObjectKeepsWhatTheLastFrameOwed) {
  std::string error;
  auto model = read_model_file(GAME_SOURCE_DIR "/content/models/watchman.glb", "models/watchman.glb", error);
  ASSERT_TRUE(model) << error;
  testing_support::TestWorld tw;
  Holder ref = make_holder(tw, model, "reference");
  Holder off = make_holder(tw, model, "turned off");
  Holder moved = make_holder(tw, model, "moved by hand");
  tw.frame();
  const Vec3 owed = ref.hold->transform().position();
  const Quat turned = ref.hold->transform().rotation();
  off.hold->set_enabled(false);
  off.root->transform().translate_world({4, 0, 0});
  const Vec3 carried = off.hold->transform().position() - Vec3(4, 0, 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(carried[i], owed[i], 1e-5f);
  // A write of the position alone keeps the rotation the joint gave.
  moved.hold->transform().set_position({0, 9, 0});
  EXPECT_TRUE(same_bits(moved.hold->transform().rotation(), turned));
  EXPECT_NEAR(moved.hold->transform().position().y, 9.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
