/*
 * Converts a parsed glTF model into the engine's Model, mirroring x on the way because glTF is
 * right-handed and the engine left-handed. Materials, meshes, nodes, skins and clips are converted
 * in that order, and the later steps look things up in what the earlier ones wrote to the output.
 * Entries are appended in source order, so an index from the file is also the index in the output,
 * provided the output starts empty. Each step returns false at the first fault, and callers up the
 * chain put the place in front of the reason, giving a message that runs from mesh to primitive to
 * attribute to accessor.
 */
#include "engine/model/gltf_convert.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <cmath>

#include "engine/model/gltf_accessors.h"
#include "engine/model/gltf_reader.h"

namespace engine::gltf {

// Works because S is its own inverse: S M S applied to a mirrored point S p gives S (M p), so
// mirrored matrices and mirrored points stay in step through any chain of products.
glm::mat4 mirror(const glm::mat4& m) {
  // S M S with S = diag(-1, 1, 1, 1): every element with exactly one index 0 changes sign.
  glm::mat4 r = m;
  // glm indexes column first, so r[3][0] is the x translation: 5 becomes -5. r[0][0] carries two
  // sign changes, which cancel, and is left out by starting at 1.
  for (int i = 1; i < 4; ++i) {
    r[0][i] = -r[0][i];
    r[i][0] = -r[i][0];
  }
  return r;
}

namespace {

using Floats = std::vector<float>;

const AccessorWant kVec3Float{{TINYGLTF_TYPE_VEC3}, {TINYGLTF_COMPONENT_TYPE_FLOAT}};
const AccessorWant kScalarFloat{{TINYGLTF_TYPE_SCALAR}, {TINYGLTF_COMPONENT_TYPE_FLOAT}};
const AccessorWant kMat4Float{{TINYGLTF_TYPE_MAT4}, {TINYGLTF_COMPONENT_TYPE_FLOAT}};
const AccessorWant kUv{{TINYGLTF_TYPE_VEC2},
                       {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}};
const AccessorWant kColor{{TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4},
                          {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}};
// The trailing true keeps joint numbers whole; normalised, they could no longer index the skin's
// joints.
const AccessorWant kJoints{{TINYGLTF_TYPE_VEC4},
                           {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                           true};
const AccessorWant kWeights{{TINYGLTF_TYPE_VEC4},
                            {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}};
const AccessorWant kIndices{{TINYGLTF_TYPE_SCALAR},
                            {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                            true};
// Integer forms are normalised on reading, so a signed short of 32767 arrives as 1 and no later
// step has to know how the rotation was stored.
const AccessorWant kRotation{{TINYGLTF_TYPE_VEC4},
                             {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE,
                              TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_SHORT,
                              TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}};
const AccessorWant kMorphWeights{{TINYGLTF_TYPE_SCALAR},
                                 {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE,
                                  TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_SHORT,
                                  TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}};

// An empty input gives an empty vector, which is how an absent attribute shows in the result.
std::vector<Vec3> as_vec3(const Floats& f, bool mirrored) {
  std::vector<Vec3> v(f.size() / 3);
  for (size_t i = 0; i < v.size(); ++i) {
    v[i] = {f[3 * i], f[3 * i + 1], f[3 * i + 2]};
    if (mirrored) v[i] = mirror(v[i]);
  }
  return v;
}

// An attribute of `count` elements, or false with the reason.
bool read_attribute(const tinygltf::Model& m, const std::map<std::string, int>& attributes, const std::string& key,
                    const AccessorWant& want, size_t count, Floats& out, int& components, std::string& why) {
  // A missing attribute is a success that leaves out and components untouched. Callers therefore
  // clear their buffer before each call, or the previous attribute's values would be taken for
  // this one. A count of 0 switches the length check off, as needed for POSITION, which sets the
  // vertex count for the others.
  auto it = attributes.find(key);
  if (it == attributes.end()) return true;
  if (!read_accessor(m, it->second, want, out, components, why)) {
    why = key + ": " + why;
    return false;
  }
  if (count && out.size() / size_t(components) != count) {
    why = key + " has " + std::to_string(out.size() / size_t(components)) + " elements for " +
          std::to_string(count) + " vertices";
    return false;
  }
  return true;
}

// Each triangle writes its own normal to its three corners, so a shared vertex keeps that of the
// last triangle using it. Triangles of no area are skipped, and vertices no other triangle reaches
// keep the starting (0, 1, 0). Every index must be below p.size(); convert_primitive has checked
// that before the call. For example a = (0,0,0), b = (0,0,1), c = (1,0,0) gives (0, 1, 0).
std::vector<Vec3> flat_normals(const std::vector<Vec3>& p, const std::vector<uint32_t>& idx) {
  std::vector<Vec3> n(p.size(), Vec3(0, 1, 0));
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vec3 a = p[idx[t]], b = p[idx[t + 1]], c = p[idx[t + 2]];
    // Left-handed and wound clockwise seen from outside: this cross product points out.
    const Vec3 face = glm::cross(b - a, c - a);
    const float len = glm::length(face);
    if (len > 0) {
      for (int k = 0; k < 3; ++k) n[idx[t + size_t(k)]] = face / len;
    }
  }
  return n;
}

// Positions come first because their number, n, is what the other attributes, the indices and the
// morph targets are checked against. One scratch buffer f serves all the reads in turn.
bool convert_primitive(const tinygltf::Model& m, const tinygltf::Primitive& p, size_t morph_count,
                       ModelPrimitive& out, std::string& why) {
  // tinygltf leaves -1 when the file gives no mode, and glTF's default is a triangle list.
  if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) {
    why = "draws mode " + std::to_string(p.mode) + "; only triangle lists are drawn";
    return false;
  }
  if (!p.attributes.count("POSITION")) {
    why = "has no POSITION attribute";
    return false;
  }
  Floats f;
  int comps = 0;
  if (!read_attribute(m, p.attributes, "POSITION", kVec3Float, 0, f, comps, why)) return false;
  out.positions = as_vec3(f, true);
  const size_t n = out.positions.size();
  // Indices pass through float, which is exact for whole numbers up to 2^24. With n held to that,
  // a larger index may be rounded but still lands at 2^24 or above, so the test against n below
  // refuses it.
  if (n > (size_t(1) << 24)) {
    why = "has more than 2^24 vertices";
    return false;
  }
  f.clear();
  if (!read_attribute(m, p.attributes, "NORMAL", kVec3Float, n, f, comps, why)) return false;
  out.normals = as_vec3(f, true);
  f.clear();
  if (!read_attribute(m, p.attributes, "TEXCOORD_0", kUv, n, f, comps, why)) return false;
  for (size_t i = 0; i + 1 < f.size(); i += 2) out.uvs.emplace_back(f[i], f[i + 1]);
  f.clear();
  if (!read_attribute(m, p.attributes, "COLOR_0", kColor, n, f, comps, why)) return false;
  // A VEC3 colour has no alpha and gets 1. When COLOR_0 is absent f is empty, so the value comps
  // kept from an earlier read does no harm.
  for (size_t i = 0; comps && i < f.size(); i += size_t(comps)) {
    out.colors.emplace_back(f[i], f[i + 1], f[i + 2], comps == 4 ? f[i + 3] : 1.0f);
  }
  const bool has_joints = p.attributes.count("JOINTS_0") != 0, has_weights = p.attributes.count("WEIGHTS_0") != 0;
  if (has_joints != has_weights) {
    why = "has JOINTS_0 or WEIGHTS_0 without the other";
    return false;
  }
  if (has_joints) {
    f.clear();
    if (!read_attribute(m, p.attributes, "JOINTS_0", kJoints, n, f, comps, why)) return false;
    out.joints.resize(n);
    for (size_t i = 0; i < n; ++i) {
      // The file's joint types are at most 16 bits wide, so the way through float and back to
      // uint16_t loses nothing. Whether the skin has such a joint is tested in convert_skins,
      // since a mesh does not know its skin.
      for (size_t k = 0; k < 4; ++k) out.joints[i][k] = uint16_t(f[4 * i + k]);
    }
    f.clear();
    if (!read_attribute(m, p.attributes, "WEIGHTS_0", kWeights, n, f, comps, why)) return false;
    out.weights.resize(n);
    for (size_t i = 0; i < n; ++i) out.weights[i] = {f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]};
  }
  if (p.indices >= 0) {
    f.clear();
    if (!read_accessor(m, p.indices, kIndices, f, comps, why)) {
      why = "indices: " + why;
      return false;
    }
    out.indices.reserve(f.size());
    for (float v : f) {
      // The accepted index types are all unsigned, so only the upper end needs a test.
      if (v >= float(n)) {
        why = "has an index " + std::to_string(int64_t(v)) + " past its " + std::to_string(n) + " vertices";
        return false;
      }
      out.indices.push_back(uint32_t(v));
    }
  } else {
    // Without indices the vertices are taken in order, three to a triangle. Writing that list out
    // lets the winding swap and flat_normals work the same way in both cases.
    for (size_t i = 0; i < n; ++i) out.indices.push_back(uint32_t(i));
  }
  // Must come before the swap below, which touches t + 1 and t + 2: with 4 indices the second
  // round would reach index 5, past the end.
  if (out.indices.size() % 3 != 0) {
    why = "has " + std::to_string(out.indices.size()) + " indices, not whole triangles";
    return false;
  }
  // Mirroring turns the winding over; swapping two corners turns it back.
  for (size_t t = 0; t < out.indices.size(); t += 3) std::swap(out.indices[t + 1], out.indices[t + 2]);
  // Has to follow the swap, as flat_normals takes its direction from the final winding: (0, 1, 2)
  // has become (0, 2, 1), and the old order would turn the normals inward.
  if (out.normals.empty()) out.normals = flat_normals(out.positions, out.indices);
  // The morph names and default weights belong to the mesh and are shared by its primitives, so
  // each primitive needs the same number of targets.
  if (p.targets.size() != morph_count) {
    why = "has " + std::to_string(p.targets.size()) + " morph targets where its mesh has " +
          std::to_string(morph_count);
    return false;
  }
  for (size_t t = 0; t < p.targets.size(); ++t) {
    MorphTarget target;
    // Targets hold offsets from the base vertices. Mirroring is linear, so offsets are mirrored
    // just like positions. A target lacking one of the two keys gets an empty list for it.
    for (const char* key : {"POSITION", "NORMAL"}) {
      f.clear();
      if (!read_attribute(m, p.targets[t], key, kVec3Float, n, f, comps, why)) {
        why = "morph target " + std::to_string(t) + " " + why;
        return false;
      }
      (std::string(key) == "POSITION" ? target.positions : target.normals) = as_vec3(f, true);
    }
    out.targets.push_back(std::move(target));
  }
  // Only the upper end is refused: -1, glTF's absent material in tinygltf, passes and is stored as
  // it is.
  if (p.material >= int(m.materials.size())) {
    why = "names material " + std::to_string(p.material) + " of " + std::to_string(m.materials.size());
    return false;
  }
  out.material = p.material;
  return true;
}

bool convert_meshes(const tinygltf::Model& m, Model& out, std::string& why) {
  for (size_t i = 0; i < m.meshes.size(); ++i) {
    const tinygltf::Mesh& src = m.meshes[i];
    ModelMesh mesh;
    mesh.name = src.name.empty() ? "mesh" + std::to_string(i) : src.name;
    const std::string where = "mesh '" + mesh.name + "'";
    // The first primitive sets the number for the mesh, and convert_primitive refuses any other
    // primitive that differs. A mesh with no primitives has no morphs.
    const size_t morphs = src.primitives.empty() ? 0 : src.primitives[0].targets.size();
    if (morphs > size_t(kMaxMorphTargets)) {
      why = where + " has " + std::to_string(morphs) + " morph targets, more than " +
            std::to_string(kMaxMorphTargets);
      return false;
    }
    // extras may hold anything; tinygltf asserts when asked for a key of a non-object.
    static const tinygltf::Value kNone;
    // names may refer to kNone, which is static so the reference stays valid. It is not an array,
    // so the loop below then uses the numbered names.
    const tinygltf::Value& names =
        src.extras.IsObject() && src.extras.Has("targetNames") ? src.extras.Get("targetNames") : kNone;
    for (size_t t = 0; t < morphs; ++t) {
      // Starts from a numbered name and replaces it only if the file has a string at that place,
      // so a short or mixed targetNames list still yields one name per target.
      std::string name = "target" + std::to_string(t);
      if (names.IsArray() && t < names.ArrayLen() && names.Get(int(t)).IsString()) {
        name = names.Get(int(t)).Get<std::string>();
      }
      mesh.morph_names.push_back(std::move(name));
    }
    // Default weights are all or nothing: none given means 0 for every target, otherwise there
    // must be one for each.
    if (!src.weights.empty() && src.weights.size() != morphs) {
      why = where + " has " + std::to_string(src.weights.size()) + " default weights for " +
            std::to_string(morphs) + " morph targets";
      return false;
    }
    for (size_t t = 0; t < morphs; ++t) mesh.default_weights.push_back(src.weights.empty() ? 0.0f : float(src.weights[t]));
    for (size_t p = 0; p < src.primitives.size(); ++p) {
      ModelPrimitive prim;
      if (!convert_primitive(m, src.primitives[p], morphs, prim, why)) {
        why = where + " primitive " + std::to_string(p) + " " + why;
        return false;
      }
      mesh.primitives.push_back(std::move(prim));
    }
    out.meshes.push_back(std::move(mesh));
  }
  return true;
}

// Resolves a texture index to the index of its image, so materials refer to images directly. No
// texture gives -1 and counts as success; a texture with no source also ends as -1.
bool image_of(const tinygltf::Model& m, int texture, int& image, const std::string& where, std::string& why) {
  image = -1;
  if (texture < 0) return true;
  if (size_t(texture) >= m.textures.size()) {
    why = where + " names texture " + std::to_string(texture) + " of " + std::to_string(m.textures.size());
    return false;
  }
  const int source = m.textures[size_t(texture)].source;
  if (source >= int(m.images.size())) {
    why = "texture " + std::to_string(texture) + " names image " + std::to_string(source) + " of " +
          std::to_string(m.images.size());
    return false;
  }
  image = source;
  return true;
}

bool convert_materials(const tinygltf::Model& m, Model& out, std::string& why) {
  // One output image per input image, in the same order, keeps the indices that image_of returns
  // valid for out.images.
  for (const tinygltf::Image& img : m.images) {
    ModelImage image;
    // The reader checked each picture's header and kept its bytes; anything else did not come from it.
    if (img.width <= 0 || img.height <= 0 || img.image.empty()) {
      why = "image '" + img.name + "' was not read as a PNG picture";
      return false;
    }
    image.width = img.width;
    image.height = img.height;
    image.png = img.image;
    out.images.push_back(std::move(image));
  }
  for (size_t i = 0; i < m.materials.size(); ++i) {
    const tinygltf::Material& src = m.materials[i];
    ModelMaterial mat;
    mat.name = src.name.empty() ? "material" + std::to_string(i) : src.name;
    const std::string where = "material '" + mat.name + "'";
    const auto& pbr = src.pbrMetallicRoughness;
    // Any other length, such as an empty list, leaves the default from ModelMaterial in place.
    if (pbr.baseColorFactor.size() == 4) {
      mat.base_color = {float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]), float(pbr.baseColorFactor[2]),
                        float(pbr.baseColorFactor[3])};
    }
    if (src.emissiveFactor.size() == 3) {
      mat.emissive = {float(src.emissiveFactor[0]), float(src.emissiveFactor[1]), float(src.emissiveFactor[2])};
    }
    mat.metallic = float(pbr.metallicFactor);
    mat.roughness = float(pbr.roughnessFactor);
    // Tested after the narrowing to float, because a finite double such as 1e300 turns infinite
    // there.
    for (float c : {mat.base_color.x, mat.base_color.y, mat.base_color.z, mat.base_color.w, mat.emissive.x,
                    mat.emissive.y, mat.emissive.z, mat.metallic, mat.roughness}) {
      if (!std::isfinite(c)) {
        why = where + " holds a factor that is not a finite number";
        return false;
      }
    }
    if (!image_of(m, pbr.baseColorTexture.index, mat.base_color_image, where, why) ||
        !image_of(m, src.normalTexture.index, mat.normal_image, where, why) ||
        !image_of(m, src.emissiveTexture.index, mat.emissive_image, where, why)) {
      return false;
    }
    if (src.alphaMode == "MASK") {
      mat.alpha_mode = AlphaMode::Mask;
    } else if (src.alphaMode == "BLEND") {
      mat.alpha_mode = AlphaMode::Blend;
    } else if (src.alphaMode != "OPAQUE") {
      why = where + " has alphaMode '" + src.alphaMode + "' (OPAQUE, MASK or BLEND)";
      return false;
    }
    mat.alpha_cutoff = float(src.alphaCutoff);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. It
    // applies to every alpha mode, not just MASK.
    if (!(mat.alpha_cutoff >= 0.0f && mat.alpha_cutoff <= 1.0f)) {
      why = where + " has an alphaCutoff outside 0..1";
      return false;
    }
    mat.double_sided = src.doubleSided;
    out.materials.push_back(std::move(mat));
  }
  return true;
}

