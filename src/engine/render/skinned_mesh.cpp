/*
 * Turns a model, a mesh choice and a list of playing clips into a pose, node matrices and
 * blend-shape weights. set_playback() only marks the pose stale; the sampling waits until pose()
 * or node_matrices() is called, and its result serves until the next change. Weights set by hand
 * are laid over the sampled ones on every ask. A single node can be placed without sampling the
 * whole pose, through chain_placement(), which JointAttachment uses too.
 */
#include "engine/render/skinned_mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

void SkinnedMesh::describe(TypeInfo<SkinnedMesh>& t) {
  // The model first: binding it sets the blend shapes, which copies and scenes may then adjust.
  t.property("model", &SkinnedMesh::model, &SkinnedMesh::set_model)
      .property("meshName", &SkinnedMesh::mesh_name, &SkinnedMesh::set_mesh_name)
      .property("blend_shapes", &SkinnedMesh::blend_shapes, &SkinnedMesh::set_blend_shapes)
      .property("blend_shape_weights", &SkinnedMesh::blend_shape_weights, &SkinnedMesh::set_blend_shape_weights);
}

void SkinnedMesh::set_model(std::shared_ptr<Model> model) {
  model_ = std::move(model);
  bind_model();
}

void SkinnedMesh::set_mesh_name(std::string name) {
  mesh_name_ = std::move(name);
  bind_model();
}

// Clip and node indices belong to one model, so the playback and all sampled data go whenever the
// model or mesh name changes. The blend shapes are replaced only once a mesh is found.
void SkinnedMesh::bind_model() {
  mesh_ = -1;
  playback_.clear();
  pose_stale_ = true;
  pose_ = {};  // the next ask starts from the new model's rest pose
  node_matrices_.clear();
  sampled_weights_.clear();
  if (!model_) return;
  // An empty name takes the first mesh; -1 stands for no mesh.
  mesh_ = mesh_name_.empty() ? (model_->meshes.empty() ? -1 : 0) : model_->find_mesh(mesh_name_);
  if (mesh_ < 0) return;
  // The morph targets are the blend shapes, starting at the model's own weights (0..1 there).
  const ModelMesh& m = model_->meshes[size_t(mesh_)];
  names_ = m.morph_names;
  weights_.assign(names_.size(), 0.0f);
  // Weights are held in percent here: a model's 0.25 becomes 25, and pose() divides by 100 again.
  for (size_t i = 0; i < weights_.size(); ++i) weights_[i] = m.default_weights[i] * 100.0f;
}

void SkinnedMesh::on_create() {
  if (model_ && mesh_ < 0) {
    std::string names;
    for (const ModelMesh& m : model_->meshes) names += (names.empty() ? "" : ", ") + m.name;
    log_warningf("SkinnedMesh on '{}': {} has no mesh '{}' (it has: {})", object().name(), model_->path,
                 mesh_name_, names.empty() ? "none" : names);
  }
}

// The caller must set clips after the model, since binding a model clears them.
void SkinnedMesh::set_playback(const std::vector<ClipPlayback>& playback) {
  playback_.assign(playback.begin(), playback.end());  // in place: this runs every frame
  pose_stale_ = true;
}

const ModelPose& SkinnedMesh::pose() {
  if (!model_) return pose_;
  if (pose_stale_) {
    reset_to_rest();
    // Clips are applied in list order onto the same pose, so the order is part of the result. An
    // index outside the model's clips is skipped.
    for (const ClipPlayback& p : playback_) {
      if (p.clip >= 0 && size_t(p.clip) < model_->clips.size()) {
        apply_clip(*model_, model_->clips[size_t(p.clip)], p.time, p.weight, pose_);
      }
    }
    node_matrices_ = model_space_matrices(*model_, pose_);
    // Kept apart because the loop below overwrites the pose's weights. Without this copy, a weight
    // set back to 0 could not return to the sampled value until the next sampling.
    if (mesh_ >= 0) sampled_weights_ = pose_.weights[size_t(mesh_)];
    pose_stale_ = false;
  }
  if (mesh_ >= 0) {
    std::vector<float>& w = pose_.weights[size_t(mesh_)];
    for (size_t i = 0; i < w.size(); ++i) {
      // A weight of 0 lets the sampled value through; any other replaces it, so 50 gives 0.5
      // whatever the clips say.
      w[i] = i < weights_.size() && weights_[i] != 0.0f ? weights_[i] / 100.0f : sampled_weights_[i];
    }
  }
  return pose_;
}

