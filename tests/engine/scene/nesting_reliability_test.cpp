// Files that nest too deep. Every reader, the JSON library's writer and the object trees built
// from a scene recurse, so a file nesting thousands of levels deep overflowed the stack and
// ended the game; each reader now refuses it before parsing, saying where, and scenes also
// bound the depth of the object tree they build.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator_parameters.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/input/input_script.h"
#include "engine/io/data_folder.h"
#include "engine/io/preferences.h"
#include "engine/io/temp_folder.h"
#include "engine/render/material.h"
#include "engine/scene/json_text.h"
#include "engine/scene/project_loader.h"
#include "engine/scene/scene_loader.h"
#include "platform/save/save_file.h"
#include "support/test_world.h"

namespace {

using engine::testing::TempFolder;
using engine::testing::write_text;

// Builds texts that nest to a chosen depth and feeds them to the depth check itself, to a table of
// readers and to the scene loader. Two limits are at work: kMaxJsonDepth bounds the brackets in a
// text, and kMaxObjectDepth bounds the object tree of a scene. The expected columns and pointers
// follow from the lengths of the repeated pieces, so changing a limit or a prefix moves them.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// `depth` arrays nested inside one another.
std::string nested_arrays(int depth) { return repeat("[", depth) + repeat("]", depth); }

// A scene whose objects nest `depth` levels deep through "children".
std::string nested_objects(int depth) {
  // The innermost object is the bare {}, hence depth - 1 wrappers around it. Each wrapper adds two
  // JSON levels, an object and an array, so 101 objects reach JSON depth 203. That is below 512,
  // so the object limit is the one that such a scene meets.
  return R"({"format": 1, "objects": [)" + repeat(R"({"name": "n", "children": [)", depth - 1) + "{}" +
         repeat("]}", depth - 1) + "]}";
}

TEST(Nesting, TheDepthCheckCountsArraysAndObjectsButNotBracketsInTextsOrComments) {
  // The limit itself is allowed. One level more is reported at the bracket that exceeds it, the
  // 513th.
  EXPECT_EQ(engine::json_depth_problem(nested_arrays(engine::kMaxJsonDepth)), "");
  EXPECT_EQ(engine::json_depth_problem(nested_arrays(engine::kMaxJsonDepth + 1)),
            "line 1, column 513: arrays and objects nest more than 512 levels deep");
  // Each run of 600 would break the limit if it counted. The escaped quote before the closing one
  // matters as well: a scan that took it for the end of the text would mix up what is inside and
  // outside from there on.
  EXPECT_EQ(engine::json_depth_problem("{\"a\": \"" + repeat("[{", 600) + "\\\"\", // " + repeat("[", 600) +
                                       "\n /* " + repeat("{", 600) + " */ \"b\": [1]}"),
            "");
  // The outer object is level 1, so the array bracket in column 512 opens level 513. Lines and
  // columns count from 1.
  EXPECT_EQ(engine::json_depth_problem("{\n  \"a\":\n" + nested_arrays(600) + "}"),
            "line 3, column 512: arrays and objects nest more than 512 levels deep");
}

// Gives readers that report through a string, a list of errors or the log one common shape: text
// in, first problem out, empty when there was none.
struct Reader {
  const char* format;
  std::function<std::string(const std::string&)> read;  // the problem reported
};

TEST(Nesting, EveryReaderRefusesAFileThatNestsTooDeepAndSaysWhere) {
  TempFolder tmp;
  // The brackets are balanced, so depth is the only thing wrong. It is far enough over the limit
  // that a reader which recursed before checking would be likely to crash rather than report.
  const std::string deep = R"({"a": )" + nested_arrays(100000) + "}";
  const std::vector<Reader> readers = {
      {"scene",
       [](const std::string& text) {
         testing_support::TestWorld tw;
         const engine::LoadErrors errors = tw.load(text, "scenes/Deep.json");
         return errors.empty() ? std::string() : errors.front().text();
       }},
      {"project settings",
       [](const std::string& text) {
         engine::ProjectSettings settings;
         engine::LoadErrors errors;
         engine::parse_project_settings(text, "", settings, errors);
         return errors.empty() ? std::string() : errors.front().text();
       }},
      {"animator parameters",
       [](const std::string& text) {
         std::string error;
         engine::AnimatorParameterSet::parse(text, "animators/deep.json", error);
         return error;
       }},
      {"material",
       [](const std::string& text) {
         std::string error;
         engine::Material::parse(text, "materials/deep.json", error);
         return error;
       }},
      {"mixer",
       [](const std::string& text) {
         std::string error;
         engine::AudioMixer::parse(text, "audio/deep.mixer.json", error);
         return error;
       }},
      {"input script",
       [](const std::string& text) {
         std::vector<std::string> errors;
         engine::InputScript::parse(text, "deep-input.json", errors);
         return errors.empty() ? std::string() : errors.front();
       }},
      {"saved game",
       [](const std::string& text) {
         std::string why;
         return platform::decode_saved_game(text, why) ? std::string() : why;
       }},
      {"preferences",
       [&tmp](const std::string& text) {
         engine::DataFolder folder("test.game");
         folder.set_data_dir(tmp.path());
         write_text(folder.file(engine::Preferences::kFileName), text);
         // Preferences take their text from a file and report only to the log. The file therefore
         // has to be written and the capture started before the object is constructed.
         engine::LogCapture log;
         engine::Preferences prefs(folder);
         return log.lines().empty() ? std::string() : log.lines().front().text;
       }},
  };
  // The prefix {"a": is six characters with its space and opens level 1. Level 513 is then the
  // 512th array bracket, at column 6 + 512 = 518.
  const std::string where = "line 1, column 518: arrays and objects nest more than 512 levels deep";
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.format);
    const std::string problem = r.read(deep);
    // Searched for rather than compared whole, since readers may put their own file name or
    // wording around the position.
    EXPECT_NE(problem.find(where), std::string::npos) << problem;
  }
}

