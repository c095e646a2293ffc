// The glTF reader on the skinned-strip fixture (tests/engine/model/data/make_fixtures.py):
// what it finds, the mirroring into engine space, clip sampling, hostile files, the cache.
#include "engine/model/gltf_reader.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/io/temp_folder.h"
#include "engine/model/image_decode.h"
#include "engine/model/model_pose.h"
#include "engine/render/register_render_types.h"

namespace engine {
namespace {

using nlohmann::json;
// Checks the glTF reader against small strip fixtures, from the parsed data through clip sampling
// to loading by way of the asset table. Refusal tests mostly parse a fixture's JSON, change one
// thing and send the text back through from_text, so the message can be tied to that change. Pose
// tests start at rest_pose, let apply_clip alter the pose, and read the result out of
// model_space_matrices. Expected positions are in engine space, where x has the opposite sign to
// the file's.
const std::string kData = GAME_SOURCE_DIR "/tests/engine/model/data/";

// Binary mode keeps the bytes of a .glb exactly as stored. A file that can't be opened gives an
// empty string here, and json::parse then throws on it.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The path is only a label for the bytes in memory. Refusal tests expect it as the prefix of the
// message, so changing it here means changing them too.
std::shared_ptr<Model> from_text(const std::string& text, std::string& error) {
  return read_model_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "models/strip.gltf", error);
}

// Column 3 of a model-space matrix is its translation, which is the node's origin after its
// parents have been applied. The index from find_node is used unchecked, so the name must exist in
// the model.
Vec3 node_position(const Model& m, const ModelPose& pose, const char* name) {
  return Vec3(model_space_matrices(m, pose)[size_t(m.find_node(name))][3]);
}

// Compares with an absolute tolerance, since sines, roots and matrix products leave rounding in
// the last digits. EXPECT rather than ASSERT lets one failure report the three axes together.
void expect_near(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// The parameter is a fixture's file name. It is appended to kData to open the file and also passed
// as the name the model must report as its path.
class StripFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(StripFiles, HoldTheStripMirroredIntoEngineSpace) {
  std::string error;
  auto m = read_model_file(kData + GetParam(), GetParam(), error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->path, GetParam());
  const int body = m->find_mesh("Body");
  // This has to be an ASSERT: the mesh is read as meshes[0] just below.
  ASSERT_EQ(body, 0);
  const ModelMesh& mesh = m->meshes[0];
  ASSERT_EQ(mesh.primitives.size(), 1u);
  const ModelPrimitive& p = mesh.primitives[0];
  ASSERT_EQ(p.positions.size(), 6u);
  EXPECT_EQ(p.positions[0], Vec3(-0.4f, 0, 0));  // x mirrored
  EXPECT_EQ(p.normals[0], Vec3(0, 0, 1));
  // The first triangle 0 1 3 is turned over to 0 3 1 for the mirrored space.
  ASSERT_EQ(p.indices.size(), 12u);
  // Negating a single axis reverses the winding of a triangle, so two corners are swapped to keep
  // its front on the side the normal points to.
  EXPECT_EQ((std::vector<uint32_t>{p.indices[0], p.indices[1], p.indices[2]}), (std::vector<uint32_t>{0, 3, 1}));
  // Joint numbers on a vertex index the skin's joint list, not the model's nodes. Here 1 means the
  // second entry of skins[0].joints, which is "tip".
  EXPECT_EQ(p.joints[5][0], 1);
  EXPECT_EQ(p.weights[5].x, 1.0f);
  EXPECT_EQ(mesh.morph_names, std::vector<std::string>{"blink"});
  ASSERT_EQ(p.targets.size(), 1u);
  EXPECT_EQ(p.targets[0].positions[5], Vec3(-0.5f, 0, 0));

  ASSERT_EQ(m->skins.size(), 1u);
  // Order matters as well as content: inverse_binds runs parallel to this list, so entry 1 of both
  // belongs to "tip".
  EXPECT_EQ(m->skins[0].joints, (std::vector<int>{m->find_node("root"), m->find_node("tip")}));
  // The inverse bind of "tip" undoes its bind placement at engine (-0.5, 1, 0).
  const Vec3 back = Vec3(m->skins[0].inverse_binds[1] * glm::vec4(-0.5f, 1, 0, 1));
  // An inverse bind takes a point from model space into the joint's own space, where the joint
  // itself sits at the origin. The w of 1 above makes the matrix's translation count.
  expect_near(back, Vec3(0, 0, 0));
  EXPECT_EQ(m->nodes[size_t(m->find_node("root"))].translation, Vec3(-0.5f, 0, 0));
  EXPECT_EQ(m->node_of_mesh(body), m->find_node("strip"));

  ASSERT_EQ(m->materials.size(), 1u);
  const ModelMaterial& mat = m->materials[0];
  EXPECT_EQ(mat.alpha_mode, AlphaMode::Mask);
  EXPECT_FLOAT_EQ(mat.alpha_cutoff, 0.3f);
  EXPECT_EQ(mat.base_color, glm::vec4(1, 0.5f, 0.25f, 1));
  ASSERT_EQ(mat.base_color_image, 0);
  // The picture's size is read with the model; its pixels only when decoded.
  ASSERT_EQ(m->images[0].width, 2);
  DecodedImage img;
  std::string why;
  ASSERT_TRUE(decode_image(m->images[0].png.data(), m->images[0].png.size(), kMaxModelImageSide, img, why)) << why;
  ASSERT_EQ(img.width, 2);
  // Four bytes per pixel, so bytes 4 to 7 are the second pixel of the top row: opaque red.
  EXPECT_EQ((std::vector<uint8_t>(img.rgba.begin() + 4, img.rgba.begin() + 8)), (std::vector<uint8_t>{255, 0, 0, 255}));
  // Byte 15 is 3 * 4 + 3, the alpha of the last pixel in the 2 x 2 picture. 40 / 255 is about
  // 0.16, below the material's cutoff of 0.3, so the fixture holds a pixel that masking cuts away.
  EXPECT_EQ(img.rgba[15], 40);

  // -1 is the answer for a name with no clip. It must be ruled out before the result is cast to
  // size_t and used as an index.
  ASSERT_NE(m->find_clip("bend"), -1);
  EXPECT_EQ(m->clips[size_t(m->find_clip("lift"))].channels[0].interpolation, Interpolation::CubicSpline);
  EXPECT_EQ(m->clips[size_t(m->find_clip("blink"))].channels[0].interpolation, Interpolation::Step);
  EXPECT_FLOAT_EQ(m->clips[size_t(m->find_clip("bend"))].duration, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Forms, StripFiles, ::testing::Values("strip.gltf", "strip.glb", "strip_external.gltf"));

// Each clip is sampled at a time whose result can be worked out by hand, then the bent pose is
// carried on into skinning. The clips go onto separate rest poses so that one doesn't show up in
// another's result; only "pose" stays bent until the end.
TEST(ModelPose, SampledClipsPlaceJointsWhereTheMathSays) {
  std::string error;
  auto m = read_model_file(kData + "strip.glb", "strip.glb", error);
  ASSERT_TRUE(m) << error;
  ModelPose pose = rest_pose(*m);
  expect_near(node_position(*m, pose, "end"), Vec3(-0.5f, 2, 0));

  // Bend: "tip" turns 45 degrees about glTF +z at 0.5 s. In glTF "end" swings to
  // (0.5 - sin 45, 1 + cos 45, 0); mirrored, x becomes -0.5 + sin 45.
  apply_clip(*m, m->clips[size_t(m->find_clip("bend"))], 0.5f, 1.0f, pose);
  // The root of one half, about 0.7071, is both the sine and the cosine of 45 degrees, so "end"
  // should be near (0.2071, 1.7071, 0).
  const float s = std::sqrt(0.5f);
  expect_near(node_position(*m, pose, "end"), Vec3(-0.5f + s, 1 + s, 0));
  // Half-way blended back towards the rest pose: 22.5 degrees.
  ModelPose half = rest_pose(*m);
  // The fourth argument is the clip's weight. At 0.5 the joint goes half-way from the pose's own
  // rotation to the sampled one, and "end" lands near (-0.1173, 1.9239, 0).
  apply_clip(*m, m->clips[size_t(m->find_clip("bend"))], 0.5f, 0.5f, half);
  const float a = glm::radians(22.5f);
  expect_near(node_position(*m, half, "end"), Vec3(-0.5f + std::sin(a), 1 + std::cos(a), 0));

  // Lift: a cubic with flat tangents from 0 to 1 m: h(u) = 3u^2 - 2u^3, 0.15625 at u = 0.25.
  ModelPose lifted = rest_pose(*m);
  apply_clip(*m, m->clips[size_t(m->find_clip("lift"))], 0.25f, 1.0f, lifted);
  expect_near(node_position(*m, lifted, "root"), Vec3(-0.5f, 0.15625f, 0));
  // The same pose is reused on purpose: at full weight a sample replaces the earlier 0.15625
  // instead of adding to it.
  apply_clip(*m, m->clips[size_t(m->find_clip("lift"))], 5.0f, 1.0f, lifted);  // past the end: the last key
  expect_near(node_position(*m, lifted, "root"), Vec3(-0.5f, 1, 0));

  // Blink: a step to 1 at 0.5 s.
  ModelPose blink = rest_pose(*m);
  apply_clip(*m, m->clips[size_t(m->find_clip("blink"))], 0.49f, 1.0f, blink);
  EXPECT_EQ(blink.weights[0][0], 0.0f);
  // A step key counts from its own time onwards, so exactly 0.5 s already gives the new value
  // while 0.49 s still holds the old one.
  apply_clip(*m, m->clips[size_t(m->find_clip("blink"))], 0.5f, 1.0f, blink);
  EXPECT_EQ(blink.weights[0][0], 1.0f);

  // Skinning the top vertex with the bent pose puts it where "tip" carried it.
  std::vector<glm::mat4> joints;
  joint_matrices(*m, 0, model_space_matrices(*m, pose), joints);
  const ModelPrimitive& p = m->meshes[0].primitives[0];
  // Vertex 5 has weight 1 on its first joint, so one matrix gives the skinned position and no
  // blending of several is needed.
  const Vec3 top = Vec3(joints[p.joints[5][0]] * glm::vec4(p.positions[5], 1));
  // Vertex 5 sits 0.1 m to engine -x of the strip's axis, 1 m above "tip".
  const Vec3 expected = Vec3(-0.5f, 1, 0) + glm::angleAxis(glm::radians(-45.0f), Vec3(0, 0, 1)) * Vec3(-0.1f, 1, 0);
  // The turn is -45 degrees because mirroring x reverses rotation about z. The offset (-0.1, 1, 0)
  // turns into about (0.6364, 0.7778, 0), which puts the vertex near (0.1364, 1.7778, 0).
  expect_near(top, expected);
}

// Packs three bytes into 24 bits and writes them as four 6-bit characters, with '=' where the
// input ran out. The single byte "M" (0x4D) gives 19 and 16, hence "TQ==". Empty input gives an
// empty string.
std::string base64(const std::string& bytes) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    // The cast through uint8_t stops a byte of 0x80 or more from being sign-extended, which would
    // overwrite the bits of the byte before it.
    if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 2]));
    out += k[(v >> 18) & 63];
    out += k[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? k[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? k[v & 63] : '=';
  }
  return out;
}

