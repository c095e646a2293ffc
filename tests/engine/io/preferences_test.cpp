/*
 * Runs the preferences store against a real folder on disk and checks both what its getters answer
 * and what it leaves in prefs.json, the .bak backup and the .corrupt copy. A store loads in its
 * constructor and saves on each change it accepts, so a second store built on the same folder
 * stands for the next run of the game. Damage is made by writing bytes straight into the file
 * before a store is built. A LogCapture has to exist before the constructor or setter whose lines
 * a test counts.
 */
#include "engine/io/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <variant>

#include "engine/core/log.h"
#include "engine/io/data_folder.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing::read_text;
using testing::TempFolder;
using testing::write_text;

class PreferencesTest : public ::testing::Test {
 protected:
  PreferencesTest() { folder_.set_data_dir(tmp_.path() / "data"); }
  // Asked of folder_ at each call, not stored, because the constructor's body sets the data folder
  // only after the members are built.
  std::filesystem::path prefs_file() const { return folder_.file("prefs.json"); }
  std::filesystem::path corrupt_file() const { return folder_.file("prefs.json.corrupt"); }

  // Declared before folder_, so it is destroyed after it and the folder on disk outlasts the
  // object pointing into it.
  TempFolder tmp_;
  DataFolder folder_{"test.game"};
};

TEST_F(PreferencesTest, ValuesPersistAcrossStoreInstances) {
  // The quotes and the line break need JSON escapes, and the bytes between them are a two-byte and
  // a three-byte UTF-8 character, so escaping and encoding must both survive the round trip.
  const std::string text = "Ann \"the brave\" \xc3\xa9\xe2\x82\xac\n";
  {
    LogCapture log;
    Preferences prefs(folder_);
    EXPECT_FALSE(prefs.has_key("levelAt"));
    EXPECT_TRUE(prefs.set_int("levelAt", 3));
    // The lowest 32-bit value sits right on the edge of the range check made on loading, and must
    // still pass it.
    EXPECT_TRUE(prefs.set_int("lowest", std::numeric_limits<std::int32_t>::min()));
    EXPECT_TRUE(prefs.set_float("volume", 0.1f));
    EXPECT_TRUE(prefs.set_float("whole", 2.0f));
    EXPECT_TRUE(prefs.set_string("name", text));
    EXPECT_TRUE(prefs.set_int("levelAt", 4));  // overwrite
    EXPECT_EQ(log.lines().size(), 0u);
  }
  // A fresh capture, so that the silence checked below is that of loading alone.
  LogCapture log;
  Preferences again(folder_);
  EXPECT_EQ(again.get_int("levelAt", 1), 4);
  EXPECT_EQ(again.get_int("lowest", 0), std::numeric_limits<std::int32_t>::min());
  // Compared exactly, though 0.1 has no finite binary form: the file must hold enough digits to
  // read back as the very same float.
  EXPECT_EQ(again.get_float("volume", 0.0f), 0.1f);
  EXPECT_EQ(again.get_float("whole", 0.0f), 2.0f);
  EXPECT_EQ(again.get_int("whole", 7), 7);  // a whole float stays a float on disk
  EXPECT_EQ(again.get_string("name", ""), text);
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(corrupt_file()));
}

// Getters never convert: an int is not read as a float or a text, nor a float as an int, so
// levelAt holding 5 still gives get_float its default of 9.5.
TEST_F(PreferencesTest, AbsentOrOtherTypeGivesTheDefault) {
  Preferences prefs(folder_);
  prefs.set_int("levelAt", 5);
  prefs.set_float("volume", 0.5f);
  prefs.set_string("SceneToLoad", "Level2");
  EXPECT_EQ(prefs.get_int("missing", 1), 1);
  EXPECT_EQ(prefs.get_int("volume", 1), 1);
  EXPECT_EQ(prefs.get_int("SceneToLoad", 0), 0);
  EXPECT_EQ(prefs.get_float("levelAt", 9.5f), 9.5f);
  EXPECT_EQ(prefs.get_string("levelAt", "none"), "none");
  EXPECT_EQ(prefs.get_string("SceneToLoad", "none"), "Level2");
  // Replacing a value with one of another type changes its type.
  prefs.set_string("levelAt", "six");
  // The old 5 is gone, not hidden behind the text: a key holds one value of one type.
  EXPECT_EQ(prefs.get_int("levelAt", -1), -1);
  EXPECT_EQ(prefs.get_string("levelAt"), "six");
}