TEST(Nesting, AScenesObjectsNestAtMostTheLimitThroughChildrenParentsAndTemplates) {
  TempFolder content;
  std::filesystem::create_directories(content / "templates");
  // A template 60 levels deep: within the limit alone, beyond it as the 42nd level of a scene.
  write_text(content / "templates/tower.json", nested_objects(60));

  struct Case {
    const char* what;
    std::string scene;
    std::string expected;  // "" when it loads
  };
  const std::string too_deep =
      ": objects nest more than 100 levels deep here (children, parents named by id and templates count alike)";
  std::string chain = R"({"format": 1, "objects": [{"id": "o0"})";
  // With o0 this makes 101 objects, each the parent of the next, so o100 is the one too deep. The
  // JSON itself stays flat, which means the depth check on the text cannot catch this case.
  for (int i = 1; i <= engine::kMaxObjectDepth; ++i) {
    chain += fmt::format(R"(, {{"id": "o{}", "parent": "o{}"}})", i, i - 1);
  }
  chain += "]}";
  // 41 wrappers put the instance at level 42 and the template's deepest object at 41 + 60 = 101,
  // one over the limit. The error is expected at the instance in the scene, not inside the
  // template's file.
  const std::string tower_at = [](int depth) {
    return R"({"format": 1, "objects": [)" + repeat(R"({"children": [)", depth - 1) + R"({"template": "tower"})" +
           repeat("]}", depth - 1) + "]}";
  }(42);
  const std::vector<Case> cases = {
      {"children at the limit", nested_objects(engine::kMaxObjectDepth), ""},
      {"children beyond it", nested_objects(engine::kMaxObjectDepth + 1),
       "scenes/Deep.json:/objects/0" + repeat("/children/0", engine::kMaxObjectDepth) + too_deep},
      {"a chain of parents named by id", chain, "scenes/Deep.json:/objects/100" + too_deep},
      {"a template instance", tower_at, "scenes/Deep.json:/objects/0" + repeat("/children/0", 41) + too_deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestWorld tw;
    tw.set_content_dir(content.path().string());
    const engine::LoadErrors errors = tw.load(c.scene, "scenes/Deep.json");
    if (c.expected.empty()) {
      // The message is evaluated only when the expectation fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(errors.empty()) << errors.front().text();
      // Runs the deepest tree allowed for two frames, so that it is exercised beyond loading.
      tw.frames(2);
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors.front().text(), c.expected);
      // Objects may remain in the world after a refused load, but only hidden ones.
      for (const engine::SceneObject* o : tw->objects()) EXPECT_TRUE(o->hidden()) << o->name();
    }
  }
}

}  // namespace
