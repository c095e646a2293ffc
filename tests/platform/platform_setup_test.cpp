// Putting the platform layer into a world: its component types, as scenes see them, and its
// services, which need the engine underneath.
#include "platform/platform_setup.h"

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/runtime/engine_setup.h"
#include "platform/ads/ad_network.h"
#include "platform/effects/outline.h"
#include "platform/save/save_games.h"
#include "platform/save/save_point.h"
#include "platform/touch/touch_controls.h"
#include "support/test_world.h"

namespace platform {
namespace {

// Loads scene text through the type registry and checks what reaches the components: plain fields,
// the enabled flag, and a value the load refuses.
TEST(PlatformSetup, ScenesCanSetThePlatformsComponents) {
  register_platform_types();
  // The registry is one instance for the whole process, so a second registration has to be
  // harmless.
  register_platform_types();  // once only
  testing_support::TestWorld tw;
  const auto errors = tw.load(R"({"format": 1, "objects": [
    {"id": "door", "name": "Door", "components": [{"type": "Outline", "enabled": false, "width": 4}]},
    {"id": "cp", "name": "Checkpoint", "components": [{"type": "SavePoint", "slot": 3, "spawn_name": "Gate"}]},
    {"id": "panel", "name": "Panel", "components": [{"type": "TouchControlsPanel"}]},
    {"id": "key", "name": "KeyJ", "components": [{"type": "TouchKey", "key": "j"}]}]})");
  // The streamed errors[0] is evaluated only when the assertion fails, that is when the list has
  // an entry.
  ASSERT_TRUE(errors.empty()) << errors[0].text();
  auto* outline = tw.by_id("door")->get_component<Outline>();
  ASSERT_TRUE(outline);
  // The scene's "enabled": false has to reach visible(), which then follows set_enabled.
  EXPECT_FALSE(outline->visible());
  EXPECT_EQ(outline->width, 4.0f);
  outline->set_enabled(true);
  EXPECT_TRUE(outline->visible());
  EXPECT_EQ(tw.by_id("cp")->get_component<SavePoint>()->spawn_name, "Gate");
  // A width of 4 loaded above; this scene, with a width of 11, must come back with at least one
  // error.
  EXPECT_FALSE(tw.load(R"({"format": 1, "objects": [
    {"id": "bad", "components": [{"type": "Outline", "width": 11}]}]})").empty());
  // Event lists call an operation by its name, so "Save" must be found under exactly this text.
  EXPECT_TRUE(engine::TypeRegistry::instance().find("SavePoint")->find_op("Save"));
}

// The order of installation matters: the same call fails on a bare world and succeeds once the
// engine is in.
TEST(PlatformSetup, AddsItsServicesOverTheEngine) {
  testing_support::TestWorld tw;
  EXPECT_FALSE(install_platform(tw.world(), {}));
  EXPECT_TRUE(tw.log.contains(
      "The platform services need the engine's data folder and scene manager; install the engine first"));
  // The refused call must not leave some of its services behind.
  EXPECT_FALSE(tw->find_service<AdNetwork>());

  engine::EngineOptions options;
  options.content_dir = engine::default_content_dir();
  options.data_dir = ::testing::TempDir() + "platform-setup-data";
  engine::LoadErrors errors;
  ASSERT_TRUE(engine::install_engine(tw.world(), options, errors));
  PlatformOptions platform_options;
  // Set here and read back from the service below, which shows that the options get through.
  platform_options.ads.fill = false;
  ASSERT_TRUE(install_platform(tw.world(), platform_options));
  ASSERT_TRUE(tw->find_service<AdNetwork>());
  EXPECT_FALSE(tw->service<AdNetwork>().settings().fill);
  EXPECT_TRUE(tw->find_service<SaveGameSystem>());
  EXPECT_TRUE(tw->find_service<TouchControls>());
}

}  // namespace
}  // namespace platform