// Fills in placements and the links in both directions: children as the file lists them, parent
// derived from those lists. A node left without a parent becomes a root.
bool convert_nodes(const tinygltf::Model& m, Model& out, std::string& why) {
  if (m.nodes.size() > size_t(kMaxModelNodes)) {
    why = "it has " + std::to_string(m.nodes.size()) + " nodes, more than " + std::to_string(kMaxModelNodes);
    return false;
  }
  // All nodes must exist before the loop, since a node writes the parent field of children that
  // may come later in the list. It also keeps the reference to the current node valid.
  out.nodes.resize(m.nodes.size());
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const tinygltf::Node& src = m.nodes[i];
    ModelNode& node = out.nodes[i];
    node.name = src.name.empty() ? "node" + std::to_string(i) : src.name;
    const std::string where = "node '" + node.name + "'";
    if (src.mesh >= int(m.meshes.size()) || src.skin >= int(m.skins.size())) {
      why = where + " names a mesh or skin that does not exist";
      return false;
    }
    node.mesh = src.mesh;
    node.skin = src.skin;
    // A matrix, when present, is used instead of the separate parts. Both glTF and glm store
    // columns first, so the 16 numbers are copied straight across. Mirroring before the
    // decomposition makes all the parts come out in engine space at once.
    if (src.matrix.size() == 16) {
      glm::mat4 mat;
      for (int k = 0; k < 16; ++k) glm::value_ptr(mat)[k] = float(src.matrix[size_t(k)]);
      glm::vec3 skew;
      glm::vec4 perspective;
      Quat r;
      if (!glm::decompose(mirror(mat), node.scale, r, node.translation, skew, perspective)) {
        why = where + " has a matrix that is not a placement";
        return false;
      }
      node.rotation = glm::normalize(r);
    } else {
      if (src.translation.size() == 3) {
        node.translation = mirror(Vec3(float(src.translation[0]), float(src.translation[1]), float(src.translation[2])));
      }
      if (src.rotation.size() == 4) {
        node.rotation = mirror_rotation(float(src.rotation[0]), float(src.rotation[1]), float(src.rotation[2]),
                                        float(src.rotation[3]));
        const float len = glm::length(node.rotation);
        // The negated comparison also catches NaN. The test precedes the division, which would
        // otherwise produce NaN or infinity from a zero rotation.
        if (!(len > 1e-6f) || !std::isfinite(len)) {
          why = where + " has a rotation of no length";
          return false;
        }
        node.rotation /= len;
      }
      // Scale needs no mirroring: it sits on the diagonal, where the two sign changes cancel.
      if (src.scale.size() == 3) node.scale = {float(src.scale[0]), float(src.scale[1]), float(src.scale[2])};
    }
    for (float c : {node.translation.x, node.translation.y, node.translation.z, node.scale.x, node.scale.y,
                    node.scale.z}) {
      if (!std::isfinite(c)) {
        why = where + " has a placement that is not finite";
        return false;
      }
    }
    for (int child : src.children) {
      if (child < 0 || size_t(child) >= m.nodes.size() || size_t(child) == i) {
        why = where + " has a child " + std::to_string(child) + " that does not exist";
        return false;
      }
      // Also refuses a child listed twice by one node: for children 2, 2 the second visit finds
      // the parent already set.
      if (out.nodes[size_t(child)].parent != -1) {
        why = "node " + std::to_string(child) + " has two parents";
        return false;
      }
      out.nodes[size_t(child)].parent = int(i);
      node.children.push_back(child);
    }
  }
  // One parent each may still close a loop (a -> b -> a); walking up must end within the count.
  for (size_t i = 0; i < out.nodes.size(); ++i) {
    int at = int(i);
    // In a tree of n nodes a walk takes at most n steps, so the limit is never met. In a loop of
    // two nodes the walk goes on until steps is 3, which exceeds 2, and fails.
    for (size_t steps = 0; at != -1; ++steps) {
      if (steps > out.nodes.size()) {
        why = "node '" + out.nodes[i].name + "' is its own ancestor";
        return false;
      }
      at = out.nodes[size_t(at)].parent;
    }
    if (out.nodes[i].parent == -1) out.roots.push_back(int(i));
  }
  return true;
}