void SkinnedMesh::reset_to_rest() {
  // In place: the viewer asks for a fresh pose of every drawn mesh each frame.
  if (pose_.nodes.size() != model_->nodes.size() || pose_.weights.size() != model_->meshes.size()) {
    // Taken on the first ask after binding, when bind_model() has emptied the pose.
    pose_ = rest_pose(*model_);
    return;
  }
  for (size_t i = 0; i < pose_.nodes.size(); ++i) {
    const ModelNode& n = model_->nodes[i];
    pose_.nodes[i] = {n.translation, n.rotation, n.scale};
  }
  for (size_t m = 0; m < pose_.weights.size(); ++m) pose_.weights[m] = model_->meshes[m].default_weights;
}

const std::vector<glm::mat4>& SkinnedMesh::node_matrices() {
  // Brings the matrices up to date first; without a model the list is empty.
  pose();
  return node_matrices_;
}

// in_chain needs one entry per node of the model, nonzero for those in chain.
glm::mat4 SkinnedMesh::chain_placement(const Model& model, const std::vector<int>& chain,
                                       const std::vector<char>& in_chain, const std::vector<ClipPlayback>& playback) {
  // One scratch pose for every mesh: only the chain's nodes are set, from the rest pose, and
  // read; the rest of it is left over from earlier calls and never looked at.
  thread_local ModelPose scratch;
  // Grown but never shrunk, as models of different sizes take turns with it.
  if (scratch.nodes.size() < model.nodes.size()) scratch.nodes.resize(model.nodes.size());
  if (scratch.weights.size() < model.meshes.size()) scratch.weights.resize(model.meshes.size());
  for (size_t m = 0; m < model.meshes.size(); ++m) {
    const size_t n = model.meshes[m].default_weights.size();
    if (scratch.weights[m].size() < n) scratch.weights[m].resize(n);
  }
  for (int i : chain) {
    const ModelNode& n = model.nodes[size_t(i)];
    scratch.nodes[size_t(i)] = {n.translation, n.rotation, n.scale};
  }
  // Same order and same index test as in pose(), so that both ways agree on where a node is.
  for (const ClipPlayback& p : playback) {
    if (p.clip >= 0 && size_t(p.clip) < model.clips.size()) {
      apply_clip(model, model.clips[size_t(p.clip)], p.time, p.weight, scratch, in_chain);
    }
  }
  return chain_matrix(scratch, chain);
}

glm::mat4 SkinnedMesh::node_world_matrix(int node) {
  // Without a model, or with a node out of range, the answer is the identity, not the object's own
  // placement.
  if (!model_ || node < 0 || size_t(node) >= model_->nodes.size()) return glm::mat4(1.0f);
  // The whole pose when it is sampled anyway (the viewer draws this mesh); else the one
  // node's chain.
  glm::mat4 placement;
  // This path leaves the pose stale and stores nothing, so each further call samples the chain
  // again.
  if (pose_stale_) {
    const std::vector<int> chain = node_chain(*model_, node);
    std::vector<char> in_chain(model_->nodes.size(), 0);
    for (int i : chain) in_chain[size_t(i)] = 1;
    placement = chain_placement(*model_, chain, in_chain, playback_);
  } else {
    placement = node_matrices_[size_t(node)];
  }
  const Transform& t = transform();
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
                          glm::scale(glm::mat4(1.0f), t.lossy_scale());
  return world * placement;
}

// Weights stay with their index, not their name: going from 3 names to 5 keeps the first three and
// adds two zeros.
void SkinnedMesh::set_blend_shapes(std::vector<std::string> names) {
  names_ = std::move(names);
  weights_.resize(names_.size(), 0.0f);
}

std::string_view SkinnedMesh::blend_shape_name(int index) const {
  return index >= 0 && index < blend_shape_count() ? std::string_view(names_[size_t(index)]) : std::string_view();
}

// The first match wins. The -1 for an unknown name can go straight to the weight methods, which
// read it as 0 and ignore it when setting.
int SkinnedMesh::blend_shape_index(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return int(i);
  }
  return -1;
}

float SkinnedMesh::blend_shape_weight(int index) const {
  return index >= 0 && index < blend_shape_count() ? weights_[size_t(index)] : 0.0f;
}

// The pose needn't be marked stale, because pose() lays these weights on at every call.
void SkinnedMesh::set_blend_shape_weight(int index, float weight) {
  if (index >= 0 && index < blend_shape_count()) weights_[size_t(index)] = weight;
}

// Fitted to the current names, so those must be set first: three weights for two names lose the
// third, and missing ones become 0.
void SkinnedMesh::set_blend_shape_weights(std::vector<float> weights) {
  weights.resize(names_.size(), 0.0f);
  weights_ = std::move(weights);
}

}  // namespace engine
