// What scenes and `game describe` see of the audio types.
#include "engine/audio/register_audio_types.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// One expected field. An empty min or max means no limit on that side, which is different from a
// limit of 0.
struct FieldRow {
  const char* name;
  const char* type;
  std::optional<double> min, max;
};

// Looks up each row by name in the registered type, then compares the total count. A failed ASSERT
// leaves only this helper, not the test that called it, so later checks still run.
void expect_fields(const char* type_name, const std::vector<FieldRow>& rows) {
  const TypeInfoBase* info = TypeRegistry::instance().find(type_name);
  ASSERT_NE(info, nullptr) << type_name;
  for (const FieldRow& row : rows) {
    const FieldInfo* f = info->find_field(row.name);
    ASSERT_NE(f, nullptr) << type_name << "." << row.name;
    EXPECT_EQ(f->type.describe(), row.type) << type_name << "." << row.name;
    // Both sides are optional values, and an empty one equals only another empty one, so a limit
    // that was not expected fails as well as a wrong one.
    EXPECT_EQ(f->type.min, row.min) << type_name << "." << row.name;
    EXPECT_EQ(f->type.max, row.max) << type_name << "." << row.name;
  }
  // The extra one is the "enabled" field, which the tables leave out. The count catches a field
  // that was added to the type but not to its table.
  EXPECT_EQ(info->all_fields().size(), rows.size() + 1) << type_name << ": every field listed, and enabled";
}

TEST(RegisterAudioTypes, SourceFieldsOpsAndAssetKinds) {
  register_audio_types();
  register_audio_types();  // twice is harmless
  // A change to a field's name, type or limits has to be made in this table too. The distances
  // have a lower limit of 0 and no upper one.
  expect_fields("AudioSource", {{"clip", "asset clip", {}, {}},
                                {"volume", "float", 0, 1},
                                {"pitch", "float", 0, 3},
                                {"loop", "bool", {}, {}},
                                {"mute", "bool", {}, {}},
                                {"play_on_awake", "bool", {}, {}},
                                {"spatial_blend", "float", 0, 1},
                                {"min_distance", "float", 0, {}},
                                {"max_distance", "float", 0, {}},
                                {"rolloff_mode", "one of logarithmic, linear", {}, {}},
                                {"doppler_level", "float", 0, 5},
                                {"bypass_effects", "bool", {}, {}},
                                {"bypass_listener_effects", "bool", {}, {}},
                                {"bypass_reverb_zones", "bool", {}, {}},
                                {"output", "asset mixer_group", {}, {}}});
  // With no rows, only the count is checked: the type must have exactly one field.
  expect_fields("AudioListener", {});
  const TypeInfoBase* source = TypeRegistry::instance().find("AudioSource");
  for (const char* op : {"Play", "Stop", "Pause", "SetEnabled"}) EXPECT_NE(source->find_op(op), nullptr) << op;
  // Snapshots and groups are kinds of their own beside the mixer, so a field can ask for just that
  // part of a mixer file, as "output" does with mixer_group.
  for (const char* kind : {"clip", "mixer", "snapshot", "mixer_group"}) {
    EXPECT_TRUE(AssetKinds::instance().has(kind)) << kind;
  }
  // Defaults a scene relies on: silent until played, flat, full volume.
  AudioSource s;
  EXPECT_FALSE(s.play_on_awake);
  EXPECT_EQ(s.spatial_blend, 0.0f);
  EXPECT_EQ(s.volume, 1.0f);
  EXPECT_EQ(s.pitch, 1.0f);
}

}  // namespace
}  // namespace engine
