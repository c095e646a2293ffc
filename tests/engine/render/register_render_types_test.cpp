// What scenes and `game describe` see of the rendering types.
#include "engine/render/register_render_types.h"

#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// One expected field. The type is the text that describe() gives, and an empty min or max means
// that the field has no limit on that side.
struct FieldRow {
  const char* type_name;
  const char* field;
  const char* type;
  std::optional<double> min, max;
};

TEST(RegisterRenderTypes, EveryFieldWithItsLimits) {
  register_render_types();
  // The second call is on purpose: registering again must leave the types as they were, and a
  // field added twice would upset the count at the end.
  register_render_types();
  const FieldRow rows[] = {
      {"Renderer", "mesh", "one of box, sphere, capsule, plane", {}, {}},
      {"Renderer", "color", "vector4", {}, {}},
      {"Renderer", "shared_material", "asset material", {}, {}},
      {"Renderer", "model", "asset model", {}, {}},
      {"Renderer", "meshName", "text", {}, {}},
      {"Light", "lightType", "one of point, spot, directional", {}, {}},
      {"Light", "intensity", "float", 0, {}},
      {"Light", "color", "vector4", {}, {}},
      {"Light", "range", "float", 0, {}},
      {"Light", "spot_angle", "float", 1, 179},
      {"SkinnedMesh", "blend_shapes", "list of text", {}, {}},
      {"SkinnedMesh", "blend_shape_weights", "list of float", {}, {}},
      {"SkinnedMesh", "model", "asset model", {}, {}},
      {"SkinnedMesh", "meshName", "text", {}, {}},
      {"JointAttachment", "skinnedMesh", "component SkinnedMesh", {}, {}},
      {"JointAttachment", "joint", "text", {}, {}},
      {"Camera", "main", "bool", {}, {}},
      {"Camera", "field_of_view", "float", 1, 179},
      {"Camera", "near", "float", 0.001, {}},
      {"Camera", "far", "float", 0.001, {}},
  };
  // Counts the rows of each type, so the table's order does not matter and no total has to be kept
  // by hand.
  std::map<std::string, size_t> per_type;
  for (const FieldRow& row : rows) {
    const TypeInfoBase* info = TypeRegistry::instance().find(row.type_name);
    ASSERT_NE(info, nullptr) << row.type_name;
    ++per_type[row.type_name];
    const FieldInfo* f = info->find_field(row.field);
    ASSERT_NE(f, nullptr) << row.type_name << "." << row.field;
    EXPECT_EQ(f->type.describe(), row.type) << row.type_name << "." << row.field;
    // Both sides are optional values, so a limit that only one of them has fails as well as a
    // differing number.
    EXPECT_EQ(f->type.min, row.min) << row.type_name << "." << row.field;
    EXPECT_EQ(f->type.max, row.max) << row.type_name << "." << row.field;
  }
  for (const auto& [type_name, count] : per_type) {
    // The one extra is the "enabled" field, which the table leaves out. Light has 5 rows, so 6
    // fields are expected. A field added to one of these types fails here until it gets a row; a
    // type with no row at all is not looked at.
    EXPECT_EQ(TypeRegistry::instance().find(type_name)->all_fields().size(), count + 1)
        << type_name << ": every field listed, and enabled";
  }
  // Besides component types, the same registration call has to provide the two asset kinds that
  // the fields above refer to.
  EXPECT_TRUE(AssetKinds::instance().has("material"));
  EXPECT_TRUE(AssetKinds::instance().has("model"));
}

}  // namespace
}  // namespace engine
