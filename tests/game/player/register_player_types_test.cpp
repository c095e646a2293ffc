// The player rig's data models as scenes and `game describe` see them: every field by its
// name, in order, with its default.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "game/game_setup.h"

using namespace engine;

namespace {

// Tries one value type after another. A kind it does not know becomes "?", which matches no
// expected entry and so makes the test fail.
std::string text_of(const FieldValue& v) {
  if (auto* b = v.as<bool>()) return *b ? "true" : "false";
  if (auto* i = v.as<int64_t>()) return std::to_string(*i);
  // Float fields arrive widened to double and are printed with all the digits that takes, so 1.2f
  // reads 1.2000000476837158 in the lists below.
  if (auto* d = v.as<double>()) return fmt::format("{}", *d);
  if (auto* v3 = v.as<glm::vec3>()) return fmt::format("[{}, {}, {}]", v3->x, v3->y, v3->z);
  if (auto* l = v.as<FieldList>()) return fmt::format("list of {}", l->size());
  // Only the kind of value is tested, not whether it points at something, so "none" would also be
  // printed for a reference that is set.
  if (v.as<Ref<SceneObject>>() || v.as<Ref<Component>>() || v.as<AssetHandle>()) return "none";
  return "?";
}

// "name=default" for every field the type declares itself (the base's "enabled" left out).
std::vector<std::string> fields_with_defaults(const std::string& type) {
  // The later direct registry lookups in both tests rely on this call having run first.
  game::register_game_types();
  const TypeInfoBase* info = TypeRegistry::instance().find(type);
  // ASSERT macros return without a value and cannot be used in this function, so the failure is
  // noted here and the next line leaves.
  EXPECT_TRUE(info) << type;
  if (!info) return {};
  World world;
  // The object is not run through creation, so the values read are the fields' initial ones,
  // before any start-up code could change them.
  SceneObject& holder = world.create_object_deferred("describe");
  Component& c = holder.attach_component(info->create(), false);
  std::vector<std::string> out;
  for (const FieldInfo& f : info->fields) out.push_back(f.name + "=" + text_of(f.get(c)));
  // Drops the holder, which was never started, before the world goes out of scope. The component
  // goes with it, so the texts are gathered first.
  world.discard_unstarted({&holder});
  return out;
}

TEST(PlayerTypes, PlayerControllerDescribesEveryFieldInOrderWithItsDefault) {
  const std::vector<std::string> expected = {
      "respondstoInput=true", "mycamera=none", "reference=none", "jumpHeight=2", "jumpinterval=1.5",
      "nextjump=1.2000000476837158", "maxhitpoints=1000", "hitpoints=1000", "regen=100", "healthtext=none",
      "hurtsounds=list of 0", "painflashtexture=none", "recoilCamera=none", "gravity=20", "speed=4",
      "normalspeed=4", "runspeed=8", "crouchspeed=1", "crouchHeight=1", "crouching=false", "normalHeight=2",
      "camerahighposition=1.75", "cameralowposition=0.8999999761581421", "cameranewpositionY=0",
      "cameranewposition=[0, 0, 0]", "cameranextposition=1.75", "dampTime=2", "forward=[0, 0, 1]",
      "moveDirection=[0, 0, 0]", "right=[0, 0, 0]", "localvelocity=[0, 0, 0]", "climbladder=false",
      "ladderposition=[0, 0, 0]", "ladderforward=[0, 0, 0]", "climbdirection=[0, 0, 0]", "climbspeed=2",
      "canclimb=true", "addVector=[0, 0, 0]", "running=false", "canrun=true", "myAudioSource=none",
      "myAudioSource2=none", "walkloop=none", "runloop=none", "crouchloop=none", "climbloop=none", "jumpclip=none",
      "landclip=none", "targetDirection=[0, 0, 0]", "canrun2=true", "targetVelocity=[0, 0, 0]", "falldamage=0",
      "airTime=0", "falltreshold=2", "prevGrounded=false", "Deadplayer=none", "weaponroot=none",
      "weaponanimator=none", "head=none", "headanimator=none", "mask=0", "controller=none", "rotatescript=none",
      "inventory=none", "nextcheck=0"};
  // Comparing whole vectors makes order and number count too: a field added, removed or moved in
  // the controller needs the same change in this list.
  EXPECT_EQ(fields_with_defaults("playercontroller"), expected);
  const TypeInfoBase* info = TypeRegistry::instance().find("playercontroller");
  // Stops the test here if the operation is missing, since the next line dereferences the result.
  ASSERT_TRUE(info->find_op("Damage"));
  EXPECT_EQ(info->find_op("Damage")->arg, ArgKind::Float);
  EXPECT_TRUE(info->find_op("crouchcheck"));
}

TEST(PlayerTypes, CompanionsVolumesAndSwitchesDescribeTheirFields) {
  const std::map<std::string, std::vector<std::string>> expected = {
      {"playerrotate", {"climbing=false", "ladderforward=[0, 0, 0]", "sensitivityX=5", "climbturnspeed=10"}},
      {"weaponselector", {"hideweapons=false", "weapons=list of 0", "currentweapon=0"}},
      {"camerarotate", {"rotationY=0", "sensitivityY=5", "minimumY=-60", "maximumY=60"}},
      {"LadderZone", {"climbDirection=[0, 1, 0]"}},
      {"PlatformAttach", {"Player=none", "FPSCamera=none", "PlayerCharacterModel=none", "ObjectToParent=none"}},
      {"EdgeClimbTriggerActivate", {"triggerToActivate=none"}},
  };
  // The type name is added to the message because the loop goes on after a mismatch.
  for (const auto& [type, fields] : expected) EXPECT_EQ(fields_with_defaults(type), fields) << type;
  // The loop above has already looked this type up, so it is registered by now.
  const OpInfo* recoil = TypeRegistry::instance().find("camerarotate")->find_op("dorecoil");
  ASSERT_TRUE(recoil);
  EXPECT_EQ(recoil->arg, ArgKind::Float);
}

}  // namespace
