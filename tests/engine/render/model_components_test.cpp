// A scene that shows a model: the SkinnedMesh's blend shapes from its morph targets, an
// Animator's states playing its clips with transitions and cross-fades, and an object held at
// a joint. The model is the skinned strip of tests/engine/model/data.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"
#include "engine/io/temp_folder.h"
#include "engine/model/gltf_reader.h"
#include "engine/render/joint_attachment.h"
#include "engine/render/skinned_mesh.h"
#include "support/test_world.h"

namespace engine {
namespace {

constexpr const char* kStates = R"({"parameters": [{"name": "Bent", "type": "bool"}, {"name": "Relax", "type": "trigger"}],
 "states": [
  {"name": "Rest", "clip": "blink", "transitions": [{"to": "Bend", "conditions": [{"parameter": "Bent", "is": true}]}]},
  {"name": "Bend", "clip": "bend", "loop": false,
   "transitions": [{"to": "Rest", "fade": 0.5, "conditions": [{"parameter": "Relax"}]}]}]})";

constexpr const char* kScene = R"({"format": 1, "objects": [
  {"id": "guard", "components": [{"type": "Animator", "controller": {"animator": "animators/strip.json"}}],
   "children": [{"id": "body", "position": [2, 0, 0],
                 "components": [{"type": "SkinnedMesh", "model": {"model": "models/strip.glb"}, "meshName": "Body"}]}]},
  {"id": "gun", "components": [{"type": "JointAttachment", "skinnedMesh": {"component": "body", "type": "SkinnedMesh"},
                                "joint": "end"}]}]})";

struct StripScene {
  testing::TempFolder content;
  testing_support::TestWorld tw;
  Animator* animator = nullptr;
  SkinnedMesh* mesh = nullptr;
  JointAttachment* gun = nullptr;

  StripScene() {
    std::filesystem::create_directories(content / "models");
    std::filesystem::create_directories(content / "animators");
    std::filesystem::copy_file(GAME_SOURCE_DIR "/tests/engine/model/data/strip.glb", content / "models/strip.glb");
    testing::write_text(content / "animators/strip.json", kStates);
    tw.set_content_dir(content.path().string());
    const LoadErrors errors = tw.load(kScene);
    EXPECT_TRUE(errors.empty());
    animator = tw.by_id("guard")->get_component<Animator>();
    mesh = tw.by_id("body")->get_component<SkinnedMesh>();
    gun = tw.by_id("gun")->get_component<JointAttachment>();
  }
};

void expect_near(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(ModelComponents, TheMeshsMorphTargetsAreItsBlendShapes) {
  StripScene s;
  ASSERT_TRUE(s.mesh && s.animator && s.gun);
  EXPECT_EQ(s.mesh->blend_shapes(), std::vector<std::string>{"blink"});
  EXPECT_EQ(s.mesh->blend_shape_index("blink"), 0);
  EXPECT_EQ(s.mesh->mesh_index(), 0);
  // The game's weight (0..100) wins over the clip's in the pose (0..1).
  s.mesh->set_blend_shape_weight(0, 25.0f);
  EXPECT_FLOAT_EQ(s.mesh->pose().weights[0][0], 0.25f);
  s.mesh->set_blend_shape_weight(0, 0.0f);
  EXPECT_FLOAT_EQ(s.mesh->pose().weights[0][0], 0.0f);
}

TEST(ModelComponents, StatesPlayClipsAndAJointCarriesItsObject) {
  StripScene s;
  s.tw.frame();
  EXPECT_EQ(s.animator->current_state(0), "Rest");
  s.gun->follow();
  expect_near(s.gun->transform().position(), Vec3(2 - 0.5f, 2, 0));  // the strip's top, at rest

  s.animator->set_bool("Bent", true);
  {
    const TraceScope traced(uint32_t(TraceKind::Anim));
    LogCapture log;
    s.tw.frame();
    EXPECT_TRUE(log.contains_substring("state 'Bend' entered, clip 'bend' started"));
  }
  EXPECT_EQ(s.animator->current_state(0), "Bend");
  EXPECT_FALSE(s.animator->fading(0));  // no fade: at once
  s.tw.run_for(0.3);
  s.gun->follow();
  // "tip" turns 90 degrees a second about glTF +z; mirrored, the top swings to engine +x.
  const float a = glm::radians(90.0f * s.animator->state_time(0));
  ASSERT_GT(a, 0.2f);
  expect_near(s.gun->transform().position(), Vec3(2 - 0.5f + std::sin(a), 1 + std::cos(a), 0));
  s.tw.run_for(2.0);  // a clip that does not loop holds its last key
  s.gun->follow();
  expect_near(s.gun->transform().position(), Vec3(2 - 0.5f + 1, 1, 0));

  // A trigger fires its transition once and the fade mixes the two clips.
  s.animator->set_bool("Bent", false);  // else Rest would go straight back
  s.animator->set_trigger("Relax");
  s.tw.frame();
  EXPECT_EQ(s.animator->current_state(0), "Rest");
  EXPECT_FALSE(s.animator->get_trigger("Relax"));
  s.tw.run_for(0.25);
  ASSERT_TRUE(s.animator->fading(0));
  const auto& list = s.mesh->playback();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].clip, 0);  // bend, fading out under
  EXPECT_EQ(list[1].clip, 2);  // blink
  EXPECT_NEAR(list[1].weight, 0.5f, 0.05f);
  s.tw.run_for(0.5);
  EXPECT_FALSE(s.animator->fading(0));
  EXPECT_EQ(s.mesh->playback().size(), 1u);
}

