#pragma once
// A deforming mesh, as far as the game drives it: named blend shapes (morph targets) with a
// weight each, by index. Weights are meant to lie in 0..100, but any value is kept (ramps may
// step past the ends); an index outside the shapes is ignored.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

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

 private:
  std::vector<std::string> names_;
  std::vector<float> weights_;  // as many as names_
};

}  // namespace engine