// Each scope closes its store before the next opens, so a deletion is seen only if it reached the
// disk.
TEST_F(PreferencesTest, DeletionsPersist) {
  {
    Preferences prefs(folder_);
    prefs.set_int("a", 1);
    prefs.set_int("b", 2);
    EXPECT_TRUE(prefs.delete_key("a"));
    // Deleting a key that is absent counts as success.
    EXPECT_TRUE(prefs.delete_key("never there"));
  }
  {
    Preferences prefs(folder_);
    EXPECT_FALSE(prefs.has_key("a"));
    EXPECT_EQ(prefs.get_int("b", 0), 2);
    EXPECT_TRUE(prefs.delete_all());
  }
  Preferences prefs(folder_);
  EXPECT_FALSE(prefs.has_key("b"));
}

// JSON has no NaN or infinity and its texts must be valid UTF-8. A refused value changes neither
// the memory nor the file, so the earlier 0.5 stands in both.
TEST_F(PreferencesTest, ValuesJsonCannotHoldAreRefused) {
  Preferences prefs(folder_);
  prefs.set_float("volume", 0.5f);
  LogCapture log;
  EXPECT_FALSE(prefs.set_float("volume", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(prefs.set_float("volume", std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(prefs.set_string("name", "\xff\xfe"));
  // Keys are checked like texts: this byte opens a two-byte character whose second byte never
  // comes.
  EXPECT_FALSE(prefs.set_int("\xc3", 1));
  // One error for each of the four refusals.
  EXPECT_EQ(log.count_level(LogLevel::Error), 4);
  EXPECT_TRUE(log.contains_substring("Preference 'volume' not set"));
  EXPECT_EQ(prefs.get_float("volume"), 0.5f);
  EXPECT_FALSE(prefs.has_key("name"));
  Preferences again(folder_);
  EXPECT_EQ(again.get_float("volume"), 0.5f);
}

// No row has a backup to fall back on, so the store keeps whatever entries it can still read from
// the damaged file, or starts empty when the file as a whole is unusable.
TEST_F(PreferencesTest, DamagedFileIsLoggedKeptAsideAndSoundEntriesSurvive) {
  const std::string good =
      R"({"entries": {"levelAt": {"int": 4}, "volume": {"float": 0.25}, "title": {"string": "ok"}}, "format": 1})";
  using Value = std::variant<int, float, std::string>;
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> logged;  // each a part of some error line
    std::map<std::string, Value> survivors;
  };
  // The first cut ends where an entry's name was due, so the input just stops; the second keeps
  // only the "o" of "ok", leaving a text open. In the last row 5000000000 is above the 32-bit
  // limit of 2147483647 and 1e300 far above the largest float, about 3.4e38. Of its ten entries
  // seven are dropped one by one and three stay.
  const std::vector<Row> rows = {
      {"not JSON", "levelAt = 3\n", {"not valid JSON", "syntax error"}, {}},
      {"empty", "", {"not valid JSON"}, {}},
      {"truncated between entries", good.substr(0, good.find("\"title\"")), {"not valid JSON", "unexpected end of input"}, {}},
      {"truncated in a text", good.substr(0, good.find("ok") + 1), {"not valid JSON", "missing closing quote"}, {}},
      {"a JSON array", "[1, 2]", {"the top level is array instead of an object"}, {}},
      {"no format", R"({"entries": {}})", {"\"format\" is missing"}, {}},
      {"newer format", R"({"format": 2, "entries": {"a": {"int": 1}}})", {"format 2 is not supported"}, {}},
      {"entries not an object", R"({"format": 1, "entries": [1]})", {"\"entries\" is array"}, {}},
      {"bad entries among good ones",
       R"({"format": 1, "entries": {
           "levelAt": {"int": 4}, "volume": {"float": 0.25}, "title": {"string": "ok"},
           "big": {"int": 5000000000}, "half": {"int": 1.5}, "huge": {"float": 1e300},
           "name": {"string": 7}, "flag": {"bool": true}, "bare": 3, "two": {"int": 1, "float": 2.0}}})",
       {"entry 'big' dropped: int value 5000000000 is outside the 32-bit range",
        "entry 'half' dropped: int value 1.5 is not a whole number",
        "entry 'huge' dropped: float value 1e+300 is outside the float range",
        "entry 'name' dropped: string value 7 is not a text",
        "entry 'flag' dropped: unknown value type \"bool\"",
        "entry 'bare' dropped: expected an object such as {\"int\": 1}, found number",
        "entry 'two' dropped: expected one member", "7 bad entries", "the 3 sound entries are kept"},
       {{"levelAt", 4}, {"volume", 0.25f}, {"title", std::string("ok")}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Clears the copy and any backup left by the row before, which could otherwise stand in for
    // this row's result. Removing a folder that is not there is no error.
    std::filesystem::remove_all(folder_.root());
    std::filesystem::create_directories(folder_.root());
    write_text(prefs_file(), row.bytes);

    LogCapture log;
    Preferences prefs(folder_);
    // Fatal on failure, because the summary below is taken with back(), which needs at least one
    // line.
    ASSERT_GE(log.count_level(LogLevel::Error), 1);
    // The details may be in any of the lines; only the summary has to come last.
    for (const std::string& part : row.logged) EXPECT_TRUE(log.contains_substring(part)) << part;
    // The summary names the file, and where the damaged copy went.
    const std::string& summary = log.lines().back().text;
    EXPECT_NE(summary.find(prefs_file().string() + "' is damaged"), std::string::npos) << summary;
    EXPECT_NE(summary.find("kept as '" + corrupt_file().string() + "'"), std::string::npos) << summary;

    // The copy must match byte for byte, so that nothing of the player's data is lost to the
    // repair.
    EXPECT_EQ(read_text(corrupt_file()), row.bytes);
    for (const auto& [key, value] : row.survivors) {
      // The type held picks the getter. The defaults differ from all the expected values, so a
      // lost entry cannot pass as a kept one.
      if (auto* i = std::get_if<int>(&value)) {
        EXPECT_EQ(prefs.get_int(key, -1), *i) << key;
      } else if (auto* f = std::get_if<float>(&value)) {
        EXPECT_EQ(prefs.get_float(key, -1.0f), *f) << key;
      } else {
        EXPECT_EQ(prefs.get_string(key, "-"), std::get<std::string>(value)) << key;
      }
    }
    EXPECT_FALSE(prefs.has_key("big"));

    // The file now holds what survived, so the next run starts clean from it.
    LogCapture next_log;
    Preferences next(folder_);
    // The streamed text is evaluated only when the check fails, so [0] is not reached on an empty
    // list.
    EXPECT_EQ(next_log.lines().size(), 0u) << next_log.lines()[0].text;
    for (const auto& [key, value] : row.survivors) EXPECT_TRUE(next.has_key(key)) << key;
  }
}

// The file holds levelAt 4 over a backup with levelAt 3. Damage on disk, a file cut short or
// one flipped bit at a table of places, is caught, kept aside, and the backup takes over.
TEST_F(PreferencesTest, ACutShortOrFlippedFileFallsBackToItsBackup) {
  {
    // Each save keeps the previous file as the backup, so the last two calls leave 4 in the file
    // and 3 in the backup, both with the title: two entries each.
    Preferences prefs(folder_);
    ASSERT_TRUE(prefs.set_string("title", "night"));
    ASSERT_TRUE(prefs.set_int("levelAt", 3));
    ASSERT_TRUE(prefs.set_int("levelAt", 4));
  }
  const std::string good = read_text(prefs_file());
  const std::string backup = read_text(folder_.file("prefs.json.bak"));
  // A text that is not found fails the test but gives 0, which keeps the later flip inside the
  // string.
  auto at = [&](std::string_view text, size_t offset) {
    const size_t found = good.find(text);
    EXPECT_NE(found, std::string::npos) << text << " in\n" << good;
    return found == std::string::npos ? 0 : found + offset;
  };
  auto cut = [&](size_t n) { return good.substr(0, n); };
  // Flips the lowest bit, which turns 'e' into 'd' (hence "chdcksum") and '1' into '0' (hence
  // format 0).
  auto flip = [&](size_t i) {
    std::string bytes = good;
    bytes[i] = char(bytes[i] ^ 0x01);
    return bytes;
  };
  struct Row {
    std::string name;
    std::string bytes;
    std::string why;  // part of the error line
  };
  // Cuts and flips in the punctuation break the JSON itself. A flip in a key or value leaves it
  // valid, as when 4 becomes 5, so only the checksum can tell.
  const std::vector<Row> rows = {
      {"cut to nothing", cut(0), "not valid JSON"},
      {"cut after one byte", cut(1), "not valid JSON"},
      {"cut a quarter in", cut(good.size() / 4), "not valid JSON"},
      {"cut halfway", cut(good.size() / 2), "not valid JSON"},
      {"cut before the last brace", cut(good.rfind('}')), "not valid JSON"},
      {"flip in the first brace", flip(0), "not valid JSON"},
      {"flip in a line break", flip(at("\n", 0)), "not valid JSON"},
      {"flip in the checksum's name", flip(at("\"checksum\"", 3)), "unknown member \"chdcksum\""},
      {"flip in the checksum", flip(at("fnv1a64:", 12)), "the checksum does not match the entries"},
      {"flip in the entries' name", flip(at("\"entries\"", 2)), "\"entries\" is missing"},
      {"flip in a key", flip(at("\"levelAt\"", 3)), "the checksum does not match the entries"},
      {"flip in a value", flip(at("\"int\": 4", 7)), "the checksum does not match the entries"},
      {"flip in a text", flip(at("night", 2)), "the checksum does not match the entries"},
      {"flip in the format", flip(at("\"format\": 1", 10)), "format 0 is not supported"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    write_text(prefs_file(), row.bytes);
    // Put back for each row, so that it starts from the same backup whatever the previous loads
    // left there.
    write_text(folder_.file("prefs.json.bak"), backup);
    LogCapture log;
    Preferences prefs(folder_);
    ASSERT_EQ(log.count_level(LogLevel::Error), 1) << log.lines()[0].text;
    const std::string& line = log.lines().back().text;
    EXPECT_NE(line.find("Preferences file '" + prefs_file().string() + "' is damaged: " + row.why), std::string::npos)
        << line;
    EXPECT_NE(line.find("It is kept as '" + corrupt_file().string() + "'; its backup '" +
                        folder_.file("prefs.json.bak").string() + "' is used (2 entries)"),
              std::string::npos)
        << line;
    EXPECT_EQ(read_text(corrupt_file()), row.bytes);
    // 3 and not 4: falling back costs the last change, and nothing older.
    EXPECT_EQ(prefs.get_int("levelAt"), 3);
    EXPECT_EQ(prefs.get_string("title"), "night");
    LogCapture next_log;
    // This load is silent only because the one before wrote the backup's values back into the main
    // file.
    Preferences next(folder_);
    EXPECT_EQ(next_log.lines().size(), 0u) << next_log.lines()[0].text;
    EXPECT_EQ(next.get_int("levelAt"), 3);
  }

  // A missing file with its backup left: the backup, with a warning.
  std::filesystem::remove(prefs_file());
  LogCapture log;
  Preferences prefs(folder_);
  EXPECT_TRUE(log.contains("Preferences file '" + prefs_file().string() + "' is missing; its backup '" +
                           folder_.file("prefs.json.bak").string() + "' is used (2 entries)"));
  EXPECT_EQ(prefs.get_int("levelAt"), 3);
  // Loading alone restored the file; no setter was called.
  EXPECT_TRUE(std::filesystem::exists(prefs_file()));
}

TEST_F(PreferencesTest, DamagedFileThatCannotBeKeptAsideIsNeverOverwritten) {
  // A folder with something in it cannot be replaced by renaming a file onto it, so setting the
  // damaged file aside must fail.
  std::filesystem::create_directories(corrupt_file() / "in-the-way");
  write_text(prefs_file(), "{not json");
  LogCapture log;
  Preferences prefs(folder_);
  EXPECT_TRUE(log.contains_substring("could not be kept aside"));
  EXPECT_FALSE(prefs.set_int("levelAt", 2));
  EXPECT_TRUE(log.contains_substring("Preferences not saved"));
  EXPECT_EQ(prefs.get_int("levelAt", 0), 2);  // held for this run
  EXPECT_EQ(read_text(prefs_file()), "{not json");
  // The copy that could not be kept aside is the one failure; the changes it holds back add none.
  EXPECT_FALSE(prefs.set_int("levelAt", 3));
  EXPECT_EQ(prefs.failed_writes(), 1);
}

TEST_F(PreferencesTest, WriteFailureIsLoggedAndTheValueKeptInMemory) {
  // A folder below a regular file cannot be created, even by root.
  write_text(tmp_ / "blocker", "x");
  // Has to come before the store is built, since that is when the store loads.
  folder_.set_data_dir(tmp_ / "blocker" / "data");
  Preferences prefs(folder_);
  // Starts after the constructor, so the count below covers the failed save alone.
  LogCapture log;
  EXPECT_FALSE(prefs.set_int("levelAt", 3));
  ASSERT_EQ(log.count_level(LogLevel::Error), 1);
  EXPECT_NE(log.lines()[0].text.find("Preferences could not be saved"), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find("blocker/data"), std::string::npos) << log.lines()[0].text;
  EXPECT_EQ(prefs.get_int("levelAt", 1), 3);
  // Each write tried and failed is a change lost, and counts.
  EXPECT_FALSE(prefs.set_int("levelAt", 4));
  EXPECT_EQ(prefs.failed_writes(), 2);
}

TEST_F(PreferencesTest, UnreadableFileIsLoggedTheStoreStartsEmptyAndNothingIsSavedOverIt) {
  // A folder cannot be read as a file, and the entry inside it keeps a rename from replacing it.
  std::filesystem::create_directories(prefs_file() / "progress");  // a folder where the file should be
  LogCapture log;
  Preferences prefs(folder_);
  ASSERT_EQ(log.count_level(LogLevel::Error), 1);
  EXPECT_NE(log.lines()[0].text.find("Preferences could not be loaded"), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find(prefs_file().string()), std::string::npos);
  EXPECT_EQ(prefs.get_int("levelAt", 1), 1);

  // What could not be read may be the player's progress: a change holds for this run only.
  EXPECT_FALSE(prefs.set_int("levelAt", 2));
  EXPECT_TRUE(log.contains_substring("Preferences not saved: '" + prefs_file().string() + "' could not be read"));
  EXPECT_EQ(prefs.get_int("levelAt", 1), 2);
  // One unreadable file is one failure, told once, however many changes it holds back.
  EXPECT_FALSE(prefs.set_float("volume", 0.5f));
  // A deletion is a change too and is held back in the same way.
  EXPECT_FALSE(prefs.delete_key("levelAt"));
  EXPECT_EQ(prefs.failed_writes(), 1);
  // One error for the failed load and one for the first change held back; the two later changes
  // add none.
  EXPECT_EQ(log.count_level(LogLevel::Error), 2);
  EXPECT_TRUE(std::filesystem::exists(prefs_file() / "progress"));
  EXPECT_FALSE(std::filesystem::exists(folder_.file("prefs.json.bak")));
}

}  // namespace
}  // namespace engine