// Needs nodes and meshes already converted, because the closing check looks up which mesh is drawn
// with which skin.
bool convert_skins(const tinygltf::Model& m, Model& out, std::string& why) {
  for (size_t i = 0; i < m.skins.size(); ++i) {
    const tinygltf::Skin& src = m.skins[i];
    ModelSkin skin;
    skin.name = src.name.empty() ? "skin" + std::to_string(i) : src.name;
    const std::string where = "skin '" + skin.name + "'";
    if (src.joints.empty() || src.joints.size() > size_t(kMaxSkinJoints)) {
      why = where + " has " + std::to_string(src.joints.size()) + " joints (1 to " + std::to_string(kMaxSkinJoints) + ")";
      return false;
    }
    for (int j : src.joints) {
      if (j < 0 || size_t(j) >= m.nodes.size()) {
        why = where + " names joint node " + std::to_string(j) + " that does not exist";
        return false;
      }
      skin.joints.push_back(j);
    }
    if (src.inverseBindMatrices >= 0) {
      Floats f;
      int comps = 0;
      if (!read_accessor(m, src.inverseBindMatrices, kMat4Float, f, comps, why)) {
        why = where + " inverse bind matrices: " + why;
        return false;
      }
      if (f.size() / 16 != skin.joints.size()) {
        why = where + " has " + std::to_string(f.size() / 16) + " inverse bind matrices for " +
              std::to_string(skin.joints.size()) + " joints";
        return false;
      }
      // The bind matrices are mirrored like the vertices they act on; mixing the two spaces would
      // pull skinned meshes out of shape. The count test above guarantees 16 floats for each
      // joint.
      for (size_t j = 0; j < skin.joints.size(); ++j) skin.inverse_binds.push_back(mirror(glm::make_mat4(&f[16 * j])));
    } else {
      // With no matrices in the file each joint gets the identity, so inverse_binds always has one
      // entry per joint.
      skin.inverse_binds.assign(skin.joints.size(), glm::mat4(1.0f));
    }
    out.skins.push_back(std::move(skin));
  }
  // A skinned mesh may only name joints its skin has.
  for (const ModelNode& node : out.nodes) {
    if (node.mesh < 0 || node.skin < 0) continue;
    // Both lookups are in range: convert_nodes compared the indices with the source counts, and
    // every source mesh and skin has its entry by now.
    const size_t joints = out.skins[size_t(node.skin)].joints.size();
    for (const ModelPrimitive& p : out.meshes[size_t(node.mesh)].primitives) {
      for (const auto& j : p.joints) {
        for (uint16_t k : j) {
          // All four joint slots of a vertex are tested, including those with a weight of 0. A
          // skin of 20 joints accepts 0 to 19.
          if (k >= joints) {
            why = "mesh '" + out.meshes[size_t(node.mesh)].name + "' names joint " + std::to_string(k) + " of skin '" +
                  out.skins[size_t(node.skin)].name + "', which has " + std::to_string(joints);
            return false;
          }
        }
      }
    }
  }
  return true;
}

