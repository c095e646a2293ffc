// Inputs with which the fuzz targets (fuzz/) found faults, each read through the entry point
// of its target. The same inputs sit in fuzz/seeds/<target>/, so every smoke run replays them.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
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
#include "engine/model/gltf_reader.h"
#include "engine/render/material.h"
#include "engine/scene/project_loader.h"
#include "support/test_world.h"

namespace {

using engine::testing::read_text;
using engine::testing::TempFolder;
using engine::testing::write_text;

// Reads `text` as one format and returns the problem it reports ("" when it took the text).
using Reader = std::function<std::string(const std::string& text)>;

std::string scene(const std::string& text) {
  testing_support::TestWorld tw;
  const engine::LoadErrors errors = tw.load(text, "scenes/Bad.json");
  return errors.empty() ? "" : errors.front().text();
}

std::string project(const std::string& text) {
  engine::ProjectSettings settings;
  engine::LoadErrors errors;
  engine::parse_project_settings(text, "", settings, errors);
  return errors.empty() ? "" : errors.front().text();
}

std::string animator(const std::string& text) {
  std::string error;
  engine::AnimatorParameterSet::parse(text, "animators/bad.json", error);
  return error;
}

std::string material(const std::string& text) {
  std::string error;
  engine::Material::parse(text, "materials/bad.json", error);
  return error;
}

std::string mixer(const std::string& text) {
  std::string error;
  engine::AudioMixer::parse(text, "audio/bad.mixer.json", error);
  return error;
}

std::string input_script(const std::string& text) {
  std::vector<std::string> errors;
  engine::InputScript::parse(text, "bad-input.json", errors);
  return errors.empty() ? "" : errors.front();
}

struct Case {
  const char* format;
  Reader read;
  std::string text;
  std::string expected;  // the start of the problem reported
};

// A number too large for a double ("1e400") made the JSON library throw an exception that
// none of the readers caught: the game ended on any content file holding one. The place
// given is the number's first character.
TEST(FuzzFindings, NumbersTooLargeForADoubleAreReportedWithTheirPlace) {
  const std::vector<Case> cases = {
      {"scene", scene, "{\"format\": 1,\n \"objects\": [{\"position\": [0, 1e400, 0]}]}",
       "scenes/Bad.json:: not JSON: line 2, column 31: number overflow parsing '1e400'"},
      {"project settings", project, "{\"format\": 1, \"physics_step\": 2e400}",
       "project.json:: not JSON: line 1, column 31: number overflow parsing '2e400'"},
      {"animator parameters", animator, R"({"Kparameters": [{"name": "A", "type": "int", "default": 91e400)",
       "animators/bad.json: not JSON: line 1, column 58: number overflow parsing '91e400'"},
      {"material", material, R"({"floats": {"_Metallic": -1e400}})",
       "materials/bad.json: not JSON: line 1, column 26: number overflow parsing '-1e400'"},
      {"mixer", mixer, R"({"groupx": 1e400, "snapshots": {}})",
       "audio/bad.mixer.json: not JSON: line 1, column 12: number overflow parsing '1e400'"},
      {"input script", input_script, R"({"at": 1e400rame": 2,"colors""x"})",
       "bad-input.json: not JSON: line 1, column 8: number overflow parsing '1e400'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(c.read(c.text).substr(0, c.expected.size()), c.expected);
  }
}

