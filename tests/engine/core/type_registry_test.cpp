// Fields bound inside a component's groups of settings: found, typed, limited, read, written
// and copied by their own names, as direct members are.
#include <gtest/gtest.h>

#include "engine/core/instantiate.h"
#include "engine/core/type_registry.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Its settings sit in two nested structs beside a direct member, so a field has to be reached
// through a group as well as straight from the component.
class Grouped : public Component {
  GAME_COMPONENT(TypeRegistryTestGrouped)

 public:
  struct Voice {
    float volume = 0.5f;
    int32_t lines = 2;
  };
  struct Sight {
    Ref<SceneObject> eye;
    float range = 30;
  };
  Voice voice;
  Sight sight;
  float plain = 1;

  // A grouped field takes two member pointers: the group in the component, then the member in the
  // group. Limits apply to the field named just before them. The order mixes the groups, so it
  // cannot be mistaken for the order of the members.
  static void describe(TypeInfo<Grouped>& t) {
    t.field("volume", &Grouped::voice, &Voice::volume)
        .range(0, 1)
        .field("plain", &Grouped::plain)
        .field("eye", &Grouped::sight, &Sight::eye)
        .field("lines", &Grouped::voice, &Voice::lines)
        .field("range", &Grouped::sight, &Sight::range);
  }
};

const TypeInfoBase& grouped_type() {
  // The static registers the type once, on the first call. Each test calls this itself, so none
  // depends on another having run.
  static const TypeInfoBase& info = TypeRegistry::instance().add<Grouped>();
  return info;
}

TEST(TypeRegistryTest, GroupedFieldsKeepTheirNamesOrderTypesAndLimits) {
  const TypeInfoBase& info = grouped_type();
  std::vector<std::string> names;
  for (const FieldInfo& f : info.fields) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"volume", "plain", "eye", "lines", "range"}));
  const FieldInfo* volume = info.find_field("volume");
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->type.kind, FieldKind::Float);
  EXPECT_EQ(volume->type.min, 0.0);
  EXPECT_EQ(volume->type.max, 1.0);
  EXPECT_EQ(info.find_field("lines")->type.kind, FieldKind::Int);
  EXPECT_EQ(info.find_field("eye")->type.kind, FieldKind::Object);
  EXPECT_FALSE(info.find_field("range")->type.min.has_value());
}

TEST(TypeRegistryTest, GroupedFieldsReadAndWriteTheirOwnMemberOnly) {
  const TypeInfoBase& info = grouped_type();
  Grouped g;
  // Values pass as double and int64_t whatever the member's width; 0.5 and 0.25 are exact in
  // float, so plain equality holds.
  EXPECT_EQ(std::get<double>(info.find_field("volume")->get(g).v), 0.5);
  EXPECT_TRUE(info.find_field("volume")->set(g, FieldValue{0.25}));
  EXPECT_TRUE(info.find_field("lines")->set(g, FieldValue{int64_t{7}}));
  EXPECT_EQ(g.voice.volume, 0.25f);
  EXPECT_EQ(g.voice.lines, 7);
  EXPECT_EQ(g.sight.range, 30.0f);
  EXPECT_EQ(g.plain, 1.0f);
  EXPECT_FALSE(info.find_field("lines")->set(g, FieldValue{std::string("many")}));  // does not fit
  EXPECT_EQ(g.voice.lines, 7);
}

TEST(TypeRegistryTest, InstantiateCopiesGroupedFieldsAndRemapsTheirReferences) {
  grouped_type();
  testing_support::TestWorld tw;
  SceneObject& root = tw.make("root");
  SceneObject& eye = tw.make("eye", &root);
  Grouped& g = root.add_component<Grouped>();
  g.voice.volume = 0.75f;
  g.sight.range = 12;
  // Points inside the subtree to be copied; without remapping, the copy's eye would still be the
  // original's.
  g.sight.eye = &eye;
  tw.frame();
  SceneObject& copy = instantiate(root, {.position = Vec3(0, 0, 0), .rotation = std::nullopt, .parent = nullptr});
  const Grouped* c = copy.get_component<Grouped>();
  ASSERT_TRUE(c);
  // child(0) below needs this to hold: the copy has an eye object of its own.
  ASSERT_EQ(copy.transform().child_count(), 1);
  EXPECT_EQ(c->voice.volume, 0.75f);
  EXPECT_EQ(c->sight.range, 12.0f);
  EXPECT_EQ(c->sight.eye.get(), &copy.transform().child(0)->object());  // inside the copy: the copy's
  EXPECT_EQ(tw.log.count_level(LogLevel::Error), 0);
}

}  // namespace
