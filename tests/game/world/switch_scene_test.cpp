// Switch: the shared material's shader becomes "Standard" for every user, the glow follows
// the trigger volume on the switch's own material copy, and the first body to leave turns it
// off however many are inside.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "game/world/switch.h"
#include "world_test_support.h"

using namespace world_test;
using game::Switch;

namespace {
const Shader& unlit() {
  Shader::add("WorldTestUnlit", {ShaderProperty{"_Color", ShaderPropertyType::Color}});
  return *Shader::find("WorldTestUnlit");
}
}  // namespace

TEST(Switch, GlowsWhileABodyIsInsideAndDimsWhenAnyLeaves) {
  Rig r;
  auto shared = std::make_shared<Material>(unlit(), "panel");
  SceneObject& panel = r.trigger_box("Panel", {0, 0, 0});
  Renderer& renderer = panel.add_component<Renderer>();
  renderer.set_shared_material(shared);
  Renderer& other_user = r.make("Other panel").add_component<Renderer>();
  other_user.set_shared_material(shared);
  Switch& sw = panel.add_component<Switch>();
  sw.Open_color = Color32{255, 128, 0, 255};
  sw.Close_color = Color32{0, 0, 51, 255};
  SceneObject& a = r.body("Crate", "Untagged", {10, 0, 0});
  SceneObject& b = r.body("Player", "Player", {-10, 0, 0});

  r.tw.frame();
  EXPECT_EQ(sw.curr_obj.get(), &renderer);
  EXPECT_EQ(shared->shader().name(), "Standard");  // changed for every user of the material
  EXPECT_EQ(other_user.shared_material()->shader().name(), "Standard");
  EXPECT_EQ(renderer.material()->get_color("_EmissionColor"), glm::vec4(0, 0, 0.2f, 1));

  a.transform().set_position({0.3f, 0, 0});
  b.transform().set_position({-0.3f, 0, 0});
  r.tw.frame();
  EXPECT_TRUE(sw.Open);
  EXPECT_EQ(renderer.material()->get_color("_EmissionColor"), glm::vec4(1, 128.0f / 255.0f, 0, 1));
  EXPECT_EQ(shared->get_color("_EmissionColor"), glm::vec4(0, 0, 0, 1));  // the shared one keeps its own

  a.transform().set_position({10, 0, 0});  // one leaves, one stays
  r.tw.frame();
  EXPECT_FALSE(sw.Open);
  EXPECT_EQ(renderer.material()->get_color("_EmissionColor"), glm::vec4(0, 0, 0.2f, 1));
}

TEST(Switch, WithoutARendererItSaysSoOnce) {
  Rig r;
  Switch& sw = r.make("Bare switch").add_component<Switch>();
  r.tw.frames(5);
  EXPECT_FALSE(sw.curr_obj);
  EXPECT_EQ(r.tw.log.count_level(LogLevel::Error), 1);
  EXPECT_TRUE(r.tw.log.contains("Switch on 'Bare switch' has no Renderer on its object: it cannot glow"));
}
