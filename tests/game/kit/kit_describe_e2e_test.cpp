// `game describe` on the kit's types, the weapon wheel and buttons, and lip-sync, run as the
// command line: each type is known and lists its fields with their defaults, the names the
// game's other parts rely on among them.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

// A nonzero exit code is recorded as a failure but does not stop the test: whatever was printed is
// still returned and searched.
std::string describe(const std::string& type) {
  const testing_support::GameRun r = testing_support::run_game("describe " + type);
  EXPECT_EQ(r.code, 0) << r.out;
  return r.out;
}

// Values are compared as printed text, so a string default carries its own quotes and an empty
// list is "[]". Fields that the output has and the table lacks are not reported.
struct Expected {
  const char* type;
  std::vector<std::pair<std::string, std::string>> fields;  // name, default as printed
  std::vector<std::string> ops;
};

TEST(KitDescribe, EveryTypeListsItsFieldsWithTheirDefaults) {
  // Names must match the output letter for letter, so an odd spelling such as "SupressedSound" can
  // change here only together with the type's own field name.
  const std::vector<Expected> table = {
      {"CameraControl", {{"playerObj", "none"}, {"weaponObj", "none"}, {"followPlayer", "true"}}, {}},
      {"KitPlayer",
       {{"hitPoints", "100"}, {"maximumHitPoints", "100"}, {"BlockReviveReward", "false"}, {"OnDie", "[]"},
        {"useDistance", "2.5"}},
       {"UseObject", "RestartLevel"}},
      {"PlayerWalker",
       {{"crouched", "false"}, {"prone", "false"}, {"sprintActive", "false"}, {"leanAmt", "0"}, {"leanObj", "none"},
        {"dropTime", "-100"}, {"proneKey", "\"z\""}, {"leanLeftKey", "\"q\""}, {"leanRightKey", "\"x\""}},
       {"NoteDrop"}},
      {"MouseLook", {{"minimumY", "-80"}, {"maximumY", "80"}, {"yawObject", "none"}}, {}},
      {"WeaponManager",
       {{"currentWeapon", "0"}, {"weaponOrder", "[]"}, {"WeaponsWheel", "[]"}, {"GrenadeButton", "none"},
        {"ButtonSupressed", "none"}, {"grenadeWeapon", "-1"}},
       {"SelectWeapon", "ThrowGrenade", "GrenadeButtonAfterCutscenes", "WeaponWheelCheck", "GrenadeCheck"}},
      {"Weapon",
       {{"weaponNumber", "0"}, {"haveWeapon", "false"}, {"ammo", "0"}, {"magazineSize", "0"},
        {"roundsInMagazine", "0"}, {"roundsInReserve", "0"}, {"reloadTime", "1.5"}, {"shootStartTime", "-100"},
        {"silentShots", "false"}, {"IsSuppressed", "false"}, {"SuppressedActive", "false"},
        {"SupressedSound", "none"}, {"FireSndBackup", "none"}, {"SuppressedObject", "none"},
        {"ButtonSupressed", "none"}},
       {"ChangeGunsState", "UpdateSuppressedState", "Reload"}},
      {"LevelLoadFade", {{"ReloadScene", "true"}, {"fadeTime", "1.2"}}, {"ReloadLevel"}},
      {"Grenade", {{"fuseTime", "3"}, {"radius", "5"}}, {"Explode"}},
      {"HealthPickup", {{"healAmount", "25"}, {"fromFoodOrDrink", "false"}}, {"PickUpItem"}},
      {"WeaponPickup", {{"weaponNumber", "1"}, {"ammo", "10"}, {"ammoOnly", "false"}}, {"PickUpItem"}},
      {"LadderVolume", {{"climbSpeed", "3"}}, {}},
      {"EdgeClimbVolume", {{"pushSpeed", "4"}}, {}},
      {"WeaponWheel",
       {{"WeaponWheelComponent", "none"}, {"weaponIcons", "[]"}, {"wheelRadius", "100"}, {"Toggle", "false"},
        {"GunIndex", "-1"}},
       {"OnButtonPressed", "DisableAllChildren", "UpdateAllChildren"}},
      {"SilencerButtonInstance",
       {{"SilencerButtonInstanceComponent", "none"}, {"Button", "none"}, {"CurrentWeaponBehaviorComponent", "none"}},
       {}},
      {"GrenadeButtonInstance", {{"GrenadeButtonInstanceComponent", "none"}}, {}},
      {"LipSync", {{"voiceSource", "none"}, {"mouthMesh", "none"}, {"jaw", "none"}, {"maxWeight", "100"}}, {}},
  };
  for (const Expected& e : table) {
    // Puts the type's name on each failure in this round, including the exit code check inside
    // describe.
    SCOPED_TRACE(e.type);
    const std::string out = describe(e.type);
    for (const auto& [field, value] : e.fields) {
      // Only brackets and dots are escaped: "2.5" becomes "2\.5" and "[]" becomes "\[\]". A
      // default holding another regex character, such as "+" or "(", would need it added to this
      // set.
      const std::string escaped = std::regex_replace(value, std::regex(R"([\[\].])"), R"(\$&)");
      // The newline and two spaces pin the name to the start of its line, and the space after it
      // keeps "ammo" from matching "ammoOnly". The default must end at a line break or two spaces,
      // so "0" does not accept "0.5". Each search starts from the top, so field order is free.
      const std::regex line("\\n  " + field + " +[^\\n]* default " + escaped + "(\\n|  )");
      EXPECT_TRUE(std::regex_search(out, line)) << field << " = " << value << " in:\n" << out;
    }
    // A plain text search, so nothing is escaped; the trailing space keeps "Reload" from matching
    // "ReloadLevel".
    for (const std::string& op : e.ops) EXPECT_NE(out.find("\n  " + op + " "), std::string::npos) << op << " in:\n" << out;
  }
}

}  // namespace
