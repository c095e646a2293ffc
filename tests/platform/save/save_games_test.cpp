// Save slots: save, has, load and "Name@Spawn" round trips; damaged files falling back to
// their backup without touching anything else; saves that name another slot's scene.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/event_list.h"
#include "engine/io/checksum.h"
#include "engine/math/quat.h"
#include "platform/save/save_point.h"
#include "save_fixture.h"

namespace platform::testing {
namespace {

using engine::testing::read_text;
using engine::testing::write_text;

// Compares each axis on its own with an absolute tolerance of 1e-4, so a failure names the axis
// that is off. A position that went through a spawn point or a save need not match to the last
// bit.
void expect_near(const engine::Vec3& a, const engine::Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

// The player's state is saved in Level1, read back as data, then restored from another scene. The
// data is compared before the load, so a failure shows whether the file or the restore lost
// something.
TEST(SaveGames, SaveHasAndLoadRoundTrip) {
  SaveFixture f;
  ASSERT_TRUE(f.scenes->load_now("Level1"));
  const engine::Quat turned = engine::euler(engine::Vec3(0, 30, 0));
  f.player().transform().set_position({1.5f, 2, -3});
  f.player().transform().set_rotation(turned);
  f.stats().hit_points = 42.5f;
  f.stats().weapons_owned = {1, 3};
  f.stats().ammunition = {{1, 30}, {3, 2}};
  f.stats().current_weapon = 3;
  ASSERT_TRUE(f.saves->save_game(1, "FPS Player"));
  EXPECT_TRUE(f.log.contains("Game saved in slot 1 (scene 'Level1', spawn point 'FPS Player')"));

  // Slots are build indices, here 0 to 2. So -1 and 3 lie just outside the range, while 0 and 2
  // are valid slots that hold nothing yet; the answer is false for both kinds.
  for (int slot : {-1, 0, 2, 3}) EXPECT_FALSE(f.saves->has_saved_game(slot)) << slot;
  ASSERT_TRUE(f.saves->has_saved_game(1));
  // The whole struct is compared at once: build index, scene, spawn point and player state. A
  // field that the file drops or changes makes this fail even if nothing below looks at it.
  const SavedGame expected{1, "Level1", "FPS Player",
                           PlayerSaveState{{1.5f, 2, -3}, turned, 42.5f, {1, 3}, {{1, 30}, {3, 2}}, 3}};
  EXPECT_EQ(f.saves->read_saved_game(1), expected);

  // Leaving Level1 first matters: if it were still active, finding it active after the load would
  // prove nothing.
  ASSERT_TRUE(f.scenes->load_now("Menu"));
  // True means only that the load was accepted. The scene changes and the player is restored when
  // the next frame runs, so the checks on both have to wait for it.
  ASSERT_TRUE(f.saves->load_saved_game(1));
  EXPECT_EQ(f.scenes->active_scene_name(), "Menu");  // at the end of the frame, like every load
  f.frame();
  EXPECT_EQ(f.scenes->active_scene_name(), "Level1");
  // The spawn point places the player first; the saved state then puts it where it was.
  expect_near(f.player().transform().position(), {1.5f, 2, -3});
  EXPECT_EQ(f.stats().hit_points, 42.5f);
  EXPECT_EQ(f.stats().weapons_owned, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(f.stats().ammunition, (std::vector<WeaponAmmo>{{1, 30}, {3, 2}}));
  EXPECT_EQ(f.stats().current_weapon, 3);
  EXPECT_TRUE(f.log.contains("Saved game of slot 1 restored"));
}

// With the hooks cleared the save carries a scene and a spawn point but no player. The load then
// has just the spawn point to go by, so the position and the half turn checked at the end are
// those of Start in Level2.
TEST(SaveGames, WithoutAPlayerStateTheLoadUsesTheSpawnPoint) {
  SaveFixture f;
  f.saves->set_hooks({});
  ASSERT_TRUE(f.scenes->load_now("Level2"));
  ASSERT_TRUE(f.saves->save_game(2, "Start"));
  EXPECT_FALSE(f.saves->read_saved_game(2)->player);
  ASSERT_TRUE(f.saves->load_saved_game(2));
  f.frame();
  expect_near(f.player().transform().position(), {-4, 0, 8});
  EXPECT_NEAR(f.player().transform().euler_angles().y, 180, 1e-3);
}

// A slot's number has to be the build index of the active scene. With Level1 active, slot 2 is
// refused because it belongs to Level2, and slot 7 because no scene has that index.
TEST(SaveGames, SavesOnlyTheActiveScenesSlot) {
  SaveFixture f;
  ASSERT_TRUE(f.scenes->load_now("Level1"));
  EXPECT_FALSE(f.saves->save_game(2, ""));
  EXPECT_TRUE(f.log.contains("Save to slot 2 refused: the slot belongs to scene 'Level2', and the active scene is 'Level1'"));
  EXPECT_FALSE(f.saves->save_game(7, ""));
  EXPECT_TRUE(f.log.contains("Save to slot 7 refused: slots are the build indices 0 to 2"));
  // A refusal has to come before any writing, so not even an empty file may appear.
  EXPECT_FALSE(std::filesystem::exists(f.saves->slot_file(2)));
}

// The operation is called by its name, the way an event list calls it. Its result says that the
// operation was found and run, not that a game was saved: the second call also returns true, yet
// slot 2 stays empty.
TEST(SavePoint, SavesFromAnEventListIntoTheActiveScenesSlot) {
  SaveFixture f;
  ASSERT_TRUE(f.scenes->load_now("Level1"));
  auto* point = f.world.find("Checkpoint")->get_component<SavePoint>();
  ASSERT_TRUE(engine::invoke_operation(*point, "Save", {}));
  ASSERT_TRUE(f.saves->has_saved_game(1));
  EXPECT_EQ(f.saves->read_saved_game(1)->spawn_point, "Checkpoint");
  auto* wrong = f.world.find("WrongSlot")->get_component<SavePoint>();
  ASSERT_TRUE(engine::invoke_operation(*wrong, "Save", {}));
  EXPECT_FALSE(f.saves->has_saved_game(2));
}

// One scene text and what loading it from Level1 leads to. The log field also sets the number of
// warnings and errors allowed: none when it is empty, exactly one otherwise.
struct LoadTextCase {
  std::string name;
  std::string text;
  std::string scene;     // the active scene afterwards
  engine::Vec3 player;   // where the player is
  std::string log;       // a line the load writes ("" for none beyond the load itself)
};

class LoadSceneText : public ::testing::TestWithParam<LoadTextCase> {};

TEST_P(LoadSceneText, LoadsAndPlacesThePlayer) {
  const LoadTextCase& c = GetParam();
  SaveFixture f;
  ASSERT_TRUE(f.scenes->load_now("Level1"));
  const uint64_t generation = f.scenes->load_generation();
  // Cleared after the setup, so that the count at the end covers this one load.
  f.log.clear();
  f.saves->load_scene(c.text);
  f.frame();
  EXPECT_EQ(f.scenes->active_scene_name(), c.scene);
  // The generation goes up by one for a load that takes place and stays put for a refused one.
  // Here Level1 as the expected scene stands for a refusal, so a case that really loads Level1
  // again would not fit this check.
  EXPECT_EQ(f.scenes->load_generation(), generation + (c.scene == "Level1" ? 0 : 1));
  expect_near(f.player().transform().position(), c.player);
  if (!c.log.empty()) {
    EXPECT_TRUE(f.log.contains(c.log)) << f.log.lines().back().text;
  }
  EXPECT_EQ(f.log.count_level(engine::LogLevel::Warning) + f.log.count_level(engine::LogLevel::Error),
            c.log.empty() ? 0 : 1);
}

// The text is cut at its first '@', so "Level2@Start@2" asks for the spawn point "Start@2". An
// empty spawn name counts as none given and gives no warning. An unknown spawn point still loads
// the scene, while an unknown or empty scene name loads nothing. The position {0, 1, 0} is where
// the scene itself puts the player, and {-4, 0, 8} is Start.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSceneText,
    ::testing::Values(
        LoadTextCase{"AtSpawn", "Level2@Start", "Level2", {-4, 0, 8}, ""},
        LoadTextCase{"NameAlone", "Level2", "Level2", {0, 1, 0}, ""},
        LoadTextCase{"EmptySpawn", "Level2@", "Level2", {0, 1, 0}, ""},
        LoadTextCase{"MissingSpawn", "Level2@Nowhere", "Level2", {0, 1, 0},
                     "Spawn point 'Nowhere' was not found in scene 'Level2'; the player stays where the scene puts it"},
        LoadTextCase{"SplitAtTheFirstAt", "Level2@Start@2", "Level2", {0, 1, 0},
                     "Spawn point 'Start@2' was not found in scene 'Level2'; the player stays where the scene puts it"},
        LoadTextCase{"UnknownScene", "Nowhere@Start", "Level1", {0, 1, 0},
                     "Scene load 'Nowhere@Start': scene 'Nowhere' is not in the build list; nothing is loaded"},
        LoadTextCase{"NoSceneName", "@Start", "Level1", {0, 1, 0},
                     "Scene load '@Start': no scene name; nothing is loaded"}),
    [](const auto& param_info) { return param_info.param.name; });

// Slot 1 holds save B over its backup A; slot 2 holds C. Each kind of damage to slot 1's file
// falls back to A, leaves slot 2 alone, and the next save keeps A as the backup.
class DamagedSlot : public ::testing::Test {
 protected:
  // The order matters: the second save into slot 1 is what turns the first into its backup.
  // Afterwards Level1 is active and the live player has 20 hit points, which expect_fallback
  // relies on when it saves again.
  DamagedSlot() {
    f.save_in("Level2", 30);  // C
    f.save_in("Level1", 10);  // A
    f.save_in("Level1", 20);  // B, A becomes the backup
    good = read_text(f.saves->slot_file(1));
  }
  // Call it after damaging slot 1's file. The reason has to follow the file name directly in the
  // log line, so it must begin just as the message does. The helper also saves, so the damage is
  // gone when it returns.
  void expect_fallback(const std::string& why) {
    EXPECT_TRUE(f.saves->has_saved_game(1));
    EXPECT_EQ(f.saved_hit_points(1), 10.0f);
    EXPECT_EQ(f.saved_hit_points(2), 30.0f);
    EXPECT_TRUE(f.log.contains_substring("Saved game in slot 1: 'save-1.json' " + why)) << f.log.lines().back().text;
    EXPECT_TRUE(f.log.contains_substring("; its backup is used"));
    // The next save writes over the damage and keeps the sound backup.
    ASSERT_TRUE(f.saves->save_game(1, ""));
    // Reading a slot does not touch the live player, who still has the 20 hit points of the last
    // setup save; those are what this save writes.
    EXPECT_EQ(f.saved_hit_points(1), 20.0f);
    std::string why_not;
    auto backup = decode_saved_game(read_text(f.saves->backup_file(1)), why_not);
    ASSERT_TRUE(backup) << why_not;
    // Had the save moved the damaged file into the backup's place, as it does with a sound one, A
    // would be lost here.
    EXPECT_EQ(backup->player->hit_points, 10.0f);
  }

  SaveFixture f;
  std::string good;
};

TEST_F(DamagedSlot, ATruncatedFileFallsBackToItsBackup) {
  write_text(f.saves->slot_file(1), good.substr(0, good.size() / 2));
  expect_fallback("is damaged (not valid JSON (damaged or cut short))");
}

TEST_F(DamagedSlot, AnEmptyFileFallsBackToItsBackup) {
  write_text(f.saves->slot_file(1), "");
  expect_fallback("is damaged (not valid JSON (damaged or cut short))");
}

TEST_F(DamagedSlot, AFileOverTheSizeLimitIsNotReadAndFallsBackToItsBackup) {
  // Trailing spaces are legal in JSON, so the content would still parse; only the size can be the
  // reason for refusing it.
  write_text(f.saves->slot_file(1), good + std::string(kMaxSaveFileBytes, ' '));
  expect_fallback("cannot be read: cannot read '" + f.saves->slot_file(1).string() + "': it is " +
                  std::to_string(good.size() + kMaxSaveFileBytes) + " bytes, over the limit of " +
                  std::to_string(kMaxSaveFileBytes));
}

TEST_F(DamagedSlot, AChangedValueFailsTheChecksum) {
  std::string edited = good;
  // The search depends on how the file is laid out, with one space after the colon; the assertion
  // stops the test if that changes. The 16 characters replaced are the quoted key, the colon, the
  // space and the two digits, so the result is still valid JSON with a plausible value, and only
  // the checksum can tell.
  const size_t at = edited.find("\"hit_points\": 20");
  ASSERT_NE(at, std::string::npos);
  edited.replace(at, 16, "\"hit_points\": 90");
  write_text(f.saves->slot_file(1), edited);
  expect_fallback("is damaged (/checksum: does not match the payload)");
}

TEST_F(DamagedSlot, EveryFlippedByteFallsBackToTheLastGoodState) {
  int fell_back = 0;
  for (size_t i = 0; i < good.size(); ++i) {
    std::string damaged = good;
    // Flipping the lowest bit changes every kind of byte: '0' becomes '1', '{' becomes 'z', and a
    // space becomes '!'. Each round starts from the good text, so exactly one byte is wrong at a
    // time.
    damaged[i] = char(damaged[i] ^ 0x01);
    write_text(f.saves->slot_file(1), damaged);
    EXPECT_EQ(f.saved_hit_points(1), 10.0f) << "byte " << i << " of\n" << good;
    fell_back += f.saved_hit_points(1) == 10.0f;
  }
  EXPECT_EQ(fell_back, int(good.size()));
  EXPECT_EQ(f.saved_hit_points(2), 30.0f);
}

TEST_F(DamagedSlot, RepeatedQuestionsAboutTheSameDamageLogOnce) {
  // An object that is never closed is the shortest damage that is not an empty file. The log is
  // cleared so that only the warnings of the three questions count.
  write_text(f.saves->slot_file(1), "{");
  f.log.clear();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.saves->has_saved_game(1));
  EXPECT_EQ(f.log.count_level(engine::LogLevel::Warning), 1);
}

// With neither file readable the slot must behave as if never used: no saved game, and a load that
// is refused. Slot 2 still reads, so the damage stays within its own slot.
TEST_F(DamagedSlot, WithTheBackupDamagedTooTheSlotCountsAsEmpty) {
  write_text(f.saves->slot_file(1), "{");
  write_text(f.saves->backup_file(1), "");
  EXPECT_FALSE(f.saves->has_saved_game(1));
  EXPECT_TRUE(f.log.contains_substring("and there is no sound backup; the slot counts as empty"));
  EXPECT_EQ(f.saved_hit_points(2), 30.0f);
  f.scenes->load_now("Menu");
  EXPECT_FALSE(f.saves->load_saved_game(1));
  EXPECT_TRUE(f.log.contains("Slot 1 holds no saved game; nothing is loaded"));
}

// A saved game counts for slot n only when it names the scene at build index n.
struct ForeignCase {
  std::string name;
  SavedGame game;
};

class ForeignSave : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignSave, CountsAsNoSavedGame) {
  SaveFixture f;
  f.save_in("Level2", 30);
  // The file is properly encoded, checksum included, so it is refused for the scene it names and
  // not as damaged.
  write_text(f.saves->slot_file(1), *encode_saved_game(GetParam().game));
  EXPECT_FALSE(f.saves->has_saved_game(1));
  EXPECT_TRUE(f.log.contains_substring("Saved game in slot 1: 'save-1.json' is a save of scene"));
  ASSERT_TRUE(f.scenes->load_now("Menu"));
  EXPECT_FALSE(f.saves->load_saved_game(1));
  // Loads happen at the end of a frame, so one is run to show that the refused load left nothing
  // waiting.
  f.frame();
  EXPECT_EQ(f.scenes->active_scene_name(), "Menu");
  EXPECT_TRUE(f.saves->has_saved_game(2));
}

// The first and last cases hold another scene's index and name. The middle one has the right
// index, 1, but a name that is not the scene's, so a matching index alone is not enough.
INSTANTIATE_TEST_SUITE_P(Cases, ForeignSave,
                         ::testing::Values(ForeignCase{"AnotherSlotsScene", SavedGame{2, "Level2", "", std::nullopt}},
                                           ForeignCase{"ARenamedScene", SavedGame{1, "OldLevel1", "", std::nullopt}},
                                           ForeignCase{"TheMenu", SavedGame{0, "Menu", "", std::nullopt}}),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(SaveGames, ACopiedSlotFileIsNoSavedGameForItsNewSlot) {
  SaveFixture f;
  f.save_in("Level2", 30);
  // Only slot 2 was saved, so slot 1 has no file yet; copy_file without options fails when the
  // target exists.
  std::filesystem::copy_file(f.saves->slot_file(2), f.saves->slot_file(1));
  EXPECT_FALSE(f.saves->has_saved_game(1));
  EXPECT_TRUE(f.saves->has_saved_game(2));
}

TEST(SaveFile, RefusesValuesItCannotWriteAndShapesItDoesNotKnow) {
  SavedGame bad{1, "Level1", "", PlayerSaveState{}};
  // JSON has no way to write infinity, so encoding must refuse the value and not produce a file
  // that cannot be read back.
  bad.player->position.x = std::numeric_limits<float>::infinity();
  std::string why;
  EXPECT_FALSE(encode_saved_game(bad, &why));
  EXPECT_EQ(why, "the player's position is not finite");

  const std::string good = *encode_saved_game(SavedGame{1, "Level1", "", PlayerSaveState{}});
  EXPECT_TRUE(decode_saved_game(good, why));
  for (const std::string& text : {std::string("[]"), std::string(R"({"format": 2})"),
                                  std::string(R"({"format": 1, "checksum": "x", "payload": []})")}) {
    EXPECT_FALSE(decode_saved_game(text, why)) << text;
  }
  EXPECT_FALSE(decode_saved_game(std::string(kMaxSaveFileBytes + 1, ' '), why));

  // A key given twice was read as its last copy, checksum and all; it is refused by name.
  std::string twice = good;
  // Both copies hold the same value, so a parser that keeps just one of them would see an
  // unchanged payload and a matching checksum. Only a check for the repeated key itself can find
  // this.
  twice.insert(twice.find("\"scene\""), "\"scene\": \"Level1\", ");
  EXPECT_FALSE(decode_saved_game(twice, why)) << twice;
  EXPECT_EQ(why, "/payload/scene: duplicate key 'scene'");
}

// A dead player is never saved, and a slot that holds one anyway (written by hand or by an
// older build) reads as damaged, so a restore cannot loop through the death.
TEST(SaveGames, ADeadPlayerIsNeverSavedAndASavedDeadPlayerIsDamage) {
  SaveFixture f;
  f.save_in("Level1", 40);
  // Dead means below 1 hit point, not just zero, so 0.5 is already refused. The slot then keeps
  // its earlier 40.
  f.stats().hit_points = 0.5f;
  EXPECT_FALSE(f.saves->save_game(1, ""));
  EXPECT_TRUE(f.log.contains("Save to slot 1 skipped: the player is dead"));
  EXPECT_EQ(f.saved_hit_points(1), 40.0f);

  std::string why;
  SavedGame dead{1, "Level1", "", PlayerSaveState{}};
  dead.player->hit_points = 0;
  EXPECT_FALSE(encode_saved_game(dead, &why));
  EXPECT_EQ(why, "the player is dead");

  // The same file as a good save but for its hit points, with a checksum that matches.
  std::string text = read_text(f.saves->slot_file(1));
  nlohmann::json file = nlohmann::json::parse(text);
  file["payload"]["player"]["hit_points"] = 0.0;
  // The checksum is taken over the payload's compact dump, not over the file's text. That is why
  // the file can be written with an indent of 2 and still match, and why the refusal comes from
  // the hit points.
  file["checksum"] = engine::checksum_text(file["payload"].dump());
  write_text(f.saves->slot_file(1), file.dump(2));
  EXPECT_EQ(f.saved_hit_points(1), -1.0f);  // no sound backup: the slot counts as empty
  EXPECT_TRUE(f.log.contains_substring("is damaged (/payload/player/hit_points: the player is dead (below 1))"));
}

// A rotation of huge but finite components is a rotation: it reads back normalised, not as zero.
TEST(SaveFile, AHugeButFiniteRotationReadsBackNormalised) {
  const std::string good = *encode_saved_game(SavedGame{1, "Level1", "", PlayerSaveState{}});
  nlohmann::json file = nlohmann::json::parse(good);
  // The order is x, y, z, w. The square of 2.1e36 is about 4.4e72, far beyond the float limit of
  // about 3.4e38, so a length worked out in floats would be infinite and dividing by it would give
  // zeros. The true length is about 2.97e36, which gives -0.7071 and 0.7071.
  file["payload"]["player"]["rotation"] = {0.0, -2.1e36, 0.0, 2.1e36};
  file["checksum"] = engine::checksum_text(file["payload"].dump());
  std::string why;
  const auto game = decode_saved_game(file.dump(), why);
  ASSERT_TRUE(game) << why;
  const engine::Quat r = game->player->rotation;
  EXPECT_NEAR(r.y, -std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(r.w, std::sqrt(0.5f), 1e-6f);
  EXPECT_EQ(r.x, 0.0f);
  EXPECT_EQ(r.z, 0.0f);
}

// Rounds in the magazine are kept beside the total; slots from before magazines have only the
// total, and a magazine said to hold more than the total is damage.
TEST(SaveFile, TheMagazineRoundTripsAndOlderSlotsWithoutItStillRead) {
  PlayerSaveState p;
  // Each entry is weapon, total rounds and rounds in the magazine. A magazine of -1 means not
  // known and is written by leaving the key out, as the check on the second entry shows.
  p.ammunition = {{1, 30, 12}, {2, 5, -1}};
  const std::string good = *encode_saved_game(SavedGame{1, "Level1", "", p});
  std::string why;
  const auto back = decode_saved_game(good, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->player->ammunition, p.ammunition);
  nlohmann::json file = nlohmann::json::parse(good);
  EXPECT_FALSE(file["payload"]["player"]["ammunition"][1].contains("in_magazine"));
  struct Case {
    nlohmann::json in_magazine;
    bool reads;
  };
  // Null stands for removing the key, as in an older slot. 31 is one more than the total of 30, -1
  // is refused when written out although it means unknown in memory, and "12" is text, not a
  // number.
  for (const Case& c : {Case{nlohmann::json(), true}, Case{31, false}, Case{-1, false}, Case{"12", false}}) {
    SCOPED_TRACE(c.in_magazine.dump());
    // Each case edits a fresh copy and then renews the checksum, so the magazine is the only thing
    // wrong with it.
    nlohmann::json edited = file;
    auto& entry = edited["payload"]["player"]["ammunition"][0];
    if (c.in_magazine.is_null()) {
      entry.erase("in_magazine");
    } else {
      entry["in_magazine"] = c.in_magazine;
    }
    edited["checksum"] = engine::checksum_text(edited["payload"].dump());
    const auto game = decode_saved_game(edited.dump(), why);
    ASSERT_EQ(bool(game), c.reads) << why;
    if (game) {
      EXPECT_EQ(game->player->ammunition.front().in_magazine, -1);
    } else {
      // The reason has to name the field; otherwise a refusal for something else, such as the
      // checksum, would pass too.
      EXPECT_NE(why.find("in_magazine"), std::string::npos) << why;
    }
  }
}

}  // namespace
}  // namespace platform::testing
