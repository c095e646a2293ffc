// Sprites loaded as assets from PNG files, and the user-interface types as scenes see them.
#include "engine/ui/sprite.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/assets.h"
#include "engine/core/type_registry.h"
#include "engine/io/temp_folder.h"
#include "engine/ui/image.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/text.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// A 3 x 2 red picture, as any paint program writes it.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b,
    0xf5, 0x72, 0xb0, 0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// An asset folder holding one whole PNG, one text file with a .png name and one PNG cut short. The
// constructor body runs after the members are built, so Assets is created before these files exist
// and has to find them when load() is called.
struct Content {
  Content() {
    register_ui_types();
    std::filesystem::create_directories(folder / "ui");
    // The length is passed explicitly because the picture contains zero bytes, at which a plain C
    // string would end.
    engine::testing::write_text(folder / "ui/key.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    engine::testing::write_text(folder / "ui/notes.png", "not a picture at all");
    // Twelve bytes keep the eight-byte PNG signature but not a complete header, so this file fails
    // later than notes.png and with a different message.
    engine::testing::write_text(folder / "ui/cut.png", std::string(reinterpret_cast<const char*>(kPng), 12));
  }
  // Must stay above assets, whose initializer reads the folder's path.
  engine::testing::TempFolder folder;
  Assets assets{folder.path().string()};
};

TEST(Sprite, SizeReadFromThePng) {
  Content c;
  std::string error;
  auto handle = c.assets.load("sprite", "ui/key.png", error);
  ASSERT_TRUE(handle) << error;
  // The cast is unchecked; it is valid because the asset was loaded under the kind "sprite".
  auto sprite = std::static_pointer_cast<Sprite>(handle->ptr);
  EXPECT_EQ(sprite->path, "ui/key.png");
  EXPECT_EQ(sprite->width, 3);
  EXPECT_EQ(sprite->height, 2);

  // As a scene sets it: the image's "sprite" field takes the loaded asset.
  testing_support::TestWorld tw;
  Image& image = tw.make("slot").add_component<Image>();
  const FieldInfo* field = TypeRegistry::instance().find("Image")->find_field("sprite");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->type.describe(), "asset sprite");
  ASSERT_TRUE(field->set(image, FieldValue(*handle)));
  // Compares pointers: the image shares the loaded sprite and does not hold a copy.
  EXPECT_EQ(image.sprite, sprite);
}

TEST(Sprite, FilesThatAreNoPngAreRefusedWithTheReason) {
  Content c;
  struct Row {
    const char* path;
    const char* error;
  };
  const Row rows[] = {
      {"ui/notes.png", "sprite 'ui/notes.png' is not a PNG image"},
      {"ui/cut.png", "sprite 'ui/cut.png' is a damaged PNG image"},
      {"ui/absent.png", "missing asset file 'ui/absent.png'"},
  };
  for (const Row& r : rows) {
    // Fresh for each row, so a message left by an earlier row cannot satisfy this one.
    std::string error;
    EXPECT_FALSE(c.assets.load("sprite", r.path, error));
    // rfind from position 0 is a prefix test: the message must begin with the expected text, but
    // may go on with more detail.
    EXPECT_EQ(error.rfind(r.error, 0), 0u) << error;
  }
}

TEST(UiTypes, ScenesSeeTheFieldsWithTheirLimits) {
  register_ui_types();
  const TypeRegistry& r = TypeRegistry::instance();
  struct Row {
    const char* type;
    const char* field;
    const char* kind;
  };
  const Row rows[] = {
      {"Canvas", "enabled", "bool"},
      {"RectTransform", "anchored_position", "vector2"},
      {"RectTransform", "anchor_min", "vector2"},
      {"Text", "text", "text"},
      {"Text", "font_size", "int"},
      {"Text", "alignment", "one of UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, "
                            "LowerLeft, LowerCenter, LowerRight"},
      {"Image", "color", "vector4"},
      {"Button", "interactable", "bool"},
      {"Button", "on_click", "event list"},
  };
  for (const Row& row : rows) {
    const TypeInfoBase* t = r.find(row.type);
    // Asserted, not just expected, because the pointer is used on the next lines.
    ASSERT_TRUE(t) << row.type;
    ASSERT_TRUE(t->create) << row.type;
    const FieldInfo* f = t->find_field(row.field);
    ASSERT_TRUE(f) << row.type << "." << row.field;
    EXPECT_EQ(f->type.describe(), row.kind) << row.type << "." << row.field;
  }
  // The limit is checked on its own because the description of this field says only "int".
  EXPECT_EQ(r.find("Text")->find_field("font_size")->type.max, 300.0);

  testing_support::TestWorld tw;
  Text& text = tw.make("label").add_component<Text>();
  // A scene's vector4 lands in a Color as red, green, blue, alpha. The components are exact in
  // binary, so plain equality is enough.
  ASSERT_TRUE(r.find("Text")->find_field("color")->set(text, FieldValue(glm::vec4(1, 0.5f, 0, 0.25f))));
  EXPECT_EQ(text.color, (Color{1, 0.5f, 0, 0.25f}));
}

}  // namespace
