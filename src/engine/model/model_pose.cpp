/*
 * Turns animation clips into matrices. A pose starts as rest_pose(), apply_clip() then mixes clips
 * into it in place, and the result becomes matrices either for the whole tree
 * (model_space_matrices(), whose output joint_matrices() takes) or for one node's parents
 * (node_chain(), then chain_matrix()). The pose must come from the same model as the clip, since
 * node and mesh indices are used on it untested. Mixing is sequential, so the order of clips
 * matters: two at weight 0.5 leave a translation a quarter rest, a quarter first clip and half
 * second.
 */
#include "engine/model/model_pose.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/model/gltf_reader.h"

namespace engine {
namespace {

// The key span holding `t` and how far into it t lies (0..1).
void locate(const std::vector<float>& times, float t, size_t& k, float& u, float& span) {
  // Outside the keys the end key is held: u and span are 0, so nothing is extrapolated.
  if (t <= times.front() || times.size() == 1) {
    k = 0;
    u = 0;
    span = 0;
    return;
  }
  if (t >= times.back()) {
    k = times.size() - 1;
    u = 0;
    span = 0;
    return;
  }
  // upper_bound finds the first key after t, so the one before it starts the span. With keys 0, 1,
  // 3 and t = 1.5 it finds index 2, giving k = 1, span = 2 and u = 0.25.
  k = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
  span = times[k + 1] - times[k];
  u = span > 0 ? (t - times[k]) / span : 0.0f;
}

// The value at `t` into `out` (`width` floats).
void sample(const AnimationChannel& ch, float t, float* out) {
  const size_t w = size_t(ch.width);
  size_t k = 0;
  float u = 0, span = 0;
  locate(ch.times, t, k, u, span);
  // On the last key there is no key k + 1 to read, so the cases below return its value alone.
  const bool last = k + 1 >= ch.times.size();
  switch (ch.interpolation) {
    case Interpolation::Step:
      for (size_t c = 0; c < w; ++c) out[c] = ch.values[k * w + c];
      return;
    case Interpolation::Linear:
      for (size_t c = 0; c < w; ++c) {
        const float a = ch.values[k * w + c];
        out[c] = last ? a : a + (ch.values[(k + 1) * w + c] - a) * u;
      }
      // Rotations turn at an even rate (slerp), the short way round.
      if (ch.path == ChannelPath::Rotation && !last) {
        // This overwrites the componentwise result above. Keys are stored x, y, z, w, but Quat's
        // constructor takes w first.
        const float* a = &ch.values[k * w];
        const float* b = &ch.values[(k + 1) * w];
        const Quat q = glm::slerp(Quat(a[3], a[0], a[1], a[2]), Quat(b[3], b[0], b[1], b[2]), u);
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
      }
      return;
    case Interpolation::CubicSpline: {
      // Per key: in-tangent, value, out-tangent; the Hermite form of the glTF definition.
      const float* v0 = &ch.values[(3 * k + 1) * w];
      if (last) {
        for (size_t c = 0; c < w; ++c) out[c] = v0[c];
        return;
      }
      // With w = 3 and k = 1, v0 starts at float 12, b0 at 15, a1 at 18 and v1 at 21.
      const float* b0 = &ch.values[(3 * k + 2) * w];
      const float* a1 = &ch.values[(3 * (k + 1)) * w];
      const float* v1 = &ch.values[(3 * (k + 1) + 1) * w];
      const float u2 = u * u, u3 = u2 * u;
      for (size_t c = 0; c < w; ++c) {
        // Tangents are rates per second, so span scales them to the length of the key interval. At
        // u = 0.5 the factors are 0.5 for each value, and 0.125 and -0.125 times span for the
        // tangents.
        out[c] = (2 * u3 - 3 * u2 + 1) * v0[c] + (u3 - 2 * u2 + u) * span * b0[c] + (-2 * u3 + 3 * u2) * v1[c] +
                 (u3 - u2) * span * a1[c];
      }
      return;
    }
  }
}

}  // namespace

ModelPose rest_pose(const Model& model) {
  ModelPose pose;
  pose.nodes.reserve(model.nodes.size());
  for (const ModelNode& n : model.nodes) pose.nodes.push_back({n.translation, n.rotation, n.scale});
  for (const ModelMesh& m : model.meshes) pose.weights.push_back(m.default_weights);
  return pose;
}

namespace {

void mix_clip(const Model& model, const AnimationClip& clip, float time, float weight, ModelPose& pose,
              const std::vector<char>* only) {
  // Written as a negation so that a NaN weight also leaves the pose alone.
  if (!(weight > 0.0f)) return;
  weight = std::min(weight, 1.0f);
  constexpr size_t kWidest = size_t(kMaxMorphTargets > 4 ? kMaxMorphTargets : 4);
  float v[kWidest];
  for (const AnimationChannel& ch : clip.channels) {
    if (size_t(ch.width) > kWidest) continue;  // the reader caps morph targets below this
    if (only && !(*only)[size_t(ch.node)]) continue;
    sample(ch, time, v);
    NodePose& n = pose.nodes[size_t(ch.node)];
    switch (ch.path) {
      case ChannelPath::Translation: n.translation = glm::mix(n.translation, Vec3(v[0], v[1], v[2]), weight); break;
      case ChannelPath::Scale: n.scale = glm::mix(n.scale, Vec3(v[0], v[1], v[2]), weight); break;
      case ChannelPath::Rotation: {
        Quat q(v[3], v[0], v[1], v[2]);
        const float len = glm::length(q);
        // Splined rotations need not have unit length, and one near zero has no direction to
        // normalise; the node then keeps its rotation.
        if (!(len > 1e-6f)) break;
        q /= len;
        // q and -q are the same rotation; matching signs makes the blend take the short way and
        // keeps the sum away from zero.
        if (glm::dot(n.rotation, q) < 0) q = -q;
        // Blends are close: a normalised lerp suffices (glm::mix of quaternions would slerp).
        n.rotation = weight >= 1.0f ? q : glm::normalize(n.rotation * (1.0f - weight) + q * weight);
        break;
      }
      case ChannelPath::Weights: {
        // Morph weights are kept per mesh, so nodes drawing the same mesh share one set. The
        // channel's node must have a mesh.
        const int mesh = model.nodes[size_t(ch.node)].mesh;
        std::vector<float>& w = pose.weights[size_t(mesh)];
        for (size_t c = 0; c < w.size() && c < size_t(ch.width); ++c) w[c] += (v[c] - w[c]) * weight;
        break;
      }
    }
  }
}

}  // namespace

void apply_clip(const Model& model, const AnimationClip& clip, float time, float weight, ModelPose& pose) {
  mix_clip(model, clip, time, weight, pose, nullptr);
}

void apply_clip(const Model& model, const AnimationClip& clip, float time, float weight, ModelPose& pose,
                const std::vector<char>& only) {
  mix_clip(model, clip, time, weight, pose, &only);
}

glm::mat4 chain_matrix(const ModelPose& pose, const std::vector<int>& chain) {
  glm::mat4 m(1.0f);
  // Root first, so each node's matrix is applied inside its parent's space; an empty chain gives
  // the identity.
  for (int i : chain) m = m * to_matrix(pose.nodes[size_t(i)]);
  return m;
}

std::vector<int> node_chain(const Model& model, int node) {
  std::vector<int> chain;
  // The reader refused loops, so the walk up ends.
  for (int i = node; i >= 0 && size_t(i) < model.nodes.size(); i = model.nodes[size_t(i)].parent) chain.push_back(i);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

glm::mat4 to_matrix(const NodePose& p) {
  // Translation times rotation times scale, written out: the rotation's columns scaled, the
  // translation as the last column (no full matrix products; this runs per node per frame).
  glm::mat4 m = glm::mat4_cast(p.rotation);
  m[0] *= p.scale.x;
  m[1] *= p.scale.y;
  m[2] *= p.scale.z;
  m[3] = glm::vec4(p.translation, 1.0f);
  return m;
}

std::vector<glm::mat4> model_space_matrices(const Model& model, const ModelPose& pose) {
  std::vector<glm::mat4> out(model.nodes.size(), glm::mat4(1.0f));
  // Parents before children: walk down from the roots (the reader refused loops).
  std::vector<int> stack(model.roots.rbegin(), model.roots.rend());
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const ModelNode& n = model.nodes[size_t(i)];
    const glm::mat4 local = to_matrix(pose.nodes[size_t(i)]);
    out[size_t(i)] = n.parent < 0 ? local : out[size_t(n.parent)] * local;
    // Children are pushed only after their parent's matrix is stored, which the product above
    // relies on. Pushing in reverse visits them in file order.
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

void joint_matrices(const Model& model, int skin, const std::vector<glm::mat4>& node_matrices,
                    std::vector<glm::mat4>& out) {
  const ModelSkin& s = model.skins[size_t(skin)];
  out.resize(s.joints.size());
  // The inverse bind acts first, taking a vertex into the joint's own space, and the joint's
  // current placement then carries it into model space.
  for (size_t j = 0; j < s.joints.size(); ++j) out[j] = node_matrices[size_t(s.joints[j])] * s.inverse_binds[j];
}

}  // namespace engine