// Expects nodes and meshes in out to be complete: the node's mesh decides how many values a
// weights key holds. On success times is not empty and width is at least 1, which
// hold_still_channel and convert_clips rely on.
bool convert_channel(const tinygltf::Model& m, const Model& out, const tinygltf::Animation& a,
                     const tinygltf::AnimationChannel& c, AnimationChannel& ch, std::string& why) {
  if (c.sampler < 0 || size_t(c.sampler) >= a.samplers.size()) {
    why = "names sampler " + std::to_string(c.sampler) + " of " + std::to_string(a.samplers.size());
    return false;
  }
  if (c.target_node < 0 || size_t(c.target_node) >= out.nodes.size()) {
    why = "targets node " + std::to_string(c.target_node) + " that does not exist";
    return false;
  }
  ch.node = c.target_node;
  const tinygltf::AnimationSampler& s = a.samplers[size_t(c.sampler)];
  if (s.interpolation == "STEP") {
    ch.interpolation = Interpolation::Step;
  } else if (s.interpolation == "CUBICSPLINE") {
    ch.interpolation = Interpolation::CubicSpline;
  } else if (s.interpolation == "LINEAR" || s.interpolation.empty()) {
    ch.interpolation = Interpolation::Linear;
  } else {
    why = "has interpolation '" + s.interpolation + "' (STEP, LINEAR or CUBICSPLINE)";
    return false;
  }
  int comps = 0;
  if (!read_accessor(m, s.input, kScalarFloat, ch.times, comps, why)) {
    why = "key times: " + why;
    return false;
  }
  for (size_t k = 1; k < ch.times.size(); ++k) {
    // Equal neighbouring times are let through; only a step backwards is refused.
    if (ch.times[k] < ch.times[k - 1]) {
      why = "has key times that go back (key " + std::to_string(k) + ")";
      return false;
    }
  }
  const AccessorWant* want = &kVec3Float;
  if (c.target_path == "translation") {
    ch.path = ChannelPath::Translation;
  } else if (c.target_path == "rotation") {
    ch.path = ChannelPath::Rotation;
    want = &kRotation;
  } else if (c.target_path == "scale") {
    ch.path = ChannelPath::Scale;
  } else if (c.target_path == "weights") {
    ch.path = ChannelPath::Weights;
    want = &kMorphWeights;
  } else {
    why = "animates '" + c.target_path + "' (translation, rotation, scale or weights)";
    return false;
  }
  if (!read_accessor(m, s.output, *want, ch.values, comps, why)) {
    why = "values: " + why;
    return false;
  }
  ch.width = comps;
  if (ch.path == ChannelPath::Weights) {
    const int mesh = out.nodes[size_t(ch.node)].mesh;
    // Weights are stored as single scalars, so comps is 1 and says nothing about the key size; the
    // number of morph targets is used instead. Refusing 0 also matters for the conversion loop
    // below, which advances by width and would never end.
    ch.width = mesh < 0 ? 0 : int(out.meshes[size_t(mesh)].morph_names.size());
    if (ch.width == 0) {
      why = "animates the morph weights of node '" + out.nodes[size_t(ch.node)].name + "', which has none";
      return false;
    }
  }
  // A cubic spline key holds three groups: in-tangent, value, out-tangent. Ten rotation keys then
  // need 4 * 3 * 10 = 120 values, against 40 for the other modes.
  const size_t per_key = size_t(ch.width) * (ch.interpolation == Interpolation::CubicSpline ? 3 : 1);
  if (ch.values.size() != ch.times.size() * per_key) {
    why = "has " + std::to_string(ch.values.size()) + " values for " + std::to_string(ch.times.size()) + " keys";
    return false;
  }
  // Into engine space, every key and tangent alike (both maps are linear).
  for (size_t i = 0; i < ch.values.size(); i += size_t(ch.width)) {
    // Rotations are stored x, y, z, w. Mirroring x keeps the x part and w and negates y and z.
    // Scales and weights do not change.
    if (ch.path == ChannelPath::Translation) ch.values[i] = -ch.values[i];
    if (ch.path == ChannelPath::Rotation) {
      ch.values[i + 1] = -ch.values[i + 1];
      ch.values[i + 2] = -ch.values[i + 2];
    }
  }
  return true;
}

