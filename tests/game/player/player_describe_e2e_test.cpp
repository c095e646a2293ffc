// `game describe` on the player's types, run as the command line: every field of the data
// models with its default.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

// Runs the describe command for one type and searches its printed text for field lines, so the
// tests cover what a user of the command line sees. describe() returns the output even when the
// exit code is wrong, and expect_default() then looks for one line holding both the field name and
// its default. Values are compared as printed text, with none for an unset reference and [] for an
// empty list.
std::string describe(const std::string& type) {
  const testing_support::GameRun r = testing_support::run_game("describe " + type);
  EXPECT_EQ(r.code, 0) << r.out;
  return r.out;
}

// The field's line shows this default.
void expect_default(const std::string& out, const std::string& field, const std::string& value) {
  // Brackets and dots are regex syntax, so they get a backslash: [0, 0, 1] becomes \[0, 0, 1\] and
  // 1.5 becomes 1\.5. The field name is inserted as it is and must hold no such characters.
  const std::string escaped = std::regex_replace(value, std::regex(R"([\[\].])"), R"(\$&)");
  // The space after the name keeps canrun from matching the canrun2 line. The value must be
  // followed by a line end or two spaces, so an expected 2 does not match a printed 20.
  const std::regex line("\\n  " + field + " +[^\\n]* default " + escaped + "(\\n|  )");
  EXPECT_TRUE(std::regex_search(out, line)) << field << " = " << value << " in:\n" << out;
}

TEST(PlayerDescribe, TheControllerListsEveryFieldWithItsDefault) {
  const std::string out = describe("playercontroller");
  // Only the names listed here are looked up, in whatever order they are printed. A field added to
  // the controller needs its own entry to be covered.
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"respondstoInput", "true"}, {"mycamera", "none"}, {"reference", "none"}, {"jumpHeight", "2"},
      {"jumpinterval", "1.5"}, {"nextjump", "1.2"}, {"maxhitpoints", "1000"}, {"hitpoints", "1000"},
      {"regen", "100"}, {"healthtext", "none"}, {"hurtsounds", "[]"}, {"painflashtexture", "none"},
      {"recoilCamera", "none"}, {"gravity", "20"}, {"speed", "4"}, {"normalspeed", "4"}, {"runspeed", "8"},
      {"crouchspeed", "1"}, {"crouchHeight", "1"}, {"crouching", "false"}, {"normalHeight", "2"},
      {"camerahighposition", "1.75"}, {"cameralowposition", "0.9"}, {"cameranewpositionY", "0"},
      {"cameranewposition", "[0, 0, 0]"}, {"cameranextposition", "1.75"}, {"dampTime", "2"},
      {"forward", "[0, 0, 1]"}, {"moveDirection", "[0, 0, 0]"}, {"right", "[0, 0, 0]"},
      {"localvelocity", "[0, 0, 0]"}, {"climbladder", "false"}, {"ladderposition", "[0, 0, 0]"},
      {"ladderforward", "[0, 0, 0]"}, {"climbdirection", "[0, 0, 0]"}, {"climbspeed", "2"},
      {"canclimb", "true"}, {"addVector", "[0, 0, 0]"}, {"running", "false"}, {"canrun", "true"},
      {"myAudioSource", "none"}, {"myAudioSource2", "none"}, {"walkloop", "none"}, {"runloop", "none"},
      {"crouchloop", "none"}, {"climbloop", "none"}, {"jumpclip", "none"}, {"landclip", "none"},
      {"targetDirection", "[0, 0, 0]"}, {"canrun2", "true"}, {"targetVelocity", "[0, 0, 0]"},
      {"falldamage", "0"}, {"airTime", "0"}, {"falltreshold", "2"}, {"prevGrounded", "false"},
      {"Deadplayer", "none"}, {"weaponroot", "none"}, {"weaponanimator", "none"}, {"head", "none"},
      {"headanimator", "none"}, {"mask", "0"}, {"controller", "none"}, {"rotatescript", "none"},
      {"inventory", "none"}, {"nextcheck", "0"}};
  for (const auto& [field, value] : fields) expect_default(out, field, value);
  // Damage and crouchcheck are looked up by name alone, at the two-space indent of the field
  // lines, with no default compared.
  EXPECT_NE(out.find("  Damage "), std::string::npos) << out;
  EXPECT_NE(out.find("  crouchcheck "), std::string::npos) << out;
}

TEST(PlayerDescribe, TheCompanionsPlatformsAndSwitchesListTheirFields) {
  const std::string rotate = describe("playerrotate");
  expect_default(rotate, "climbing", "false");
  expect_default(rotate, "ladderforward", "[0, 0, 0]");
  expect_default(describe("weaponselector"), "hideweapons", "false");
  const std::string look = describe("camerarotate");
  expect_default(look, "rotationY", "0");
  // As with the controller's two names above, dorecoil only has to be listed.
  EXPECT_NE(look.find("  dorecoil "), std::string::npos) << look;
  const std::string platform = describe("PlatformAttach");
  for (const char* f : {"Player", "FPSCamera", "PlayerCharacterModel", "ObjectToParent"}) expect_default(platform, f, "none");
  expect_default(describe("EdgeClimbTriggerActivate"), "triggerToActivate", "none");
  // Straight up is the default, the same direction the ladder scene expects the controller to
  // climb in.
  expect_default(describe("LadderZone"), "climbDirection", "[0, 1, 0]");
}

}  // namespace