TEST(AnimatorStatesFile, BadStatesSayWhatAndWhere) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"({"states": [{"name": "A", "clip": "idle", "transitions": [{"to": "B"}]}]})",
       "a.json:/states/0/transitions/0/to: no state 'B'"},
      {R"({"states": [{"name": "A", "clip": "idle"}, {"name": "A", "clip": "walk"}]})",
       "a.json:/states/1/name: state 'A' is listed twice"},
      {R"({"states": [{"name": "A"}]})", "a.json:/states/0/clip: a state names the clip it plays"},
      {R"({"states": [{"name": "A", "clip": "idle", "layer": 1}]})", "a.json:/states/0/layer: the layer is"},
      {R"({"parameters": [{"name": "Hit", "type": "bool"}], "states": [{"name": "A", "clip": "idle",
          "transitions": [{"to": "A", "conditions": [{"parameter": "Hit", "equals": 1}]}]}]})",
       "a.json:/states/0/transitions/0/conditions/0: a bool condition reads"},
      {R"({"states": [{"name": "A", "clip": "idle", "transitions": [{"to": "A",
          "conditions": [{"parameter": "speed", "greater": 1}]}]}]})",
       "no parameter 'speed' in this file"},
      {R"({"states": [{"name": "A", "clip": "idle", "transitions": [{"to": "A", "fade": -1}]}]})",
       "a.json:/states/0/transitions/0/fade: expected a number from 0 to 60"},
      {R"({"anyState": []})", "a.json:/anyState: \"anyState\" needs \"states\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AnimatorParameterSet::parse(c.text, "a.json", error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n" << error;
  }
  std::string error;
  auto set = AnimatorParameterSet::parse(kStates, "a.json", error);
  ASSERT_TRUE(set) << error;
  ASSERT_EQ(set->states().states.size(), 2u);
  EXPECT_EQ(set->states().states[1].transitions[0].fade, 0.5f);
  EXPECT_FALSE(set->states().states[1].loop);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(ModelComponents, ASceneNamingABadModelDoesNotLoadAndSaysWhy) {
  testing::TempFolder content;
  std::filesystem::create_directories(content / "models");
  testing::write_text(content / "models/bad.glb", "glTF broken");
  testing_support::TestWorld tw;
  tw.set_content_dir(content.path().string());
  const LoadErrors errors = tw.load(R"({"format": 1, "objects": [{"id": "body", "components": [
      {"type": "SkinnedMesh", "model": {"model": "models/bad.glb"}}]}]})");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().text().find("models/bad.glb: "), std::string::npos) << errors.front().text();
  EXPECT_EQ(tw.by_id("body"), nullptr);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

void expect_same_placement(const glm::mat4& a, const glm::mat4& b) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << "column " << c << " row " << r;
  }
}

// Headless, a held gun samples only its hand's chain of joints; it must land where the whole
// pose (what the viewer draws) puts the hand, mid-blend, and a new playback must move it.
TEST(ModelComponents, AJointSampledAloneIsWhereTheWholePosePutsIt) {
  std::string error;
  auto model = read_model_file(GAME_SOURCE_DIR "/content/models/watchman.glb", "models/watchman.glb", error);
  ASSERT_TRUE(model) << error;
  testing_support::TestWorld tw;
  auto make = [&](const char* name) -> SkinnedMesh& {
    SceneObject& o = tw.make(name);
    o.transform().set_position({1, 2, 3});
    auto& mesh = o.add_component<SkinnedMesh>();
    mesh.set_model(model);
    mesh.set_mesh_name("Body");
    return mesh;
  };
  SkinnedMesh& alone = make("alone");
  SkinnedMesh& whole = make("whole");
  const int walk = model->find_clip("walk"), run = model->find_clip("run");
  const int hand = model->find_node("hand_R"), head = model->find_node("head");
  ASSERT_TRUE(walk >= 0 && run >= 0 && hand >= 0 && head >= 0);
  for (float t : {0.1f, 0.45f}) {
    const std::vector<SkinnedMesh::ClipPlayback> blend{{walk, t, 1.0f}, {run, t * 0.7f, 0.4f}};
    alone.set_playback(blend);
    whole.set_playback(blend);
    whole.node_matrices();  // the whole pose is sampled: the viewer's path
    const glm::mat4 by_chain = alone.node_world_matrix(hand);
    expect_same_placement(by_chain, whole.node_world_matrix(hand));
    // A second joint of the same mesh takes the whole pose, and agrees too.
    expect_same_placement(alone.node_world_matrix(head), whole.node_world_matrix(head));
    if (t > 0.2f) continue;
    alone.set_playback({{walk, 0.45f, 1.0f}});
    EXPECT_GT(glm::length(Vec3(alone.node_world_matrix(hand)[3]) - Vec3(by_chain[3])), 1e-3f);
  }
}

}  // namespace
}  // namespace engine