// A channel whose keys all hold one value keeps a single key: exporters write a key per frame
// for every bone, most of them still, and each sample of a long still channel costs a search
// and an interpolation for nothing. The clip's length is taken before this.
void hold_still_channel(AnimationChannel& ch) {
  // Splines are left alone, as their tangents can bend the curve between two equal values.
  if (ch.interpolation == Interpolation::CubicSpline || ch.times.size() < 2) return;
  const size_t w = size_t(ch.width);
  for (size_t i = w; i < ch.values.size(); ++i) {
    // i % w is the same component in the first key: with w = 3, value 7 is compared with value 1.
    // The comparison is exact, so a channel that moves by the smallest amount keeps all its keys.
    if (!(ch.values[i] == ch.values[i % w])) return;
  }
  ch.times.resize(1);
  ch.values.resize(w);
}

bool convert_clips(const tinygltf::Model& m, Model& out, std::string& why) {
  for (size_t i = 0; i < m.animations.size(); ++i) {
    const tinygltf::Animation& a = m.animations[i];
    AnimationClip clip;
    clip.name = a.name.empty() ? "clip" + std::to_string(i) : a.name;
    for (size_t c = 0; c < a.channels.size(); ++c) {
      AnimationChannel ch;
      if (!convert_channel(m, out, a, a.channels[c], ch, why)) {
        why = "clip '" + clip.name + "' channel " + std::to_string(c) + " " + why;
        return false;
      }
      // Times never decrease within a channel, so the last one is its latest, and the clip lasts
      // as long as its longest channel.
      clip.duration = std::max(clip.duration, ch.times.back());
      hold_still_channel(ch);
      clip.channels.push_back(std::move(ch));
    }
    out.clips.push_back(std::move(clip));
  }
  return true;
}

}  // namespace

// The && chain stops at the first failing step, so why describes that one. out then still holds
// what earlier steps stored and must not be used as a model.
bool convert_model(const tinygltf::Model& in, Model& out, std::string& why) {
  return convert_materials(in, out, why) && convert_meshes(in, out, why) && convert_nodes(in, out, why) &&
         convert_skins(in, out, why) && convert_clips(in, out, why);
}

}  // namespace engine::gltf
