/*
 * Keeps blend shape names and weights as two parallel lists. Both setters size the weights to the
 * names, so one index check covers both lists. Names have to be set before weights: with no names,
 * a weight list is cut to nothing.
 */
#include "engine/render/skinned_mesh.h"

namespace engine {

void SkinnedMesh::describe(TypeInfo<SkinnedMesh>& t) {
  t.property("blend_shapes", &SkinnedMesh::blend_shapes, &SkinnedMesh::set_blend_shapes)
      .property("blend_shape_weights", &SkinnedMesh::blend_shape_weights, &SkinnedMesh::set_blend_shape_weights);
}

void SkinnedMesh::set_blend_shapes(std::vector<std::string> names) {
  names_ = std::move(names);
  // Weights follow the index, not the name: 10, 20, 30 becomes 10, 20 for two names and 10, 20,
  // 30, 0 for four.
  weights_.resize(names_.size(), 0.0f);
}

// The view points into names_, so it must not be kept across set_blend_shapes.
std::string_view SkinnedMesh::blend_shape_name(int index) const {
  return index >= 0 && index < blend_shape_count() ? std::string_view(names_[size_t(index)]) : std::string_view();
}

int SkinnedMesh::blend_shape_index(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return int(i);
  }
  return -1;
}

float SkinnedMesh::blend_shape_weight(int index) const {
  return index >= 0 && index < blend_shape_count() ? weights_[size_t(index)] : 0.0f;
}

void SkinnedMesh::set_blend_shape_weight(int index, float weight) {
  if (index >= 0 && index < blend_shape_count()) weights_[size_t(index)] = weight;
}

void SkinnedMesh::set_blend_shape_weights(std::vector<float> weights) {
  weights.resize(names_.size(), 0.0f);
  weights_ = std::move(weights);
}

}  // namespace engine
