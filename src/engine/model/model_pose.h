#pragma once
// Poses of a model: each node's local placement and each mesh's morph weights, sampled from
// clips and blended. A mesh builds one only when someone looks at it (the viewer); an attached
// joint that is read samples its own chain of parents alone, and headless runs sample nothing
// else.
#include <glm/mat4x4.hpp>

#include <vector>

#include "engine/model/model.h"

namespace engine {

struct NodePose {
  Vec3 translation{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
};

struct ModelPose {
  std::vector<NodePose> nodes;              // one per model node
  std::vector<std::vector<float>> weights;  // per mesh, 0..1 per morph target
};

// The model as authored: node placements and default morph weights.
ModelPose rest_pose(const Model& model);

// Samples `clip` at `time` seconds (clamped into the clip) and mixes it into `pose`:
// `weight` 1 replaces what the clip animates, 0.3 moves it 30 % of the way there. Nodes and
// weights the clip does not animate are left as they are.
void apply_clip(const Model& model, const AnimationClip& clip, float time, float weight, ModelPose& pose);
// The same for the nodes marked in `only` (one flag per node) alone: what a joint's placement
// needs is its own chain of parents, a fraction of the skeleton.
void apply_clip(const Model& model, const AnimationClip& clip, float time, float weight, ModelPose& pose,
                const std::vector<char>& only);

// Each node's placement relative to the model's root, as a matrix.
// `chain` lists a node and its parents, the root first (see node_chain).
glm::mat4 chain_matrix(const ModelPose& pose, const std::vector<int>& chain);
// `node` and its parents, the root first; empty for a node the model lacks.
std::vector<int> node_chain(const Model& model, int node);
std::vector<glm::mat4> model_space_matrices(const Model& model, const ModelPose& pose);

// The skin's joint matrices (model-space joint placement times inverse bind), what the
// viewer's skinning shader takes.
void joint_matrices(const Model& model, int skin, const std::vector<glm::mat4>& node_matrices,
                    std::vector<glm::mat4>& out);

glm::mat4 to_matrix(const NodePose& p);

}  // namespace engine
