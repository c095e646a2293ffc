// The reading every JSON file shares: a key given twice is refused at the second member, in
// every format; the top level's shape and unknown members are reported at their pointers.
#include "engine/io/json_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animator_parameters.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/io/data_folder.h"
#include "engine/io/preferences.h"
#include "engine/io/temp_folder.h"
#include "engine/render/material.h"
#include "engine/scene/project_loader.h"
#include "support/test_world.h"

namespace {

using engine::JsonProblem;

// An empty list becomes "", the same answer the readers below give for a text without problems.
std::string first_error(const engine::LoadErrors& errors) { return errors.empty() ? "" : errors.front().text(); }

TEST(JsonReader, EveryFormatRefusesAKeyGivenTwiceAtTheSecondMember) {
  struct Row {
    const char* format;
    // The formats report in different ways: a list of errors, a list of strings or a single
    // string. Each lambda reduces that to its first message, so one comparison serves every row.
    std::function<std::string(const std::string&)> read;  // the first problem reported, "" if taken
    std::string text;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"scene",
       [](const std::string& t) {
         testing_support::TestWorld tw;
         return first_error(tw.load(t, "scenes/Twice.json"));
       },
       R"({"format": 1, "objects": [{"id": "a"}, {"id": "b", "name": "B", "name": "C"}]})",
       "scenes/Twice.json:/objects/1/name: duplicate key 'name'"},
      {"project settings",
       [](const std::string& t) {
         engine::ProjectSettings settings;
         engine::LoadErrors errors;
         engine::parse_project_settings(t, "", settings, errors);
         return first_error(errors);
       },
       R"({"format": 1, "build_list": ["A"], "physics_step": 0.02, "physics_step": 0.5})",
       "project.json:/physics_step: duplicate key 'physics_step'"},
      {"input script",
       [](const std::string& t) {
         std::vector<std::string> errors;
         engine::InputScript::parse(t, "run.json", errors);
         return errors.empty() ? "" : errors.front();
       },
       R"({"format": 1, "events": [{"frame": 1, "tap": "x", "tap": "y"}]})",
       "run.json:/events/0/tap: duplicate key 'tap'"},
      {"animator parameters",
       [](const std::string& t) {
         std::string error;
         engine::AnimatorParameterSet::parse(t, "a.json", error);
         return error;
       },
       R"({"layers": 1, "layers": 2})", "a.json:/layers: duplicate key 'layers'"},
      {"material",
       [](const std::string& t) {
         std::string error;
         engine::Material::parse(t, "m.json", error);
         return error;
       },
       R"({"floats": {"_Metallic": 0, "_Metallic": 1}})", "m.json:/floats/_Metallic: duplicate key '_Metallic'"},
      {"mixer (read in file order)",
       [](const std::string& t) {
         std::string error;
         engine::AudioMixer::parse(t, "x.mixer.json", error);
         return error;
       },
       R"({"groups": ["A"], "snapshots": {"S": {"A": 1}, "S": {"A": 0}}})",
       "x.mixer.json:/snapshots/S: duplicate key 'S'"},
  };
  // Each row is otherwise read by its own format's parser, so a format that stopped using the
  // shared reading would fail here under its own name.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.format);
    EXPECT_EQ(row.read(row.text), row.expected);
  }
}

TEST(JsonReader, APreferencesFileWithAKeyTwiceIsDamagedAndKeptAside) {
  engine::testing::TempFolder tmp;
  engine::DataFolder folder("test.game");
  folder.set_data_dir(tmp.path());
  const std::string twice = R"({"format": 1, "entries": {"levelAt": {"int": 2}, "levelAt": {"int": 9}}})";
  engine::testing::write_text(folder.file(engine::Preferences::kFileName), twice);
  // The capture starts before the Preferences object is made, so that a message from loading the
  // file is caught.
  engine::LogCapture log;
  engine::Preferences prefs(folder);
  // Neither of the two values is taken: the file is refused as a whole and does not fall back to
  // the first or the last one.
  EXPECT_FALSE(prefs.has_key("levelAt"));
  // An ASSERT, because the next line takes the first log line and there has to be one.
  ASSERT_EQ(log.count_level(engine::LogLevel::Error), 1);
  EXPECT_NE(log.lines().front().text.find("is damaged: /entries/levelAt: duplicate key 'levelAt'"), std::string::npos)
      << log.lines().front().text;
  // The copy set aside matches the original byte for byte, so the player's data can still be
  // recovered by hand.
  EXPECT_EQ(engine::testing::read_text(folder.file(engine::Preferences::kCorruptFileName)), twice);
}

