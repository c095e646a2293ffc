// Shaders by name, materials from files and their properties.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/io/temp_folder.h"
#include "engine/render/register_render_types.h"

namespace engine {
namespace {

// Lookups give back pointers, null for an unknown name, so each ASSERT_NE stands before the line
// that reads through the pointer; with EXPECT_NE a missing property would crash the test run
// instead of failing the test.
TEST(Shader, StandardIsThereWithItsProperties) {
  const Shader* standard = Shader::find("Standard");
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(standard, &Shader::standard());
  ASSERT_NE(standard->find_property("_EmissionColor"), nullptr);
  EXPECT_EQ(standard->find_property("_EmissionColor")->type, ShaderPropertyType::Color);
  ASSERT_NE(standard->find_property("_Metallic"), nullptr);
  EXPECT_EQ(standard->find_property("_Metallic")->type, ShaderPropertyType::Float);
  EXPECT_EQ(Shader::find("standard"), nullptr);  // names are exact
  // Has to run before the add below: Shader::add puts the shader where find sees it by name, and
  // nothing in this test takes it out again.
  EXPECT_EQ(Shader::find("Glass"), nullptr);
  EXPECT_TRUE(Shader::add("Glass", {{"_Tint", ShaderPropertyType::Color, {1, 1, 1, 0.5f}, 0}}));
  // A name that is taken is refused with false, even when the property list differs, as the empty
  // one does here.
  EXPECT_FALSE(Shader::add("Glass", {}));
  ASSERT_NE(Shader::find("Glass"), nullptr);
  EXPECT_EQ(&Shader::standard(), standard);  // adding does not move the others
}

// A fresh Material holds no values of its own, so the first three reads come from the Standard
// shader. After a set the material's own value wins. The exact comparisons work because 0.5, 1 and
// 0.25 have exact float forms.
TEST(Material, ValuesFallBackToTheShadersDefaults) {
  Material m;
  EXPECT_EQ(m.color(), glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(m.get_color("_EmissionColor"), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(m.get_float("_Glossiness"), 0.5f);
  m.set_color("_EmissionColor", {1, 1, 1, 1});
  m.set_float("_Metallic", 1.0f);
  EXPECT_EQ(m.get_color("_EmissionColor"), glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(m.get_float("_Metallic"), 1.0f);
  // Names the shader does not read are kept for a shader that does.
  m.set_float("_Tint", 0.25f);
  // The Standard shader gives no default for this name, so 0.25 can only come from the value
  // stored on the material.
  EXPECT_EQ(m.get_float("_Tint"), 0.25f);
  // A colour that neither the material nor its shader knows reads as opaque black; it is not an
  // error.
  EXPECT_EQ(m.get_color("_Unknown"), glm::vec4(0, 0, 0, 1));
}

TEST(MaterialFile, LoadsThroughTheAssetTable) {
  // Has to come before the load, since this call makes the "material" asset kind known by name.
  register_render_types();
  testing::TempFolder content;
  std::filesystem::create_directories(content.path() / "materials");
  testing::write_text(content / "materials/lamp.json",
                      R"({"color": [1, 0.5, 0.25], "colors": {"_EmissionColor": [1, 1, 1, 1]}, "floats": {"_Metallic": 0.75}})");
  Assets assets(content.path().string());
  std::string error;
  // The path is relative to the folder given to Assets and becomes the material's path unchanged,
  // as checked below.
  auto h = assets.load("material", "materials/lamp.json", error);
  ASSERT_TRUE(h) << error;
  // The cast is not checked at run time. It is right only because the load asked for the kind
  // "material"; another kind would need another type here.
  auto lamp = std::static_pointer_cast<Material>(h->ptr);
  EXPECT_EQ(lamp->path, "materials/lamp.json");
  // The name is the file's name without folder and extension: "materials/lamp.json" gives "lamp".
  EXPECT_EQ(lamp->name, "lamp");
  // The JSON has no "shader" member, and a material without one uses Standard.
  EXPECT_EQ(&lamp->shader(), &Shader::standard());
  // Three numbers are enough for a colour, with alpha filled in as 1: [1, 0.5, 0.25] becomes (1,
  // 0.5, 0.25, 1).
  EXPECT_EQ(lamp->color(), glm::vec4(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(lamp->get_color("_EmissionColor"), glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(lamp->get_float("_Metallic"), 0.75f);
}

// A material names its pictures by path; the file is checked when the material loads, so a
// missing or broken picture is reported with the material that names it.
TEST(MaterialFile, TexturesAreReadableContentPictures) {
  register_render_types();
  testing::TempFolder content;
  std::filesystem::create_directories(content.path() / "materials/surfaces");
  // copy_file does not create folders, so this one must exist before the picture is copied into
  // it.
  std::filesystem::create_directories(content.path() / "textures");
  std::filesystem::copy_file(std::string(GAME_SOURCE_DIR) + "/content/textures/surfaces/brick.png",
                             content.path() / "textures/brick.png");
  // This file exists but holds no PNG data, so it takes a different failure path from the absent
  // file that missing.json names.
  testing::write_text(content / "textures/broken.png", "not a picture");
  testing::write_text(content / "materials/surfaces/brick.json",
                      R"({"textures": {"_MainTex": "textures/brick.png"}, "floats": {"_TileSize": 1.6}})");
  testing::write_text(content / "materials/surfaces/missing.json", R"({"textures": {"_BumpMap": "textures/none.png"}})");
  testing::write_text(content / "materials/broken.json", R"({"textures": {"_MainTex": "textures/broken.png"}})");
  Assets assets(content.path().string());
  std::string error;
  // Texture paths start at the content folder, not at the material's own: the file lies in
  // materials/surfaces, yet "textures/brick.png" finds the picture.
  auto h = assets.load("material", "materials/surfaces/brick.json", error);
  ASSERT_TRUE(h) << error;
  auto brick = std::static_pointer_cast<Material>(h->ptr);
  EXPECT_EQ(brick->texture("_MainTex"), "textures/brick.png");
  // A texture that was not set reads as an empty path.
  EXPECT_EQ(brick->texture("_BumpMap"), "");
  EXPECT_EQ(brick->get_float("_TileSize"), 1.6f);
  EXPECT_EQ(Material().get_float("_TileSize"), 1.0f) << "a metre a repeat by default";

  // A failed load gives an empty handle and fills error, which was still empty after the good load
  // above.
  EXPECT_FALSE(assets.load("material", "materials/surfaces/missing.json", error));
  EXPECT_EQ(error, "materials/surfaces/missing.json:/textures/_BumpMap: cannot read texture 'textures/none.png'");
  EXPECT_FALSE(assets.load("material", "materials/broken.json", error));
  // Only the start of the message is compared. What follows the opening bracket is the reason the
  // picture could not be read, and the test leaves its wording free.
  EXPECT_NE(error.find("materials/broken.json:/textures/_MainTex: cannot read texture 'textures/broken.png' ("),
            std::string::npos)
      << error;
}

TEST(MaterialFile, BadDataSaysWhatAndWhere) {
  // Holds the text of a material file and the complete message expected for it.
  struct Case {
    const char* text;
    const char* error;
  };
  // What follows "m.json:" is the path to the offending member, with list items counted from 0.
  // For [1, 2, 1] the second channel is out of range, so the path is /color/1; for [1, 1] the
  // length is wrong, so it is /color. A document that is no object at all has no path.
  const Case cases[] = {
      {"[]", "m.json: a material holds an object with \"shader\", \"color\", \"colors\", \"floats\" and \"textures\""},
      {R"({"shader": "Toon"})", "m.json:/shader: no shader named \"Toon\""},
      {R"({"colour": [1, 1, 1]})",
       "m.json:/colour: unknown member (a material has \"shader\", \"color\", \"colors\", \"floats\" and \"textures\")"},
      {R"({"color": [1, 1]})", "m.json:/color: a colour is a list of 3 or 4 numbers in 0..1, found [1,1]"},
      {R"({"color": [1, 2, 1]})", "m.json:/color/1: a colour channel is a number in 0..1, found 2"},
      {R"({"colors": {"_Emission": [1, 1, 1]}})", "m.json:/colors/_Emission: shader 'Standard' has no property '_Emission'"},
      {R"({"colors": {"_Metallic": [1, 1, 1]}})", "m.json:/colors/_Metallic: property '_Metallic' of shader 'Standard' is a float"},
      {R"({"floats": {"_EmissionColor": 1}})", "m.json:/floats/_EmissionColor: property '_EmissionColor' of shader 'Standard' is a colour"},
      {R"({"floats": {"_Metallic": "shiny"}})", "m.json:/floats/_Metallic: a float property is a finite number, found \"shiny\""},
      {R"({"floats": [0]})", "m.json:/floats: expected an object of float properties such as {\"_Metallic\": 0}"},
      {R"({"textures": ["a.png"]})",
       "m.json:/textures: expected an object of texture properties such as {\"_MainTex\": \"textures/wall.png\"}"},
      {R"({"textures": {"_Color": "a.png"}})", "m.json:/textures/_Color: property '_Color' of shader 'Standard' is a colour"},
      {R"({"floats": {"_MainTex": 1}})", "m.json:/floats/_MainTex: property '_MainTex' of shader 'Standard' is a texture"},
      {R"({"textures": {"_MainTex": "../outside.png"}})",
       "m.json:/textures/_MainTex: a texture is the path of a PNG file inside the content folder, found \"../outside.png\""},
      {R"({"textures": {"_BumpMap": 3}})",
       "m.json:/textures/_BumpMap: a texture is the path of a PNG file inside the content folder, found 3"},
      {R"({"textures": {"_MainTex": "textures/wall.jpg"}})",
       "m.json:/textures/_MainTex: a texture is the path of a PNG file inside the content folder, found \"textures/wall.jpg\""},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so that a message left by the one before cannot pass for this
    // one's.
    std::string error;
    // parse works on the text itself and uses "m.json" only as the name in messages, so these
    // cases need no files and no Assets.
    EXPECT_FALSE(Material::parse(c.text, "m.json", error)) << c.text;
    // The whole message is compared, so a change of wording in the parser needs the same change in
    // the table.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace engine
