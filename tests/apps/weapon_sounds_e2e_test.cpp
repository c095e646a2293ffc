// Every gun in level 2 is heard with its own shot: the input script picks up the wheel's
// weapons and fires each (the pistol with its silencer on and off), walks onto the
// tripwire's mine, and lets the fight behind the glass bring the NPCs' shots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run_game.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using testing_support::run_game;

const std::string kContent = std::string(GAME_SOURCE_DIR) + "/content";

TEST(WeaponSounds, EachWeaponPlaysItsOwnShot) {
  const fs::path data = fs::temp_directory_path() / ("game-weapon-sounds-" + std::to_string(::getpid()));
  const auto run = run_game("run Level2 --headless --seconds 22 --trace audio --input " + kContent +
                            "/bot/fire-each-weapon.json --data-dir " + data.string());
  fs::remove_all(data);
  ASSERT_EQ(run.code, 0) << run.out;
  struct Case {
    const char* source;
    const char* clip;
  };
  for (const Case& c : {Case{"Player/Main Camera/Weapons/Pistol", "gunshot.wav"},
                        Case{"Player/Main Camera/Weapons/Pistol", "gunshot_silenced.wav"},
                        Case{"Player/Main Camera/Weapons/Revolver", "revolver.wav"},
                        Case{"Player/Main Camera/Weapons/SMG", "smg.wav"},
                        Case{"Blast", "mine.wav"},
                        Case{"Cultist", "npc_fire.wav"}}) {
    EXPECT_THAT(run.out, HasSubstr(std::string("trace audio: '") + c.source + "' play-once 'audio/" + c.clip + "'"))
        << c.source << " " << c.clip;
  }
  // A shot is heard once: the revolver fired once, so it is played once.
  const std::string revolver = "'audio/revolver.wav'";
  const size_t first = run.out.find(revolver);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(run.out.find(revolver, first + 1), std::string::npos);
}

}  // namespace
