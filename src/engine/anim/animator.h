#pragma once
// The animation controller of a character: its parameter values and layer weights, as the
// game logic sets them. When the installed file lists states, each frame the animator steps
// them (transitions on the parameters, cross-fades) and hands the clips to play to every
// SkinnedMesh at or below its object; the meshes sample them only when someone looks.
// Names or ids the installed set does not have, and layers it lacks, are ignored with one
// warning each, so a scene's typo shows in the log without flooding it every frame.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_parameters.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_registry.h"
#include "engine/render/skinned_mesh.h"

namespace engine {

class Animator final : public Component {
  GAME_COMPONENT(Animator)

 public:
  Animator() = default;
  static void describe(TypeInfo<Animator>& t);

  // The installed parameter set, compared by identity. Installing another (none included)
  // resets every value to its defaults and the layer weights to 1 for layer 0 and 0 for the
  // others; installing the same one again changes nothing.
  const std::shared_ptr<AnimatorParameterSet>& controller() const { return controller_; }
  void set_controller(std::shared_ptr<AnimatorParameterSet> controller);

  int parameter_count() const { return int(values_.size()); }

  void set_int(std::string_view name, int32_t value);
  int32_t get_int(std::string_view name) const;
  void set_float(std::string_view name, float value);
  // Moves the float towards `value` by one step of `step` seconds with critically damped
  // smoothing over `damp_time` (<= 0: at once). The smoothing velocity is kept per parameter.
  void set_float(std::string_view name, float value, float damp_time, float step);
  float get_float(std::string_view name) const;
  void set_bool(std::string_view name, bool value);
  // By id: the parameter's index in the set.
  void set_bool(int id, bool value);
  bool get_bool(std::string_view name) const;
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool get_trigger(std::string_view name) const;
  // Reads and clears a trigger, as a transition that fires on it would.
  bool consume_trigger(std::string_view name);

  int layer_count() const { return int(layer_weights_.size()); }
  float layer_weight(int layer) const;
  // [Limit: 0..1; clamped]
  void set_layer_weight(int layer, float weight);

  // The state a layer plays (empty without states) and its seconds in it.
  std::string_view current_state(int layer) const;
  float state_time(int layer) const;
  // True while the layer cross-fades into its current state.
  bool fading(int layer) const;

  void on_frame() override;

 private:
  struct LayerPlay {
    int state = -1;
    float time = 0;
    int previous = -1;  // the state faded out of, while fading
    float previous_time = 0;
    float fade = 0, faded = 0;
  };
  bool holds(const AnimatorTransition& t, const LayerPlay& play, float length) const;
  void enter(LayerPlay& play, const AnimatorTransition& t);
  float clip_length(int state);
  void hand_over();
  struct Value {
    float f = 0;
    int32_t i = 0;
    bool b = false;
    float velocity = 0;  // of the damped float
  };
  // The parameter's slot when it exists with that type; null (and one warning) otherwise.
  Value* slot(std::string_view name, AnimatorParameterType type) const;
  void warn_once(const std::string& key, const std::string& text) const;

  std::shared_ptr<AnimatorParameterSet> controller_;
  mutable std::vector<Value> values_;
  std::vector<float> layer_weights_;
  std::vector<LayerPlay> plays_;  // one per layer
  // A mesh this animator poses, with the index of each state's clip in its model (-1: the
  // model lacks it), looked up again when the mesh's model changes.
  struct Posed {
    Ref<SkinnedMesh> mesh;
    const Model* model = nullptr;
    std::vector<int> clips;
    SkinnedMesh* live = nullptr;  // within on_frame: the mesh, if it is there and has a model
  };
  const std::vector<int>* clips_of(Posed& p, const SkinnedMesh& mesh);
  std::vector<Posed> meshes_;
  bool meshes_found_ = false;
  std::vector<SkinnedMesh::ClipPlayback> playing_;  // handed to each mesh, kept to spare allocations
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
