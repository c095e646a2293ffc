#pragma once
// A deforming mesh, as far as the game drives it: named blend shapes (morph targets) with a
// weight each, by index. Weights are meant to lie in 0..100, but any value is kept (ramps may
// step past the ends); an index outside the shapes is ignored.
//
// With a model ({"model": "models/watchman.glb"} and "meshName": "Body") the blend shapes are
// the mesh's morph targets and an Animator poses its skeleton. The pose is sampled only when
// something reads it (the viewer, an attached joint that is read): headless runs do no
// skinning work, and keep no pose, unless a joint's placement is asked for.
#include <glm/mat4x4.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/model/model.h"
#include "engine/model/model_pose.h"

namespace engine {

class SkinnedMesh final : public Component {
  GAME_COMPONENT(SkinnedMesh)

 public:
  static void describe(TypeInfo<SkinnedMesh>& t);

  // The mesh's blend shapes, by index. Setting them keeps the weights of the indices that
  // remain and starts new ones at 0.
  const std::vector<std::string>& blend_shapes() const { return names_; }
  void set_blend_shapes(std::vector<std::string> names);

  int blend_shape_count() const { return int(names_.size()); }
  // Empty outside 0..count-1.
  std::string_view blend_shape_name(int index) const;
  // The first shape of that exact name, or -1.
  int blend_shape_index(std::string_view name) const;

  // 0 outside 0..count-1.
  float blend_shape_weight(int index) const;
  void set_blend_shape_weight(int index, float weight);
  const std::vector<float>& blend_shape_weights() const { return weights_; }
  // Scenes may give starting weights; a list longer than the shapes is cut, a shorter one
  // leaves the rest at 0.
  void set_blend_shape_weights(std::vector<float> weights);

  // The model and the mesh in it this component shows. An empty mesh name takes the model's
  // first mesh. A name the model lacks is reported once, when the component is created.
  const std::shared_ptr<Model>& model() const { return model_; }
  void set_model(std::shared_ptr<Model> model);
  const std::string& mesh_name() const { return mesh_name_; }
  void set_mesh_name(std::string name);
  // The model's mesh index, or -1 (no model, or no such mesh).
  int mesh_index() const { return mesh_; }

  // One clip playing into the pose; an Animator hands the list over each frame.
  struct ClipPlayback {
    int clip = -1;     // index into the model's clips
    float time = 0;    // seconds into the clip
    float weight = 1;  // 0..1, mixed over what came before in the list
  };
  void set_playback(const std::vector<ClipPlayback>& playback);
  const std::vector<ClipPlayback>& playback() const { return playback_; }

  // The current pose, sampled on first ask after the playback changed. Morph weights of the
  // pose are overridden by this component's blend-shape weights wherever those are non-zero:
  // the game's face (a blink) wins over a clip's.
  const ModelPose& pose();
  // Every model node's placement relative to this object, for the pose above.
  const std::vector<glm::mat4>& node_matrices();
  // A model node's world placement as a matrix; identity for an unknown node. While the whole
  // pose is not wanted (headless) only the node's chain of parents is sampled.
  glm::mat4 node_world_matrix(int node);
  // A node's placement relative to a mesh of `model` under `playback`, sampling only `chain`
  // (the node and its parents, the root first: node_chain), whose nodes `in_chain` flags. What
  // an attached joint takes; no mesh's own pose is touched.
  static glm::mat4 chain_placement(const Model& model, const std::vector<int>& chain,
                                   const std::vector<char>& in_chain, const std::vector<ClipPlayback>& playback);

  void on_create() override;

 private:
  void bind_model();
  void reset_to_rest();

  std::vector<std::string> names_;
  std::vector<float> weights_;  // as many as names_
  std::shared_ptr<Model> model_;
  std::string mesh_name_;
  int mesh_ = -1;
  std::vector<ClipPlayback> playback_;
  // Made on the first ask for the pose (the viewer): headless meshes keep none.
  ModelPose pose_;
  std::vector<glm::mat4> node_matrices_;
  std::vector<float> sampled_weights_;  // the clips' morph weights of this mesh, before the game's
  bool pose_stale_ = true;
};

}  // namespace engine
