#pragma once
// The parameter set of an animator: what a character's animation logic can be told (names,
// types, defaults) and how many layers it blends. A file under content/animators/ reads
//
//   {"parameters": [{"name": "speed", "type": "float", "default": 0},
//                   {"name": "jump", "type": "bool"},
//                   {"name": "Attack", "type": "trigger"}],
//    "layers": 2}
//
// Types: int, float, bool, trigger; defaults 0 / false when left out; "layers" is at least
// 1 (default 1). A parameter's id is its index in the list. A file may also list the states
// that play a model's clips ("states", "anyState"; see animator_states.h).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_states.h"
#include "engine/core/field_codec.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Int, Float, Bool, Trigger };
std::string_view to_string(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float default_float = 0;
  int32_t default_int = 0;
  bool default_bool = false;  // bool and trigger
};

class AnimatorParameterSet {
 public:
  std::string path;  // relative to content/; empty for sets made in code

  // Names must be unique and `layers` at least 1 (a programmer's mistake otherwise).
  AnimatorParameterSet(std::vector<AnimatorParameter> parameters, int layers);

  // Parses a parameter file's text; `where` names it in messages. Null with the reason in
  // `error` on bad data.
  static std::shared_ptr<AnimatorParameterSet> parse(std::string_view text, const std::string& where,
                                                     std::string& error);
  static std::shared_ptr<AnimatorParameterSet> load(const std::string& full_path, const std::string& relative_path,
                                                    std::string& error);

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  int find(std::string_view name) const;  // the id, or -1
  int layer_count() const { return layers_; }

  // The states, empty when the file lists none (the parameters alone drive nothing visible).
  const AnimatorStates& states() const { return states_; }
  void set_states(AnimatorStates states) { states_ = std::move(states); }

 private:
  AnimatorStates states_;
  std::vector<AnimatorParameter> parameters_;
  int layers_;
};

template <>
struct AssetTraits<AnimatorParameterSet> {
  static constexpr std::string_view kKind = "animator";
};

}  // namespace engine
