// PickupOnTouch through real trigger volumes: only the player picks up; the message carries
// the player with sendUserObject or the kit's health pick-up, none otherwise; a touch point
// without a receiver is reported. EventListOnPickUp answers the message.
#include <gtest/gtest.h>

#include "game/world/pickup_on_touch.h"
#include "world_test_support.h"

using namespace world_test;
using game::EventListOnPickUp;
using game::PickupOnTouch;

namespace {

// Records what each pick-up message carried.
class UserProbe : public Component {
  GAME_COMPONENT(WorldTestUserProbe)

 public:
  static void describe(TypeInfo<UserProbe>& t) { t.op("PickUpItem", &UserProbe::PickUpItem); }
  void PickUpItem(Ref<SceneObject> user) { users.push_back(user.get()); }
  std::vector<SceneObject*> users;
};

// Stands in for the kit's health pick-up: only its registered name matters here.
class HealthPickupStandIn : public Component {
  GAME_COMPONENT(HealthPickup)
};

struct TouchPoint {
  TouchPoint() {
    static const bool registered = (TypeRegistry::instance().add<UserProbe>(), true);
    (void)registered;
    point.add_component<PickupOnTouch>();
  }
  Rig r;
  SceneObject& point = r.trigger_box("Key touch point", {0, 0, 0});
  UserProbe& probe = point.add_component<UserProbe>();
  SceneObject& player = r.body("Player", "Player", {10, 0, 0});
  SceneObject& npc = r.body("Guard", "Untagged", {-10, 0, 0});
  void walk_in(SceneObject& who) {
    who.transform().set_position({0, 0, 0});
    r.tw.frame();
  }
};

}  // namespace

TEST(PickupOnTouch, OnlyThePlayerPicksUpAndTheMessageCarriesNoUserByDefault) {
  TouchPoint t;
  int events = 0;
  t.point.add_component<EventListOnPickUp>().onPickUp.add_listener([&] { ++events; });
  t.r.tw.frame();
  t.walk_in(t.npc);
  EXPECT_TRUE(t.probe.users.empty());
  t.walk_in(t.player);
  ASSERT_EQ(t.probe.users.size(), 1u);
  EXPECT_EQ(t.probe.users[0], nullptr);
  EXPECT_EQ(events, 1);
  t.r.tw.frames(4);  // staying inside picks up nothing more
  EXPECT_EQ(t.probe.users.size(), 1u);
}

TEST(PickupOnTouch, TheUserGoesAlongWithSendUserObjectOrOnAHealthPickUp) {
  for (const bool health : {false, true}) {
    SCOPED_TRACE(health ? "health pick-up" : "sendUserObject");
    TouchPoint t;
    if (health) {
      t.point.add_component<HealthPickupStandIn>();
    } else {
      t.point.get_component<PickupOnTouch>()->sendUserObject = true;
    }
    t.r.tw.frame();
    t.walk_in(t.player);
    ASSERT_EQ(t.probe.users.size(), 1u);
    EXPECT_EQ(t.probe.users[0], &t.player);
  }
}

TEST(PickupOnTouch, ATouchPointWithoutAReceiverIsReported) {
  Rig r;
  SceneObject& point = r.trigger_box("Empty touch point", {0, 0, 0});
  point.add_component<PickupOnTouch>();
  SceneObject& player = r.body("Player", "Player", {10, 0, 0});
  r.tw.frame();
  player.transform().set_position({0, 0, 0});
  r.tw.frame();
  EXPECT_TRUE(r.tw.log.contains("Message 'PickUpItem' sent to 'Empty touch point' has no receiver"));
  EXPECT_EQ(r.tw.log.count_level(LogLevel::Error), 1);
}
