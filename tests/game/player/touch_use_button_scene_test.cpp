// The touch layout's use button shows only while the dot rests on something usable within
// reach, and hides again when the view turns away or the player dies.
#include <gtest/gtest.h>

#include "engine/math/quat.h"
#include "game/kit/npc_orders.h"
#include "game/player/register_player_types.h"
#include "game/player/touch_use_button.h"
#include "../kit/kit_test_level.h"

namespace kit_test {
namespace {

// A brain that takes orders by use when told to.
class OrderedBrain : public game::NpcOrders {
  GAME_COMPONENT(OrderedBrain)

 public:
  static void describe(TypeInfo<OrderedBrain>&) {}
  bool takes_orders = true;
  void GoToPosition(const Vec3&, bool) override {}
  bool answer_use() override { return takes_orders; }
  bool answers_use() const override { return takes_orders; }
};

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

// A friendly NPC is used, not tagged: the button offers itself for one that takes orders.
TEST(TouchUseButton, ShownForAFriendlyNpcThatTakesOrdersUnderTheDot) {
  game::register_player_types();
  static const bool registered = (TypeRegistry::instance().add<OrderedBrain>(), true);
  (void)registered;
  KitLevel level;
  SceneObject& npc = level.tw.make("Buddy");
  auto& brain = npc.add_component<OrderedBrain>();
  SceneObject& body = level.box("Body", {0, 1.53f, 1.5f}, {0.6f, 1, 0.4f}).object();
  body.transform().set_parent(&npc.transform());
  SceneObject& use = level.tw.make("Use");
  use.set_active(false);
  auto& shower = level.tw.make("Panel").add_component<game::TouchUseButton>();
  shower.button = &use;
  level.tw.frames(3);
  EXPECT_TRUE(use.active_self());
  brain.takes_orders = false;
  level.tw.frame();
  EXPECT_FALSE(use.active_self());
}

}  // namespace
}  // namespace kit_test
