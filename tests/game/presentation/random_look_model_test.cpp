// RandomLook on a face read from a model: it finds the blink by the morph target's name, and
// its weight reaches the pose the viewer draws.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/model/gltf_reader.h"
#include "engine/render/skinned_mesh.h"
#include "game/presentation/random_look.h"
#include "support/test_world.h"

using namespace engine;

TEST(RandomLookOnAModel, BlinksTheMorphTargetNamedBlink) {
  std::string error;
  auto strip = read_model_file(GAME_SOURCE_DIR "/tests/engine/model/data/strip.glb", "models/strip.glb", error);
  ASSERT_TRUE(strip) << error;
  testing_support::TestWorld tw(0.005f);
  SceneObject& head = tw.make("Head");
  SkinnedMesh& face = tw.make("Face", &head).add_component<SkinnedMesh>();
  face.set_model(strip);
  face.set_mesh_name("Body");
  auto look = std::make_unique<game::RandomLook>();
  look->headMesh = &face;
  look->blinkBlendShapeName = "blink";
  look->randomLook = false;
  look->blinkPeriod = -10.0f;  // a blink at every physics step at which none runs
  auto& l = static_cast<game::RandomLook&>(head.attach_component(std::move(look), true));
  float closed = 0;
  for (int i = 0; i < 200 && closed < 100.0f; ++i) {
    tw.frame();
    closed = face.blend_shape_weight(0);
  }
  EXPECT_EQ(l.blinkBSindex, 0);
  EXPECT_TRUE(l.randomBlink);
  ASSERT_EQ(closed, 100.0f);
  EXPECT_FLOAT_EQ(face.pose().weights[0][0], 1.0f);  // both lids shut in the drawn pose
}
