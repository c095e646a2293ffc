#pragma once
// A model read from a glTF 2.0 file (content/models/<name>.glb): meshes with their morph
// targets, materials and their images, the node tree, skins and animation clips. Everything
// is already in the engine's left-handed space (the reader mirrors x), and every index in it
// has been checked, so users index without testing. Loaded once and shared by every
// instance that names the file.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/math/types.h"

namespace engine {

struct MorphTarget {
  std::vector<Vec3> positions;  // deltas, one per vertex of the primitive (empty: none)
  std::vector<Vec3> normals;    // deltas, or empty
};

struct ModelPrimitive {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per vertex (made flat when the file has none)
  std::vector<glm::vec2> uvs;  // empty when the file has none
  std::vector<glm::vec4> colors;  // vertex colours, or empty
  std::vector<std::array<uint16_t, 4>> joints;  // indices into the skin's joints, or empty
  std::vector<glm::vec4> weights;              // as many as joints
  std::vector<uint32_t> indices;               // three per triangle, wound for the engine
  int material = -1;                           // index into Model::materials, or -1
  std::vector<MorphTarget> targets;            // as many as the mesh's morph names
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
  std::vector<std::string> morph_names;  // from extras.targetNames; "target<i>" when absent
  std::vector<float> default_weights;    // 0..1, one per morph target
};

// A picture as the file holds it: its size is known (and was checked) from the header, its
// pixels are decoded by decode_image() (image_decode.h) when something draws it. A damaged
// body is found only then.
struct ModelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> png;
};

enum class AlphaMode : uint8_t { Opaque, Mask, Blend };

struct ModelMaterial {
  std::string name;
  glm::vec4 base_color{1, 1, 1, 1};
  int base_color_image = -1;  // index into Model::images, or -1
  int normal_image = -1;
  Vec3 emissive{0, 0, 0};
  int emissive_image = -1;
  float metallic = 1, roughness = 1;
  AlphaMode alpha_mode = AlphaMode::Opaque;
  float alpha_cutoff = 0.5f;
  bool double_sided = false;
};

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  Vec3 translation{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  int mesh = -1;
  int skin = -1;
};

struct ModelSkin {
  std::string name;
  std::vector<int> joints;               // node indices
  std::vector<glm::mat4> inverse_binds;  // one per joint
};

enum class ChannelPath : uint8_t { Translation, Rotation, Scale, Weights };
enum class Interpolation : uint8_t { Step, Linear, CubicSpline };

struct AnimationChannel {
  int node = 0;
  ChannelPath path = ChannelPath::Translation;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;   // ascending, at least one
  // Per key: `width` floats (3 translation / scale, 4 rotation x y z w, morph count weights);
  // cubic splines hold in-tangent, value, out-tangent per key.
  std::vector<float> values;
  int width = 3;
};

struct AnimationClip {
  std::string name;
  float duration = 0;  // the last key time of any channel
  std::vector<AnimationChannel> channels;
};

class Model {
 public:
  std::string path;  // relative to content/

  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelImage> images;
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // nodes without a parent, in file order
  std::vector<ModelSkin> skins;
  std::vector<AnimationClip> clips;

  // Index by exact name, or -1.
  int find_mesh(std::string_view name) const;
  int find_node(std::string_view name) const;
  int find_clip(std::string_view name) const;
  // The node that draws `mesh` (the first in file order), or -1.
  int node_of_mesh(int mesh) const;
};

template <>
struct AssetTraits<Model> {
  static constexpr std::string_view kKind = "model";
};

}  // namespace engine