// Numbers that JSON holds but a float field cannot (1e39) were taken and became infinity, and
// whole numbers outside a field's integer type wrapped (a save point's slot 4294967296 became
// slot 0). Each is now refused where it stands.
TEST(FuzzFindings, NumbersOutsideTheirFieldsTypeAreRefused) {
  auto one_object = [](const std::string& members) {
    return R"({"format": 1, "objects": [{"id": "a", )" + members + "}]}";
  };
  const std::vector<Case> cases = {
      {"scene placement", scene, one_object(R"("position": [0, 1e39, 0])"),
       "scenes/Bad.json:/objects/0/position/1: value 1e+39 is outside the float range"},
      {"scene float field", scene, one_object(R"("components": [{"type": "AudioSource", "min_distance": 1e39}])"),
       "scenes/Bad.json:/objects/0/components/0/min_distance: the value does not fit field 'min_distance'"},
      {"scene colour", scene, one_object(R"("components": [{"type": "Light", "color": [1, 1, 3.4e38, 1e39]}])"),
       "scenes/Bad.json:/objects/0/components/0/color/3: value 1e+39 is outside the float range"},
      {"scene int field", scene, one_object(R"("components": [{"type": "SavePoint", "slot": 4294967296}])"),
       "scenes/Bad.json:/objects/0/components/0/slot: the value does not fit field 'slot'"},
      {"scene int field", scene, one_object(R"("components": [{"type": "Weapon", "ammo": 2147483648}])"),
       "scenes/Bad.json:/objects/0/components/0/ammo: the value does not fit field 'ammo'"},
      {"project settings", project,
       R"({"format": 1, "build_list": ["A"], "navigation_areas": [{"index": 1, "name": "Far", "cost": 1e39}]})",
       "project.json:/navigation_areas/0/cost: the cost is a number above 0 (and within the float range)"},
      {"material", material, R"({"floats": {"_Metallic": 1e39}})",
       "materials/bad.json:/floats/_Metallic: a float property is a finite number, found 1e+39"},
      {"input script", input_script, R"({"format": 1, "events": [{"at": 0, "mouse": [1e39, 0]}]})",
       "bad-input.json:/events/0/mouse: must be [dx, dy] in pixels, not [1e+39,0]"},
      {"input script", input_script, R"({"format": 1, "events": [{"at": 0, "axis": "Horizontal", "value": -1e39}]})",
       "bad-input.json:/events/0/value: must be a number, not -1e+39"},
      {"input script", input_script, R"({"format": 1, "events": [{"frame": 1, "scroll": 1e39}]})",
       "bad-input.json:/events/0/scroll: must be a number of wheel notches, not 1e+39"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(c.read(c.text), c.expected);
  }
}

TEST(FuzzFindings, APreferencesFileWithANumberTooLargeForADoubleIsKeptAsideAsDamaged) {
  TempFolder tmp;
  engine::DataFolder folder("test.game");
  folder.set_data_dir(tmp.path());
  const std::string damaged = "{\n  \"format\": 0,\n  \"entries\":2e400a\": {\n  {\"fo\x84";
  write_text(folder.file(engine::Preferences::kFileName), damaged);
  engine::LogCapture log;
  engine::Preferences prefs(folder);
  EXPECT_FALSE(prefs.has_key("format"));
  ASSERT_EQ(log.count_level(engine::LogLevel::Error), 1);
  EXPECT_NE(log.lines().front().text.find("is damaged: not valid JSON (line 3, column 13: number overflow parsing '2e400')"),
            std::string::npos)
      << log.lines().front().text;
  EXPECT_EQ(read_text(folder.file(engine::Preferences::kCorruptFileName)), damaged);
  EXPECT_TRUE(prefs.set_int("volume", 3));
}

}  // namespace

// fuzz_model: a mesh whose "extras" is not an object stopped tinygltf on an assertion when the
// morph target names were looked up in it. Such a mesh now keeps numbered target names.
TEST(FuzzFindings, AModelMeshWhoseExtrasIsNoObjectIsRead) {
  const std::string text = read_text(GAME_SOURCE_DIR "/fuzz/seeds/model/extras-not-an-object.gltf");
  std::string error;
  auto replay = engine::read_model_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "m.gltf", error);
  EXPECT_TRUE(replay || error.rfind("m.gltf: ", 0) == 0) << error;
  nlohmann::json doc = nlohmann::json::parse(read_text(GAME_SOURCE_DIR "/tests/engine/model/data/strip.gltf"));
  doc["meshes"][0]["extras"] = {"blink"};
  const std::string strip = doc.dump();
  auto model = engine::read_model_bytes(reinterpret_cast<const uint8_t*>(strip.data()), strip.size(), "m.gltf", error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(model->meshes[0].morph_names, std::vector<std::string>{"target0"});
}

// fuzz_model: tinygltf hands a picture's buffer view to the decoder without checking that the
// view lies inside its buffer, and the decoder read past it. Such views are now checked first.
TEST(FuzzFindings, AModelPictureWhoseViewLeavesItsBufferIsRefused) {
  const std::string text = read_text(GAME_SOURCE_DIR "/fuzz/seeds/model/image-view-past-its-buffer.gltf");
  std::string error;
  EXPECT_FALSE(engine::read_model_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "m.gltf", error));
  EXPECT_EQ(error.rfind("m.gltf: ", 0), 0u) << error;
}
