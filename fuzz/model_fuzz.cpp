// Models: any bytes as a .gltf or .glb file read from memory. A refused model names the file;
// an accepted one holds only indices inside what they index and finite values, and every clip
// samples and poses without reading out of bounds (the sanitizers watch). Its pictures, whose
// headers the reader checked, are decoded as the viewer would: to the size the header gave,
// or refused with a reason.
#include <cmath>
#include <string>

#include "engine/model/gltf_reader.h"
#include "engine/model/image_decode.h"
#include "engine/model/model_pose.h"
#include "fuzz/fuzz_support.h"

namespace {

void check_model(const engine::Model& m) {
  for (const engine::ModelNode& n : m.nodes) {
    FUZZ_CHECK(n.mesh < int(m.meshes.size()) && n.skin < int(m.skins.size()), n.name);
    FUZZ_CHECK(n.parent < int(m.nodes.size()), n.name);
    for (int c : n.children) FUZZ_CHECK(c >= 0 && c < int(m.nodes.size()), n.name);
    if (n.mesh < 0 || n.skin < 0) continue;
    const size_t joints = m.skins[size_t(n.skin)].joints.size();
    for (const engine::ModelPrimitive& p : m.meshes[size_t(n.mesh)].primitives) {
      for (const auto& j : p.joints) {
        for (uint16_t k : j) FUZZ_CHECK(k < joints, n.name);
      }
    }
  }
  for (const engine::ModelMesh& mesh : m.meshes) {
    FUZZ_CHECK(mesh.default_weights.size() == mesh.morph_names.size(), mesh.name);
    for (const engine::ModelPrimitive& p : mesh.primitives) {
      FUZZ_CHECK(p.normals.size() == p.positions.size(), mesh.name);
      FUZZ_CHECK(p.indices.size() % 3 == 0, mesh.name);
      for (uint32_t i : p.indices) FUZZ_CHECK(i < p.positions.size(), mesh.name);
      for (const engine::Vec3& v : p.positions) FUZZ_CHECK(std::isfinite(v.x + v.y + v.z), mesh.name);
      FUZZ_CHECK(p.targets.size() == mesh.morph_names.size(), mesh.name);
      FUZZ_CHECK(p.material < int(m.materials.size()), mesh.name);
    }
  }
  for (const engine::ModelSkin& s : m.skins) {
    FUZZ_CHECK(s.inverse_binds.size() == s.joints.size(), s.name);
    for (int j : s.joints) FUZZ_CHECK(j >= 0 && j < int(m.nodes.size()), s.name);
  }
  for (const engine::ModelMaterial& mat : m.materials) {
    for (int image : {mat.base_color_image, mat.normal_image, mat.emissive_image}) {
      FUZZ_CHECK(image < int(m.images.size()), mat.name);
    }
  }
  for (const engine::ModelImage& img : m.images) {
    FUZZ_CHECK(img.width > 0 && img.height > 0 && img.width <= engine::kMaxModelImageSide &&
                   img.height <= engine::kMaxModelImageSide,
               "image size");
    engine::DecodedImage decoded;
    std::string why;
    if (engine::decode_image(img.png.data(), img.png.size(), engine::kMaxModelImageSide, decoded, why)) {
      FUZZ_CHECK(decoded.width == img.width && decoded.height == img.height, "decoded size");
      FUZZ_CHECK(decoded.rgba.size() == size_t(img.width) * size_t(img.height) * 4, "decoded pixels");
    } else {
      FUZZ_CHECK(!why.empty(), "a refused picture says why");
    }
  }
  engine::ModelPose pose = engine::rest_pose(m);
  for (const engine::AnimationClip& clip : m.clips) {
    FUZZ_CHECK(std::isfinite(clip.duration), clip.name);
    for (float t : {0.0f, clip.duration * 0.37f, clip.duration + 1.0f}) engine::apply_clip(m, clip, t, 0.5f, pose);
  }
  (void)engine::model_space_matrices(m, pose);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto model = engine::read_model_bytes(data, size, "models/fuzz.glb", error);
  if (!model) {
    FUZZ_CHECK(error.rfind("models/fuzz.glb: ", 0) == 0, error);
    return 0;
  }
  check_model(*model);
  return 0;
}
