// Renderers' own material copies, blend-shape weights and lights on objects.
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/light.h"
#include "engine/render/register_render_types.h"
#include "engine/render/skinned_mesh.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// Follows a renderer from its shared material to the private copy that material() makes on first
// use, then checks blend-shape weights against a changing list of shapes and the search for a
// light below an object. Until the copy exists drawn_material() gives the shared material, and
// afterwards the copy. Each test gets its own world and its own shared material.
class Renderers : public ::testing::Test {
 protected:
  Renderers() { register_render_types(); }
  TestWorld tw;
  std::shared_ptr<Material> shared = std::make_shared<Material>(Shader::standard(), "lamp");
};

TEST_F(Renderers, OwnMaterialIsCopiedOnceAndTouchesOnlyThisRenderer) {
  auto& a = tw.make("a").add_component<Renderer>();
  auto& b = tw.make("b").add_component<Renderer>();
  a.set_shared_material(shared);
  b.set_shared_material(shared);
  EXPECT_FALSE(a.has_own_material());
  EXPECT_EQ(a.drawn_material(), shared);
  // Kept as a raw pointer only to compare identity: later calls have to return this same copy.
  Material* first = a.material().get();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, shared.get());
  for (int frame = 0; frame < 5; ++frame) {
    a.material()->set_color("_EmissionColor", {1, 1, 1, 1});  // every frame, as a lamp does
    // A copy per call would lose the colour just set and make new materials every frame.
    EXPECT_EQ(a.material().get(), first);
    tw.frame();
  }
  EXPECT_EQ(a.drawn_material().get(), first);
  EXPECT_EQ(a.material()->name, "lamp (copy)");
  EXPECT_EQ(shared->get_color("_EmissionColor"), glm::vec4(0, 0, 0, 1));
  // b makes its copy only now, from the shared material that a's changes never reached, so its
  // emission is still black.
  EXPECT_NE(b.material().get(), first);
  EXPECT_EQ(b.material()->get_color("_EmissionColor"), glm::vec4(0, 0, 0, 1));
  // The copy was taken when first asked for: later changes to the shared one stay there.
  shared->set_float("_Metallic", 1);
  EXPECT_EQ(a.material()->get_float("_Metallic"), 0.0f);
}

TEST_F(Renderers, ANewSharedMaterialDropsTheCopyAndNoneGivesNone) {
  auto& r = tw.make("r").add_component<Renderer>();
  // With nothing shared there is nothing to copy, so the result is null rather than a default
  // material.
  EXPECT_EQ(r.material(), nullptr);
  r.set_shared_material(shared);
  Material* copy = r.material().get();
  r.set_shared_material(shared);  // the same: the copy stays
  EXPECT_EQ(r.material().get(), copy);
  auto other = std::make_shared<Material>(Shader::standard(), "wall");
  other->set_float("_Metallic", 0.5f);
  r.set_shared_material(other);
  // The old copy goes at once, and the next material() call copies the new one: _Metallic reads
  // 0.5 from "wall", not 0 from "lamp".
  EXPECT_FALSE(r.has_own_material());
  EXPECT_EQ(r.material()->get_float("_Metallic"), 0.5f);
  r.set_shared_material(nullptr);
  EXPECT_EQ(r.material(), nullptr);
  EXPECT_EQ(r.drawn_material(), nullptr);
}

TEST_F(Renderers, BlendShapeIndexBounds) {
  auto& head = tw.make("head").add_component<SkinnedMesh>();
  head.set_blend_shapes({"smile", "blink_L", "blink_R"});
  EXPECT_EQ(head.blend_shape_count(), 3);
  EXPECT_EQ(head.blend_shape_index("blink_R"), 2);
  EXPECT_EQ(head.blend_shape_index("Blink_R"), -1);
  struct Case {
    int index;
    float weight;
    bool kept;
  };
  // The cases build on each other. Index 1 takes 130 and then -20, so weights outside 0..100 are
  // stored unclamped and the list ends as 50, -20, 100. Indices 3, -1 and 7 are ignored when
  // written and read back as 0 with an empty name.
  for (const Case& c : {Case{0, 50, true}, Case{2, 100, true}, Case{1, 130, true}, Case{1, -20, true},
                        Case{3, 50, false}, Case{-1, 50, false}, Case{7, 50, false}}) {
    head.set_blend_shape_weight(c.index, c.weight);
    EXPECT_EQ(head.blend_shape_weight(c.index), c.kept ? c.weight : 0.0f) << c.index;
    EXPECT_EQ(head.blend_shape_name(c.index).empty(), !c.kept) << c.index;
  }
  EXPECT_EQ(head.blend_shape_weights(), (std::vector<float>{50, -20, 100}));
  head.set_blend_shapes({"smile"});  // fewer shapes: the surviving weight stays
  EXPECT_EQ(head.blend_shape_weights(), (std::vector<float>{50}));
  // Weights beyond the number of shapes are dropped, so one shape keeps only the 10.
  head.set_blend_shape_weights({10, 20, 30});
  EXPECT_EQ(head.blend_shape_weights(), (std::vector<float>{10}));
  auto& bare = tw.make("bare").add_component<SkinnedMesh>();  // no shapes at all
  bare.set_blend_shape_weight(0, 100);
  EXPECT_EQ(bare.blend_shape_weight(0), 0.0f);
}

TEST_F(Renderers, LightIsFoundOnTheObjectOrBelow) {
  SceneObject& lamp = tw.make("lamp");
  SceneObject& bulb = tw.make("bulb", &lamp);
  Light& light = bulb.add_component<Light>();
  // The light sits on the child alone, so the search has to go below the object it starts from.
  ASSERT_EQ(lamp.get_component_in_children<Light>(), &light);
  light.intensity = 2.5f;
  light.type = LightType::Spot;
  EXPECT_EQ(lamp.get_component_in_children<Light>()->intensity, 2.5f);
}

}  // namespace
}  // namespace engine