TEST(JsonReader, TheDuplicatePointerNamesTheSecondMemberWhereverItSits) {
  struct Row {
    std::string text;
    std::string pointer;  // "" when the text is sound
  };
  // Pointers follow JSON Pointer: array items by index from 0, "/" in a key written as ~1 and "~"
  // as ~0. So the key "a/b" with "~" inside it gives "/a~1b/~0". An empty key gives "/", which is
  // different from the empty pointer used here for a sound text.
  const std::vector<Row> rows = {
      {R"({"a": 1, "a": 1})", "/a"},
      {R"([{}, [], {"x": [0, {"k": 1, "k": 2}]}])", "/2/x/1/k"},
      {R"({"a/b": {"~": 1, "~": 2}})", "/a~1b/~0"},
      {R"({"": 1, "": 2})", "/"},
      // The same key in sibling objects, or at another level, is no duplicate.
      {R"({"a": {"a": 1}, "b": {"a": 2}, "c": [{"a": 3}, {"a": 4}]})", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Starts both outputs with a value no row contains, so an untouched output can be recognised
    // after a refusal.
    nlohmann::json doc = 7;
    nlohmann::ordered_json ordered = 7;
    // Each text is read into both document types, because one sorts its keys and the other keeps
    // file order, and the duplicate must be found at the same place in both.
    const auto problem = engine::parse_json(row.text, doc);
    const auto ordered_problem = engine::parse_json(row.text, ordered);
    // Also guards the dereferences below, which are reached only when a problem was expected.
    ASSERT_EQ(problem.has_value(), !row.pointer.empty());
    ASSERT_EQ(ordered_problem.has_value(), !row.pointer.empty());
    if (row.pointer.empty()) {
      EXPECT_EQ(doc, nlohmann::json::parse(row.text));
      EXPECT_EQ(ordered.dump(), nlohmann::ordered_json::parse(row.text).dump());  // file order kept
      continue;
    }
    EXPECT_EQ(problem->pointer, row.pointer);
    EXPECT_EQ(ordered_problem->pointer, row.pointer);
    EXPECT_EQ(doc, nlohmann::json(7)) << "a refused file leaves the output as it was";
  }
}

TEST(JsonReader, BadJsonSaysWhereAndCommentsAreOptional) {
  nlohmann::json doc;
  // The second line is a space, "b" in quotes, a space and then the 2, which puts the unexpected
  // number at column 6.
  const auto syntax = engine::parse_json("{\"a\": 1,\n \"b\" 2}", doc);
  ASSERT_TRUE(syntax);
  EXPECT_EQ(syntax->text("f.json"),
            "f.json: not JSON: line 2, column 6: syntax error while parsing object separator - unexpected number "
            "literal; expected ':'");
  // The line break ends the comment; without it the closing brace would be part of the comment.
  const std::string commented = "{\"a\": 1 // one\n}";
  EXPECT_FALSE(engine::parse_json(commented, doc));
  EXPECT_EQ(doc["a"], 1);
  // The same text is refused once comments are turned off, so the option alone decides.
  EXPECT_TRUE(engine::parse_json(commented, doc, {.comments = false}));
  // The text is a single line of opening brackets first, so the 513th bracket, the first beyond
  // 512 levels, is also column 513.
  const std::string deep = std::string(600, '[') + std::string(600, ']');
  const auto nested = engine::parse_json(deep, doc);
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->message, "line 1, column 513: arrays and objects nest more than 512 levels deep");
}

TEST(JsonReader, ObjectProblemsNameEveryUnknownMemberInFileOrder) {
  constexpr std::string_view kKnown[] = {"name", "size"};
  // The rule carries the message for a wrong shape, the known names and a function that words the
  // complaint, so each format can speak in its own terms.
  const engine::JsonObjectRule rule{"a box is an object", kKnown,
                                    [](std::string_view key) { return "unknown '" + std::string(key) + "'"; }};
  // File order needs the ordered document: a plain one sorts its keys and would report "a/b"
  // before "zed".
  nlohmann::ordered_json doc;
  const auto problems = engine::read_json_object(R"({"zed": 1, "name": "b", "a/b": 2})", doc, rule);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].text("b.json"), "b.json:/zed: unknown 'zed'");
  EXPECT_EQ(problems[1].text("b.json"), "b.json:/a~1b: unknown 'a/b'");
  // The pointer passed in is where the value sits in its file, so a nested object is reported at
  // its full path. A value of the wrong shape yields this one problem only.
  const auto not_object = engine::object_problems(nlohmann::json::array(), "/boxes/3", rule);
  ASSERT_EQ(not_object.size(), 1u);
  EXPECT_EQ(not_object[0].text("b.json"), "b.json:/boxes/3: a box is an object");
  // "name" is missing here without complaint: the rule lists what may appear, not what must.
  EXPECT_TRUE(engine::read_json_object(R"({"size": 1})", doc, rule).empty());
}

// Every JSON file the game ships reads without a problem: none gives a key twice.
TEST(JsonReader, TheShippedContentHasNoKeyTwice) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(GAME_SOURCE_DIR "/content")) {
    // extension() gives only the last part, so names like "x.mixer.json" are read as well.
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::ordered_json doc;
    const auto problem = engine::parse_json(text.str(), doc);
    // The message is built only when the check fails, which is exactly when there is a problem to
    // dereference.
    EXPECT_FALSE(problem) << problem->text(entry.path().string());
    ++files;
  }
  // Without this the test would pass on a folder where it found nothing to read.
  EXPECT_GT(files, 10);
}

}  // namespace