// A PNG header claiming 5000 x 5000 pixels: refused before anything is decoded.
std::string giant_png() {
  std::string s = "\x89PNG\r\n\x1a\n";
  // The explicit lengths keep the zero bytes; built from the bare literal, the string would end at
  // the first one.
  s += std::string("\0\0\0\x0dIHDR", 8);
  // 0x1388 is 5000, for width and then height. The 13 bytes match the length 0x0d announced in the
  // chunk header above.
  s += std::string("\0\0\x13\x88\0\0\x13\x88\x08\x06\0\0\0", 13);
  s += std::string(4, '\0');  // CRC, not checked by the header probe
  return s;
}

// A sound header for 2 x 2 pixels over pixel data that is not zlib: only decoding finds it.
std::string damaged_png() {
  std::string s = "\x89PNG\r\n\x1a\n";
  s += std::string("\0\0\0\x0dIHDR", 8);
  s += std::string("\0\0\0\x02\0\0\0\x02\x08\x06\0\0\0", 13);
  s += std::string(4, '\0');
  s += std::string("\0\0\0\x04IDAT\xde\xad\xbe\xef", 12) + std::string(4, '\0');
  s += std::string("\0\0\0\0IEND", 8) + std::string(4, '\0');
  return s;
}

// Reading a model checks a picture's header; a damaged body is found when it is decoded, with
// its reason (the viewer then logs it against the file and draws the material plain).
TEST(GltfReader, APictureWithASoundHeaderIsReadAndItsDamageFoundWhenDecoded) {
  json doc = json::parse(slurp(kData + "strip.gltf"));
  // Assigning a whole object drops the image's bufferView, so the data URI is the only source
  // left.
  doc["images"][0] = {{"uri", "data:image/png;base64," + base64(damaged_png())}};
  std::string error;
  auto m = from_text(doc.dump(), error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->images.size(), 1u);
  EXPECT_EQ(m->images[0].width, 2);
  DecodedImage img;
  std::string why;
  EXPECT_FALSE(decode_image(m->images[0].png.data(), m->images[0].png.size(), kMaxModelImageSide, img, why));
  EXPECT_NE(why.find("its PNG data is damaged"), std::string::npos) << why;
}

