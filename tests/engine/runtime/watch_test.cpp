// Watched fields: the PATH:Type.field form, the checks with the closest names offered, and the
// values written every N frames to the log or as JSON lines, looked up again when their
// object goes.
#include "engine/runtime/watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/runtime/engine_setup.h"
#include "engine/ui/text.h"
#include "support/test_world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::TestWorld;

// A comma separates watches, and label() puts a parsed watch back into the PATH:Type.field form it
// was read from.
TEST(Watches, ParseTheirForm) {
  std::string error;
  auto specs = parse_watches("Level/Player:Transform.position,HUD/Label:Text.text", error);
  ASSERT_TRUE(specs) << error;
  ASSERT_EQ(specs->size(), 2u);
  EXPECT_EQ((*specs)[0].path, "Level/Player");
  EXPECT_EQ((*specs)[0].type, "Transform");
  EXPECT_EQ((*specs)[0].field, "position");
  EXPECT_EQ((*specs)[1].label(), "HUD/Label:Text.text");
  // Each entry breaks the form in its own place: no type and field, no field, no path, no type, an
  // empty field, and an empty watch after a closing comma. The last shows that one bad watch
  // refuses the whole list, even after a good one.
  for (const char* bad : {"Level/Player", "Level/Player:Transform", ":Transform.position", "Level:.x", "Level:Text.",
                          "Level:Text.text,"}) {
    EXPECT_FALSE(parse_watches(bad, error)) << bad;
    EXPECT_THAT(error, HasSubstr("PATH:Type.field")) << bad;
  }
}

TEST(Watches, OfferTheClosestNames) {
  // Names come back closest first, not in the order given: "Transform" differs by two swapped
  // letters, "Tranform" also lacks the s. "Text" and "Trans" are too far off to be offered.
  EXPECT_THAT(closest_names("Transfrom", {"Text", "Tranform", "Transform", "Trans"}), ElementsAre("Transform", "Tranform"));
  EXPECT_THAT(closest_names("Zebra", {"Text", "Transform"}), ::testing::IsEmpty());
}

TEST(Watches, RefuseUnknownTypesFieldsAndPaths) {
  register_engine_modules();
  TestWorld tw;
  // The Text sits on HUD/Label alone, so HUD:Text.text has a real object, type and field and still
  // fails once the world is looked at.
  tw.make("Label", &tw.make("HUD")).add_component<Text>();
  std::string error;
  auto specs = parse_watches("HUD/Label:Txt.text,HUD/Label:Text.txet,HUD/Labl:Text.text,HUD:Text.text,HUD/Label:Text.text",
                             error);
  ASSERT_TRUE(specs) << error;
  // This check gets no world and compares names with the registered types, so the misspelt path of
  // the third watch passes here and is caught by the next check.
  EXPECT_THAT(check_watch_fields(*specs),
              ElementsAre("watch 'HUD/Label:Txt.text': no component type 'Txt' (did you mean 'Text'?)",
                          "watch 'HUD/Label:Text.txet': Text has no field 'txet' (did you mean 'text'?)"));
  EXPECT_THAT(check_watch_paths(tw.world(), *specs),
              ElementsAre("watch 'HUD/Labl:Text.text': no object 'HUD/Labl' in the start scene (did you mean 'HUD/Label'?)",
                          "watch 'HUD:Text.text': 'HUD' has no Text"));
}

TEST(Watches, WriteValuesEveryNFramesToTheLog) {
  register_engine_modules();
  TestWorld tw;
  auto& label = tw.make("Label", &tw.make("HUD")).add_component<Text>();
  std::string error;
  // An interval of 2 and a null stream: values go to the log on every second frame.
  tw->add_service(std::make_unique<Watcher>(*parse_watches("HUD/Label:Text.text,HUD:Transform.position", error), 2,
                                            nullptr));
  // Writing starts with the first frame, so frames 1 and 3 are written and the "b" of frame 2
  // never appears.
  for (const char* text : {"a", "b", "c"}) {
    label.text = text;
    tw.frame();
  }
  std::vector<std::string> lines;
  for (const LogLine& l : tw.log.lines()) lines.push_back(fmt::format("{} {}", to_string(l.level), l.text));
  EXPECT_THAT(lines, ElementsAre("trace watch: 'HUD/Label' Text.text = \"a\"",
                                 "trace watch: 'HUD' Transform.position = [0, 0, 0]",
                                 "trace watch: 'HUD/Label' Text.text = \"c\"",
                                 "trace watch: 'HUD' Transform.position = [0, 0, 0]"));
}

TEST(Watches, WriteJsonLinesAndLookTheObjectUpAgain) {
  register_engine_modules();
  TestWorld tw;
  SceneObject& hud = tw.make("HUD");
  SceneObject& first = tw.make("Label", &hud);
  first.add_component<Text>().text = "first";
  const auto path = std::filesystem::temp_directory_path() / "watch_test.jsonl";
  std::string error;
  // The Watcher owns the stream and still has it open when the file is read below, so a line must
  // reach the file as soon as its frame is written.
  tw->add_service(std::make_unique<Watcher>(*parse_watches("HUD/Label:Text.text", error), 1,
                                            std::make_unique<std::ofstream>(path)));
  tw.frame();
  tw->destroy(first);
  tw.frame();  // gone at this frame's end
  tw.make("Label", &hud).add_component<Text>().text = "second";
  tw.frame();
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["frame"], 1);
  EXPECT_EQ(lines[0]["values"]["HUD/Label:Text.text"], "first");
  // The second label is another object under the same path. Its text appears only if the watch
  // finds its object by path again instead of keeping the destroyed one.
  EXPECT_EQ(lines[2]["values"]["HUD/Label:Text.text"], "second");
  EXPECT_EQ(tw.log.count_level(LogLevel::Warning), 0);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine
