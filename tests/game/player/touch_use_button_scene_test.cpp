// The touch layout's use button shows only while the dot rests on something usable within
// reach, and hides again when the view turns away or the player dies.
#include <gtest/gtest.h>

#include "engine/math/quat.h"
#include "game/player/register_player_types.h"
#include "game/player/touch_use_button.h"
#include "../kit/kit_test_level.h"

namespace kit_test {
namespace {

TEST(TouchUseButton, ShownOnlyWhileSomethingUsableIsUnderTheDot) {
  game::register_player_types();
  KitLevel level;
  level.box("Door", {0, 1.53f, 1.5f}, {1, 1, 0.2f}).object().set_tag("Usable");
  level.box("Wall", {-2, 1.53f, 1.5f}, {1, 1, 0.2f});  // untagged
  SceneObject& use = level.tw.make("Use");
  auto& shower = level.tw.make("Panel").add_component<game::TouchUseButton>();
  shower.button = &use;
  level.tw.frames(3);
  EXPECT_TRUE(use.active_self());

  level.look->set_enabled(false);
  level.camera->transform().set_rotation(engine::euler(0, -53, 0));  // towards the untagged wall
  level.tw.frame();
  EXPECT_FALSE(use.active_self());
  level.camera->transform().set_rotation(engine::euler(0, 0, 0));
  level.tw.frame();
  EXPECT_TRUE(use.active_self());
  level.kit->hitPoints = 0;  // a dead player uses nothing
  level.tw.frames(2);
  EXPECT_FALSE(use.active_self());
}

}  // namespace
}  // namespace kit_test
