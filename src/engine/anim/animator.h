#pragma once
// The animation controller of a character: its parameter values and layer weights, as the
// game logic sets them. There is no skeletal playback; the viewer and tests read the values.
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
#include "engine/core/type_registry.h"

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

 private:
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
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