TEST(GltfReader, HostileAndBrokenFilesAreRefusedWithTheirReason) {
  const json strip = json::parse(slurp(kData + "strip.gltf"));
  // "what" names the case in failures, "edit" changes a fresh copy of the document, and "error" is
  // a part of the message that only needs to appear somewhere in it.
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    const char* error;
  };
  const Case cases[] = {
      {"accessor past its view", [](json& d) { d["accessors"][0]["count"] = 100000; }, "accessor 0 reaches past the end"},
      {"accessor with a huge offset", [](json& d) { d["accessors"][0]["byteOffset"] = 4294967296ull * 1024; },
       "accessor 0"},
      {"view past its buffer", [](json& d) { d["bufferViews"][0]["byteLength"] = 1 << 20; }, "buffer view 0"},
      {"stride below the element", [](json& d) { d["bufferViews"][0]["byteStride"] = 4; }, "byte stride"},
      {"accessor that is not there", [](json& d) { d["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 99; },
       "NORMAL"},
      {"index past the vertices",
       [](json& d) {
         json a = d["accessors"][7];  // the inverse binds' bytes read as 16-bit indices
         // 5123 is glTF's code for unsigned 16-bit. The bytes of a float such as 1.0f then read as
         // 0 and 16256, far past the last vertex, 5. A count of 6 still makes whole triangles.
         a["componentType"] = 5123;
         a["type"] = "SCALAR";
         a["count"] = 6;
         d["accessors"].push_back(a);
         // The new accessor was just appended, so its index is the new size minus one.
         d["meshes"][0]["primitives"][0]["indices"] = d["accessors"].size() - 1;
       },
       "past its 6 vertices"},
      {"lines", [](json& d) { d["meshes"][0]["primitives"][0]["mode"] = 1; }, "only triangle lists"},
      {"joint node missing", [](json& d) { d["skins"][0]["joints"] = {0, 99}; }, "joint node 99"},
      {"more inverse binds than joints", [](json& d) { d["skins"][0]["joints"] = {0}; },
       "2 inverse bind matrices for 1 joints"},
      {"node loop", [](json& d) { d["nodes"][2]["children"] = {0}; }, "ancestor"},
      {"two parents", [](json& d) { d["nodes"][3]["children"] = {2}; }, "two parents"},
      {"weights for missing targets", [](json& d) { d["meshes"][0]["weights"] = {0, 0}; }, "default weights"},
      {"clip output of the wrong type",
       [](json& d) { d["animations"][0]["samplers"][0]["output"] = d["animations"][0]["samplers"][0]["input"]; },
       "clip 'bend' channel 0 values"},
      {"clip keys going back",
       [](json& d) {
         d["animations"][0]["samplers"][0]["input"] = d["animations"][1]["samplers"][0]["output"];
       },
       "clip 'bend' channel 0 key times"},
      {"texture missing", [](json& d) { d["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"]["index"] = 5; },
       "texture 5"},
      {"a file outside the folder", [](json& d) { d["buffers"][0]["uri"] = "../../../../etc/passwd"; },
       "external file"},
      {"an absolute file", [](json& d) { d["buffers"][0]["uri"] = "/etc/passwd"; }, "external file"},
      {"a giant picture",
       [](json& d) {
         d["images"][0] = {{"uri", "data:image/png;base64," + base64(giant_png())}};
       },
       "at most 4096"},
      {"a picture's view past its buffer",
       [](json& d) { d["bufferViews"][d["images"][0]["bufferView"].get<size_t>()]["byteOffset"] = 100000; },
       "image 0: buffer view 13 reaches past the end of its buffer"},
      {"a picture that is not one", [](json& d) { d["images"][0] = {{"uri", "data:image/png;base64,AAAA"}}; },
       "not a PNG"},
  };
  for (const Case& c : cases) {
    // Every case edits its own copy, so changes don't pile up from one case to the next.
    json doc = strip;
    c.edit(doc);
    std::string error;
    EXPECT_FALSE(from_text(doc.dump(), error)) << c.what;
    // rfind with position 0 can only match at the very start, which makes this a "starts with"
    // test.
    EXPECT_EQ(error.rfind("models/strip.gltf: ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST(GltfReader, BrokenContainersAreRefused) {
  std::string error;
  EXPECT_FALSE(from_text("hello", error));
  EXPECT_NE(error.find("models/strip.gltf: not glTF 2.0"), std::string::npos) << error;
  // The brackets balance, so the text is well-formed JSON and only the limit on depth can refuse
  // it.
  EXPECT_FALSE(from_text(std::string(100000, '[') + std::string(100000, ']'), error));
  EXPECT_NE(error.find("nest more than 512"), std::string::npos) << error;
  std::string glb = slurp(kData + "strip.glb");
  // Byte 8 is the low byte of the little-endian total length in the GLB header. Sound lengths are
  // multiples of 4 and never end in 0xff, so this always raises the value.
  glb[8] = char(0xff);  // a total length past the file
  EXPECT_FALSE(from_text(glb, error));
  EXPECT_NE(error.find("do not hold together"), std::string::npos) << error;
  glb = slurp(kData + "strip.glb");
  EXPECT_FALSE(from_text(glb.substr(0, glb.size() / 2), error));
  EXPECT_EQ(error.rfind("models/strip.gltf: ", 0), 0u) << error;
}

TEST(GltfReader, FilesMayNameOnlyFilesInTheirOwnFolder) {
  testing::TempFolder content;
  std::filesystem::create_directories(content.path() / "models");
  // A real, readable buffer is placed one level up, so the refusal must come from where the file
  // lies and not from its absence.
  std::filesystem::copy_file(kData + "strip.bin", content / "secret.bin");
  json doc = json::parse(slurp(kData + "strip_external.gltf"));
  doc["buffers"][0]["uri"] = "../secret.bin";
  testing::write_text(content / "models/out.gltf", doc.dump());
  doc["buffers"][0]["uri"] = "gone.bin";
  testing::write_text(content / "models/gone.gltf", doc.dump());
  std::string error;
  EXPECT_FALSE(read_model_file((content / "models/out.gltf").string(), "models/out.gltf", error));
  EXPECT_EQ(error, "models/out.gltf: it names a file outside its own folder");
  EXPECT_FALSE(read_model_file((content / "models/gone.gltf").string(), "models/gone.gltf", error));
  EXPECT_EQ(error, "models/gone.gltf: it names the file 'gone.bin', which is missing");
}

TEST(ModelAsset, LoadedOnceAndSharedAndRefusedWithItsMessage) {
  register_render_types();
  testing::TempFolder content;
  std::filesystem::create_directories(content.path() / "models");
  std::filesystem::copy_file(kData + "strip.glb", content / "models/strip.glb");
  testing::write_text(content / "models/bad.glb", "glTF nonsense");
  Assets assets(content.path().string());
  std::string error;
  auto a = assets.load("model", "models/strip.glb", error);
  auto b = assets.load("model", "models/strip.glb", error);
  ASSERT_TRUE(a && b) << error;
  EXPECT_EQ(a->ptr, b->ptr);
  // The handle's pointer doesn't carry the model type, so the cast relies on "model" assets being
  // Model objects. The path is the name asked for, not the temporary folder's full path.
  EXPECT_EQ(std::static_pointer_cast<Model>(a->ptr)->path, "models/strip.glb");
  EXPECT_FALSE(assets.load("model", "models/bad.glb", error));
  EXPECT_EQ(error.rfind("models/bad.glb: ", 0), 0u) << error;
}

}  // namespace
}  // namespace engine
